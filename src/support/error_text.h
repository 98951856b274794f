#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace morvak::support {

// How grave an error of the windowing toolkit is: the class part of its code.
// Codes from 50000 up belong to no class (their heading is "unknow error:").
enum class ErrorClass : std::uint8_t {
  Fatal = 0,
  NonFatalIo = 1,
  Warning = 2,  // warnings and user input errors
  Message = 3,  // simple messages
  NoError = 4,
};

// An error code of the windowing toolkit: class × 10000 + number. The number
// says what happened and means the same in every class; the class says how
// grave it is. A code travels through the toolkit's interfaces as its 16-bit
// value, which it converts to.
class ToolkitError {
 public:
  constexpr ToolkitError() = default;
  constexpr explicit ToolkitError(std::uint16_t code) : code_(code) {}
  // Pre: number < 10000.
  constexpr ToolkitError(ErrorClass errorClass, std::uint16_t number)
      : code_(static_cast<std::uint16_t>(static_cast<unsigned>(errorClass) * kClassStep + number)) {}

  constexpr std::uint16_t Code() const { return code_; }
  constexpr operator std::uint16_t() const { return code_; }

  // 0 to 6 (unsigned arithmetic): the five classes, then the classless codes.
  constexpr ErrorClass Class() const { return static_cast<ErrorClass>(code_ / kClassStep); }
  constexpr std::uint16_t Number() const { return code_ % kClassStep; }
  // The same number in another class.
  constexpr ToolkitError InClass(ErrorClass errorClass) const { return {errorClass, Number()}; }

  // Whether the code names something that happened: a code whose number is 0
  // (0, 10000, 20000 ...) reports nothing.
  constexpr bool HasNumber() const { return Number() != 0; }
  // Whether a window holding this code has failed for good: a code below
  // 10000 other than 0, or one from 40000 up with a number, since neither the
  // no-error class nor the classless codes should carry one.
  constexpr bool IsFatal() const {
    return (code_ != 0 && code_ < kClassStep) || (code_ >= 4 * kClassStep && HasNumber());
  }

  friend constexpr bool operator==(ToolkitError, ToolkitError) = default;

 private:
  static constexpr unsigned kClassStep = 10000;
  std::uint16_t code_ = 0;
};

// Prints the code as a number, so that a failed test reads as the codes do.
std::ostream& operator<<(std::ostream& out, ToolkitError error);

// One English line for an error code of the windowing toolkit. The class
// gives the heading, the number alone the text: "non-fatal I/O errors: -
// file not found" for 10002. Code 0 gives the empty text; a number without a
// text gives "Undocument Error N".
std::string ErrorText(std::uint16_t code);

}  // namespace morvak::support

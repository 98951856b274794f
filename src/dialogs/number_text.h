#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvak::dialogs {

// Width and signedness of the caller's variable behind a number prompt.
enum class NumberKind : std::uint8_t {
  Signed8 = 0,
  Signed16 = 1,
  Signed32 = 2,
  Unsigned8 = 3,
  Unsigned16 = 4,
};

// True for the five kinds above; a kind made from a larger byte is not.
bool IsKnownKind(NumberKind kind);
bool IsSignedKind(NumberKind kind);

// The caller's variable read in the width and signedness of kind.
// Pre: IsKnownKind(kind).
std::int32_t NarrowToKind(NumberKind kind, std::int32_t value);

// Converts an edit text to a signed 32-bit number: leading blanks, an
// optional sign, then decimal digits or "$" and hexadecimal digits up to the
// end. Anything else, an empty text or a value outside 32 bits gives none.
std::optional<std::int32_t> ParseNumberText(std::string_view text);

// Converts text, stores it in value in the width of kind (also when it is
// out of range) and tells whether it lies within lo to hi. A text that is
// not a number leaves value unchanged.
bool CheckNumberText(NumberKind kind, std::int32_t lo, std::int32_t hi, std::string_view text,
                     std::int32_t& value);

// The prompt with the range "(lo..hi)" and " :" appended.
std::string BuildPromptText(std::string_view prompt, std::int32_t lo, std::int32_t hi);

// Width of the entry field: the longer of the two range bounds as text.
int PromptFieldWidth(std::int32_t lo, std::int32_t hi);

// Picture of the entry field: "#" (digits, sign) for the signed kinds, "9"
// (digits) for the unsigned ones.
std::string PromptPicture(NumberKind kind, int fieldWidth);

}  // namespace morvak::dialogs

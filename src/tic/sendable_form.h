#pragma once

#include <optional>
#include <string_view>

#include "support/cp437.h"
#include "tic/hatch_form.h"

namespace morvak::tic {

// Refusal of a file name that holds a text break (CR, LF, NUL, 1Ah): its
// "File" line could only name another file than the one whose CRC is taken.
inline constexpr std::string_view kFileNameHoldsControls =
    "Der Dateiname enthält Steuerzeichen"_cp437;

// Whether the form's file name can be sent as it stands.
bool IsSendableFileName(const HatchForm& form);

// A value of the form that cannot be sent: the refusal and its field.
struct UnsendableValue {
  std::string_view Message;  // code page 437
  HatchField Field;

  friend bool operator==(const UnsendableValue&, const UnsendableValue&) = default;
};

// The first value, in field order, that a TIC file cannot carry: a file
// name holding a text break, or a file name, replaced name, recipient
// address, file area, sender address or TIC password holding any other
// byte below 20h or 7Fh (a receiving terminal would act on it; a blank in
// its place would name another file or send another password). Nothing
// when every value can be sent.
std::optional<UnsendableValue> FindUnsendableValue(const HatchForm& form);

// The form as the TIC and flow files take it: every value cut at its first
// text break, so that none splits or ends a line there and every path made
// from a value names what its line says.
HatchForm SendableForm(const HatchForm& form);

}  // namespace morvak::tic

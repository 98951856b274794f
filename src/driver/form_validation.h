#pragma once

#include <optional>
#include <string_view>

#include "tic/hatch_form.h"

namespace morvak::driver {

// A field of the form that refuses the confirmation (an empty required
// one, or a value that does not fit): the message that refuses it and the
// field the entry screen continues on.
struct MissingField {
  std::string_view Message;  // code page 437
  tic::HatchField Field;

  friend bool operator==(const MissingField&, const MissingField&) = default;
};

// The first empty required field, checked in the order FileName,
// Description, RecipientName, RecipientAddress, FileArea, SenderAddress,
// TicPassword; nothing when all are filled. Replaces, SenderName and
// OutboundDir are not required here (the outbound is checked when its field
// is left).
std::optional<MissingField> FindMissingField(const tic::HatchForm& form);

// The netmail's subject holds 71 characters: a longer FileName would be cut
// there while the TIC file names all of it. Its refusal, on the file name
// field, or nothing when the name fits.
std::optional<MissingField> FindFileNameTooLong(const tic::HatchForm& form);

}  // namespace morvak::driver

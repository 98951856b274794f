#pragma once

#include <optional>
#include <string_view>

#include "tic/hatch_form.h"

namespace morvak::driver {

// A required field of the form that is empty: the message that refuses the
// confirmation and the field the entry screen continues on.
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

}  // namespace morvak::driver

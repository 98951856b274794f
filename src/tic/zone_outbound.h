#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/file_system.h"
#include "tic/hatch_form.h"

namespace morvak::tic {

// The zone of an address text: the decimal number before its first ":",
// blanks around it allowed. Nothing when there is no ":" or no such number
// there, or the number is 0 (no zone given).
std::optional<std::uint16_t> AddressZone(std::string_view addressText);

// The directory that holds the recipient's busy and flow files. A
// BinkleyTerm-style outbound serves the mailer's own zone, the zone of the
// sender; a recipient of another zone (both zones given) has them in the
// sibling directory named after the outbound with "." and the zone as three
// lower-case hexadecimal digits (FTS-5005): "/fido/outbound.001" for zone 1
// beside "/fido/outbound". Otherwise, and for every same-zone hatch, the
// form's OutboundDir exactly as it stands.
std::string FlowDirectory(support::FileSystem& files, const HatchForm& form);

}  // namespace morvak::tic

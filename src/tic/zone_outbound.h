#pragma once

#include <string>
#include <string_view>

#include "support/file_system.h"
#include "support/net_address.h"

namespace morvak::tic {

// The directory that holds the recipient's busy and flow files. A
// BinkleyTerm-style outbound serves the mailer's own zone, the zone of the
// sender; a recipient of another zone (both zones given, not 0) has them in
// the sibling directory named after the outbound with "." and the zone as
// three lower-case hexadecimal digits (FTS-5005): "/fido/outbound.001" for
// zone 1 beside "/fido/outbound". Otherwise, and for every same-zone hatch,
// `outboundDir` exactly as it stands.
std::string FlowDirectory(support::FileSystem& files, std::string_view outboundDir, const support::NetAddress& sender,
                          const support::NetAddress& recipient);

}  // namespace morvak::tic

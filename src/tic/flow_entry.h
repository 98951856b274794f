#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tic/hatch_form.h"
#include "tic/node_busy_lock.h"
#include "tic/show_error.h"

namespace morvak::tic {

// Net and node of a recipient: they name its flow files. Zone and point do
// not, so all zones share the outbound and a point's files go to its node.
struct FlowNode {
  std::uint16_t Net = 0;
  std::uint16_t Node = 0;

  friend bool operator==(const FlowNode&, const FlowNode&) = default;
};

// Net and node from an address text: its words are separated by runs of
// ".", "/" and ":"; the second word is the net, the third the node, each a
// decimal number from 0 to 65535 with blanks allowed around it. Empty when
// either is missing or no such number.
std::optional<FlowNode> ParseFlowNode(std::string_view addressText);

// The eight upper-case hexadecimal digits of net and node, e.g. "00F00064".
std::string FlowBaseName(FlowNode node);

// Enters the TIC file at `ticPath` in the recipient's crash flow file
// ("<digits>.CLO" in OutboundDir, an existing one in any letter case) as the
// line "^" + its absolute path, so that the mailer sends it and deletes it
// afterwards. Holds the node's busy file meanwhile. On failure shows
// "Fehler in der Adresse des Emfängers" or "Kann <flow path> nicht erstellen"
// and returns false.
bool EnterInFlowFile(support::FileSystem& files, const HatchForm& form, std::string_view ticPath,
                     const ShowError& showError, const BusyWait& busyWait);

}  // namespace morvak::tic

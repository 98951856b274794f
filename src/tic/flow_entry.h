#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/net_address.h"
#include "tic/hatch_form.h"
#include "tic/node_busy_lock.h"
#include "tic/show_error.h"

namespace morvak::tic {

// Net and node of a recipient: they name its flow files. Zone and point do
// not: another zone's flow files lie in a directory of their own (see
// FlowDirectory), and a point's files go to its node.
struct FlowNode {
  std::uint16_t Net = 0;
  std::uint16_t Node = 0;

  friend bool operator==(const FlowNode&, const FlowNode&) = default;
};

// The eight upper-case hexadecimal digits of net and node, e.g. "00F00064".
std::string FlowBaseName(FlowNode node);

// The node whose flow and busy files serve an address, as the operator
// knows it: "2:240/100" for 2:240/100.7, without the zone when it is 0 (not
// given); empty when there is no address.
std::string FlowNodeName(const std::optional<support::NetAddress>& address);

// The message when another program's busy file outlasted the wait:
// "Node 2:240/100 ist belegt (<busy file>)".
std::string BusyNodeMessage(const support::NetAddress& recipient, std::string_view busyPath);

// Enters the TIC file at `ticPath` in the crash flow file of `recipient`,
// the form's recipient address parsed ("<digits>.CLO" in OutboundDir, or
// for a recipient of another zone than `sender`'s in that zone's directory
// beside it, made when missing; an existing one in any letter case) as the
// line "^" + its absolute path, so that the mailer sends it and deletes it
// afterwards. Holds the node's busy file meanwhile. On failure shows
// "Fehler in der Adresse des Emfängers" (no recipient address), the busy
// node's message when another program held the node all through the wait,
// or "Kann <flow path> nicht erstellen", and returns false. A TIC path that
// holds a text break (CR, LF, NUL, 1Ah) is never written into the flow
// file.
bool EnterInFlowFile(support::FileSystem& files, const HatchForm& form,
                     const std::optional<support::NetAddress>& recipient, const support::NetAddress& sender,
                     std::string_view ticPath, const ShowError& showError, const BusyWait& busyWait);

}  // namespace morvak::tic

#include "tic/flow_entry.h"

#include "support/cp437.h"
#include "support/directory_services.h"
#include "support/text_breaks.h"
#include "support/text_helpers.h"
#include "tic/flow_file_append.h"
#include "tic/outbound_names.h"
#include "tic/zone_outbound.h"

namespace morvak::tic {

std::string FlowBaseName(FlowNode node) {
  return support::HexWord(node.Net) + support::HexWord(node.Node);
}

std::string FlowNodeName(const std::optional<support::NetAddress>& address) {
  if (!address) {
    return {};
  }
  std::string name = std::to_string(address->Net) + "/" + std::to_string(address->Node);
  if (address->Zone != 0) {
    name = std::to_string(address->Zone) + ":" + name;
  }
  return name;
}

std::string BusyNodeMessage(const support::NetAddress& recipient, std::string_view busyPath) {
  return "Node " + FlowNodeName(recipient) + " ist belegt (" + std::string(busyPath) + ")";
}

bool EnterInFlowFile(support::FileSystem& files, const HatchForm& form,
                     const std::optional<support::NetAddress>& recipient, const support::NetAddress& sender,
                     std::string_view ticPath, const ShowError& showError, const BusyWait& busyWait) {
  if (!recipient) {
    showError("Fehler in der Adresse des Emfängers"_cp437);
    return false;
  }
  // Another zone's flow files lie beside the outbound, in a directory of
  // their own that may not exist yet.
  const std::string outboundDir = FlowDirectory(files, form.OutboundDir.View(), sender, *recipient);
  const std::string base = FlowBaseName({recipient->Net, recipient->Node});
  const std::string flowName = base + ".CLO";
  auto fail = [&](const std::string& flowPath) {
    showError(std::string("Kann ") + flowPath + " nicht erstellen");
    return false;
  };

  if (outboundDir != form.OutboundDir.View() && !support::DirExists(files, outboundDir) &&
      !support::MakePath(files, outboundDir)) {
    return fail(JoinPath(outboundDir, flowName));
  }
  // Resolved against the current directory, nothing else changed: the
  // mailer resolves a relative line against its own directory.
  auto absoluteTic = support::AbsolutePath(files, ticPath);
  std::optional<NodeBusyLock> lock;
  std::string busyPath;  // another program's, when it outlasted the wait
  // A line holding a text break would name another file than the TIC file.
  if (absoluteTic && !support::HoldsTextBreak(*absoluteTic)) {
    lock = NodeBusyLock::Acquire(files, outboundDir, base, busyWait, &busyPath);
  }
  if (!busyPath.empty()) {
    showError(BusyNodeMessage(*recipient, busyPath));
    return false;
  }
  // Looked up only under the lock: the mailer may delete or create it.
  std::string existing = support::FindFileIgnoreCase(files, outboundDir, flowName).value_or(flowName);
  std::string flowPath = JoinPath(outboundDir, existing);
  if (!lock) {
    return fail(flowPath);
  }
  bool appended = AppendFlowLine(files, flowPath, "^" + *absoluteTic + "\r\n");
  lock.reset();
  return appended || fail(flowPath);
}

}  // namespace morvak::tic

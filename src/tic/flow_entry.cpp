/*
 * Turns a recipient's address into the name of its node's flow file and adds the TIC file's line
 * there. EnterInFlowFile runs the whole path: parse the address, find or make the directory, take
 * the node's busy lock, look up the flow file, append, release. The parsing helpers hold no state
 * and report bad input by an empty result; only EnterInFlowFile shows messages.
 */
#include "tic/flow_entry.h"

#include <vector>

#include "support/cp437.h"
#include "support/file_services.h"
#include "support/text_breaks.h"
#include "support/text_helpers.h"
#include "tic/flow_file_append.h"
#include "tic/outbound_names.h"
#include "tic/zone_outbound.h"

namespace morvak::tic {

namespace {

bool IsSeparator(char c) { return c == '.' || c == '/' || c == ':'; }

// The words are views into `text`, which must outlive them. Runs of separators yield no empty
// words: "2:240/100.7" gives "2", "240", "100" and "7".
std::vector<std::string_view> AddressWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsSeparator(text[at])) {
      ++at;
    }
    std::size_t begin = at;
    while (at < text.size() && !IsSeparator(text[at])) {
      ++at;
    }
    if (at > begin) {
      words.push_back(text.substr(begin, at - begin));
    }
  }
  return words;
}

std::optional<std::uint16_t> ParseWord(std::string_view word) {
  std::size_t first = word.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  // Only outer blanks go: " 240 " is 240, while "2 40" is refused at its inner blank.
  word = word.substr(first, word.find_last_not_of(' ') - first + 1);
  std::uint32_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Tested after every digit, so value is at most 65535 before the next multiplication and 32
    // bits cannot overflow.
    if (value > 0xFFFF) {
      return std::nullopt;
    }
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<FlowNode> ParseFlowNode(std::string_view addressText) {
  std::vector<std::string_view> words = AddressWords(addressText);
  if (words.size() < 3) {
    return std::nullopt;
  }
  auto net = ParseWord(words[1]);
  auto node = ParseWord(words[2]);
  if (!net || !node) {
    return std::nullopt;
  }
  return FlowNode{*net, *node};
}

std::string FlowBaseName(FlowNode node) {
  return support::HexWord(node.Net) + support::HexWord(node.Node);
}

std::string FlowNodeName(std::string_view addressText) {
  auto node = ParseFlowNode(addressText);
  if (!node) {
    return {};
  }
  std::string name = std::to_string(node->Net) + "/" + std::to_string(node->Node);
  // A parsed node guarantees at least three words, so front() has one to return. A zone that is no
  // number is merely left out.
  if (auto zone = ParseWord(AddressWords(addressText).front())) {
    name = std::to_string(*zone) + ":" + name;
  }
  return name;
}

std::string BusyNodeMessage(std::string_view addressText, std::string_view busyPath) {
  return "Node " + FlowNodeName(addressText) + " ist belegt (" + std::string(busyPath) + ")";
}

bool EnterInFlowFile(support::FileSystem& files, const HatchForm& form, std::string_view ticPath,
                     const ShowError& showError, const BusyWait& busyWait) {
  auto node = ParseFlowNode(form.RecipientAddress);
  if (!node) {
    showError("Fehler in der Adresse des Emfängers"_cp437);
    return false;
  }
  // Another zone's flow files lie beside the outbound, in a directory of
  // their own that may not exist yet.
  const std::string outboundDir = FlowDirectory(files, form);
  const std::string base = FlowBaseName(*node);
  const std::string flowName = base + ".CLO";
  // Returns false so that each failing path can show the message and leave in one statement.
  auto fail = [&](const std::string& flowPath) {
    showError(std::string("Kann ") + flowPath + " nicht erstellen");
    return false;
  };

  // Only a directory other than the form's own outbound is created here; a missing OutboundDir is
  // left to fail later.
  if (outboundDir != form.OutboundDir.View() && !support::DirExists(files, outboundDir) &&
      !support::MakePath(files, outboundDir)) {
    return fail(JoinPath(outboundDir, flowName));
  }
  // Resolved against the current directory, nothing else changed: the
  // mailer resolves a relative line against its own directory.
  auto absoluteTic = support::AbsolutePath(files, ticPath);
  // Stays empty when there is no absolute path, when that path holds a text break, or when Acquire
  // gives no lock. A filled busyPath sets the busy node apart from these, so it is tested first.
  std::optional<NodeBusyLock> lock;
  std::string busyPath;  // another program's, when it outlasted the wait
  // A line holding a text break would name another file than the TIC file.
  if (absoluteTic && !support::HoldsTextBreak(*absoluteTic)) {
    lock = NodeBusyLock::Acquire(files, outboundDir, base, busyWait, &busyPath);
  }
  if (!busyPath.empty()) {
    showError(BusyNodeMessage(form.RecipientAddress, busyPath));
    return false;
  }
  // Looked up only under the lock: the mailer may delete or create it.
  std::string existing = support::FindFileIgnoreCase(files, outboundDir, flowName).value_or(flowName);
  std::string flowPath = JoinPath(outboundDir, existing);
  // Without the lock nothing is written; the name found above then serves only the message. Past
  // this point absoluteTic has a value, as the lock is requested only with one.
  if (!lock) {
    return fail(flowPath);
  }
  bool appended = AppendFlowLine(files, flowPath, "^" + *absoluteTic + "\r\n");
  // Released before a failure is shown, so the node is not held while the message is up.
  lock.reset();
  return appended || fail(flowPath);
}

}  // namespace morvak::tic

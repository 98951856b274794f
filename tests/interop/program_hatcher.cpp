#include "interop/program_hatcher.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "testing/netmail_builder.h"
#include "testing/tmux_session.h"
#include "testing/child_process.h"
#include "interop/tic_check.h"

namespace morvak::interop {

using test::ProcessReaper;
using test::ProcessGroupEnded;

namespace {

using namespace std::chrono_literals;

// The entry screen's first prompt: the netmail has been read and the form
// is shown.
constexpr std::string_view kEntryScreenPrompt = "Name der zu verschickenden Datei";
// The longest NETMAIL and OUTBOUND text the program keeps.
constexpr std::size_t kMaxDirText = 79;
// The program's own bound: it is ended when the test has long given up.
constexpr int kProgramSeconds = 90;

struct ParsedAddress {
  std::uint16_t Zone = 0, Net = 0, Node = 0, Point = 0;
};

ParsedAddress ParseAddress(const std::string& text) {
  ParsedAddress address;
  unsigned zone = 0, net = 0, node = 0, point = 0;
  std::sscanf(text.c_str(), "%u:%u/%u.%u", &zone, &net, &node, &point);
  address.Zone = static_cast<std::uint16_t>(zone);
  address.Net = static_cast<std::uint16_t>(net);
  address.Node = static_cast<std::uint16_t>(node);
  address.Point = static_cast<std::uint16_t>(point);
  return address;
}

std::string ZoneNetNode(const ParsedAddress& address) {
  return std::to_string(address.Zone) + ":" + std::to_string(address.Net) + "/" +
         std::to_string(address.Node);
}

std::string Serial(int number) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", 0x4d4f0000 + number);
  return text;
}

// The tmux server's process id and the pane's, as the pane's shell wrote
// them; zero where they have not been written (yet).
struct TmuxProcesses {
  pid_t Server = 0;
  pid_t Pane = 0;
};

TmuxProcesses ReadTmuxProcesses(const std::filesystem::path& file) {
  // $TMUX is "socket path,server pid,session index"; the pane's id follows.
  std::istringstream text(test::ReadFile(file));
  std::string tmux;
  long pane = 0;
  TmuxProcesses processes;
  if (!(text >> tmux >> pane)) {
    return processes;
  }
  std::size_t first = tmux.find(',');
  std::size_t second = tmux.find(',', first + 1);
  if (first == std::string::npos || second == std::string::npos) {
    return processes;
  }
  const std::string server = tmux.substr(first + 1, second - first - 1);
  char* end = nullptr;
  long serverPid = std::strtol(server.c_str(), &end, 10);
  if (server.empty() || *end != '\0' || serverPid <= 0 || pane <= 0) {
    return processes;
  }
  processes.Server = static_cast<pid_t>(serverPid);
  processes.Pane = static_cast<pid_t>(pane);
  return processes;
}

}  // namespace

ProgramHatcher::ProgramHatcher(const std::filesystem::path& program, std::filesystem::path operatorDir,
                               ProcessReaper& reaper)
    : operatorDir_(std::move(operatorDir)), reaper_(&reaper) {
  std::filesystem::create_directories(operatorDir_ / "netmail");
  std::filesystem::copy_file(program, operatorDir_ / "morvak",
                             std::filesystem::copy_options::overwrite_existing);
}

void ProgramHatcher::WriteConfiguration(const HatchOrder& order) const {
  test::WriteFile(operatorDir_ / "MORVAK.CFG",
                  "; interop test: the operator's point and its boss node\r\n"
                  "NETMAIL " + (operatorDir_ / "netmail").string() + "\r\n"
                  "OUTBOUND " + order.OutboundDir + "\r\n"
                  "[BOSS]\r\n"
                  "NAME " + order.RecipientName + "\r\n"
                  "ADRESSE " + order.RecipientAddress + "\r\n"
                  "PASSWORT " + order.Password + "\r\n"
                  "FILEAREA " + order.FileArea + "\r\n");
}

void ProgramHatcher::WriteNetmail(const HatchOrder& order, int number) const {
  const ParsedAddress to = ParseAddress(order.RecipientAddress);
  const ParsedAddress from = ParseAddress(order.SenderAddress);
  test::Netmail mail;
  mail.FromName = order.SenderName;
  mail.ToName = order.RecipientName;
  mail.Subject = order.FileName;
  mail.OrigNet = from.Net;
  mail.OrigNode = from.Node;
  mail.DestNet = to.Net;
  mail.DestNode = to.Node;
  mail.Kludges = "\x01INTL " + ZoneNetNode(to) + " " + ZoneNetNode(from) + "\r";
  if (to.Point != 0) {
    mail.Kludges += "\x01TOPT " + std::to_string(to.Point) + "\r";
  }
  if (from.Point != 0) {
    mail.Kludges += "\x01" "FMPT " + std::to_string(from.Point) + "\r";
  }
  mail.Attributes = order.NetmailAttributes;
  mail.Serial = Serial(number);
  mail.Text = "Hallo,\r\r" + order.Description + "\r\rGruss\r--- Termail\r * Origin: Punkt (" +
              order.SenderAddress + ")\r";
  // In lower case, as tossers on Unix scan *.msg folders.
  test::WriteFile(operatorDir_ / "netmail" / (std::to_string(number) + ".msg"), test::NetmailBytes(mail));
  test::WriteFile(operatorDir_ / "exported.txt",
                  "From : " + order.SenderName + " " + order.SenderAddress + "\r\n\x01MSGID: " +
                      order.SenderAddress + " " + Serial(number) + "\r\n" + order.Description + "\r\n");
}

std::string ProgramHatcher::Hatch(const HatchOrder& order) {
  // The program cuts longer directory texts, and would then look elsewhere.
  if (order.OutboundDir.size() > kMaxDirText || (operatorDir_ / "netmail").string().size() > kMaxDirText) {
    return "the scratch directory's path is too long for MORVAK.CFG; use a shorter TMPDIR";
  }
  // From 2 on: *.MSG tossers keep 1.msg as their high-water mark and never
  // export it.
  const int number = ++hatches_ + 1;
  WriteConfiguration(order);
  WriteNetmail(order, number);

  const std::filesystem::path owners = operatorDir_ / ".tmux-processes";
  std::filesystem::remove(owners);
  // The pane's shell tells who runs it before the program starts; the
  // program runs in the pane's process group, bounded by timeout.
  const std::string command = "echo \"$TMUX\" $$ > .tmux-processes && timeout --foreground -k 2 " +
                              std::to_string(kProgramSeconds) + " ./morvak exported.txt";
  std::string failure;
  TmuxProcesses processes;
  {
    test::TmuxSession session(operatorDir_, command);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while ((processes = ReadTmuxProcesses(owners)).Pane == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
    }
    reaper_->Watch(processes.Server);
    reaper_->Watch(processes.Pane);
    if (processes.Pane == 0) {
      failure = "the program did not start in tmux";
    } else if (!session.WaitFor(kEntryScreenPrompt, 15s)) {
      failure = "no entry screen";
    } else {
      session.Keys({"Enter"});
      std::optional<int> exitCode = session.WaitExit(30s);
      if (!exitCode) {
        failure = "the program did not end after Enter";
      } else if (*exitCode != 0) {
        failure = "the program ended with exit code " + std::to_string(*exitCode);
      }
    }
    if (!failure.empty()) {
      failure += "; last screen:\n" + session.Screen();
    }
  }
  // The session has killed its server (a group of its own, as is the
  // pane); a group that has ended is no longer watched.
  for (pid_t group : {processes.Server, processes.Pane}) {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (group > 0 && !ProcessGroupEnded(group) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
    }
    if (group > 0 && ProcessGroupEnded(group)) {
      reaper_->Forget(group);
    }
  }
  return failure;
}

}  // namespace morvak::interop

/*
 * Runs binkd as a child process from a configuration file generated out of the node's setup. Start
 * picks the port first, because the configuration text depends on it, then writes the file,
 * launches binkd and, for an answering node, watches the log until the listening line appears. The
 * log file is thus both the readiness signal and the evidence tests read afterwards. The port is
 * shared state: zero means a calling node, which gets no listen lines.
 */
#include "interop/binkd_node.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "interop/loopback_port.h"
#include "testing/file_bytes.h"

namespace morvak::interop {

namespace {

constexpr int kPortAttempts = 5;

}  // namespace

BinkdNode::BinkdNode(BinkdSetup setup) : setup_(std::move(setup)) {}

std::string BinkdNode::ConfigText() const {
  std::ostringstream config;
  config << "domain fidonet " << setup_.Outbound.string() << " 2\n"
         << "address " << setup_.Address << "@fidonet\n"
         << "sysname \"MORVAK interop " << setup_.Address << "\"\n"
         << "sysop \"Test\"\n"
         << "location \"loopback\"\n"
         << "nodeinfo TCP,BINKP\n"
         << "log " << LogPath().string() << "\n"
         << "loglevel 4\n"
         << "conlog 0\n"
         << "pid-file " << (setup_.Home / "binkd.pid").string() << "\n"
         << "inbound " << setup_.Inbound.string() << "\n"
         << "inbound-nonsecure " << setup_.InsecureInbound.string() << "\n"
         // Outgoing calls leave from the loopback address; a listening node
         // listens there only.
         << "bindaddr 127.0.0.1\n"
         << "connect-timeout 5s\n"
         << "timeout 20s\n"
         << "rescan-delay 1s\n"
         << "call-delay 1s\n";
  if (port_ != 0) {
    config << "iport " << port_ << "\n"
           << "listen 127.0.0.1\n";
  }
  if (setup_.SendRate > 0) {
    config << "limit-rate all " << setup_.SendRate << " *\n";
  }
  // An empty password is written as "-" to keep the field filled: address 2:240/5.7 with the
  // default host and no password gives "node 2:240/5.7@fidonet - -".
  for (const BinkdLink& link : setup_.Links) {
    config << "node " << link.Address << "@fidonet " << link.Host << " "
           << (link.Password.empty() ? "-" : link.Password) << "\n";
  }
  return config.str();
}

bool BinkdNode::StartProcess(BinkdMode mode, ProcessReaper& reaper) {
  std::error_code ignored;
  for (const auto& dir : {setup_.Home, setup_.Outbound, setup_.Inbound, setup_.InsecureInbound}) {
    std::filesystem::create_directories(dir, ignored);
  }
  // A log left from an earlier attempt could already hold a listening line and make
  // WaitUntilListening succeed too soon.
  std::filesystem::remove(LogPath(), ignored);
  // The temporary stream is closed at the end of this statement, so the configuration is on disk
  // before binkd reads it.
  std::ofstream(ConfigPath(), std::ios::binary | std::ios::trunc) << ConfigText();
  std::vector<std::string> argv{test::FindProgram("binkd"), "-q"};
  switch (mode) {
    case BinkdMode::Answer:
      argv.push_back("-s");
      break;
    case BinkdMode::CallOnce:
      argv.push_back("-p");
      break;
    case BinkdMode::CallLoop:
      argv.push_back("-c");
      break;
  }
  argv.push_back(ConfigPath().string());
  if (argv.front().empty()) {
    return false;
  }
  // The earlier process is dropped first, so after a failed launch process_ is empty and the
  // result is false.
  process_.reset();
  if (auto started = ChildProcess::Start(argv, setup_.Home, setup_.Home / "console.txt", reaper)) {
    process_.emplace(std::move(*started));
  }
  return process_.has_value();
}

// Needs a process started by StartProcess. Checking that it still runs ends the wait early when
// binkd quits, for instance because the port was taken, instead of using up the timeout.
bool BinkdNode::WaitUntilListening(milliseconds timeout) {
  const std::string listening = "listen on 127.0.0.1:" + std::to_string(port_);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (Log().find(listening) != std::string::npos) {
      return true;
    }
    if (!process_->IsRunning()) {
      return false;
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  return false;
}

// The timeout counts for each port tried, not for the whole call. A calling node ignores it and
// returns once the process is launched. Having no free port or failing to launch ends the attempts
// at once; only a node that does not come to listen is stopped and tried again on a new port.
bool BinkdNode::Start(BinkdMode mode, ProcessReaper& reaper, milliseconds timeout) {
  if (mode != BinkdMode::Answer) {
    port_ = 0;
    return StartProcess(mode, reaper);
  }
  for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
    port_ = FreeLoopbackPort();
    if (port_ == 0 || !StartProcess(mode, reaper)) {
      return false;
    }
    if (WaitUntilListening(timeout)) {
      return true;
    }
    process_->Stop();
  }
  return false;
}

// Gives -1 if nothing was started. The process object is kept, so Process() stays usable after the
// stop.
int BinkdNode::Stop() { return process_ ? process_->Stop() : -1; }

std::string BinkdNode::Log() const { return test::ReadFile(LogPath()); }

std::string BinkdNode::ConsoleOutput() const { return test::ReadFile(setup_.Home / "console.txt"); }

}  // namespace morvak::interop

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/child_process.h"

namespace morvak::interop {

using test::ChildProcess;
using test::ProcessReaper;
using std::chrono::milliseconds;

// A system this node exchanges mail with: its FidoNet address, where to call
// it ("127.0.0.1:port", or "-" for never) and the session password.
struct BinkdLink {
  std::string Address;
  std::string Host = "-";
  std::string Password;
};

// One binkd node's setup. Every path is absolute; nothing outside the given
// directories is touched, and it talks to 127.0.0.1 only.
struct BinkdSetup {
  std::string Address;              // e.g. "2:240/100", zone 2 of the fidonet domain
  std::filesystem::path Home;       // configuration, log, pid file and console output
  std::filesystem::path Outbound;   // BinkleyTerm-style outbound of zone 2
  std::filesystem::path Inbound;    // files from password-protected sessions
  std::filesystem::path InsecureInbound;
  std::vector<BinkdLink> Links;
  int SendRate = 0;                 // bytes per second for every file sent; 0: no limit
};

// How binkd runs: answering calls only; calling until its outbound holds
// nothing more for anyone, then ending; or calling again whenever its
// outbound holds something, rescanning it every second.
enum class BinkdMode { Answer, CallOnce, CallLoop };

// One binkd process with the configuration it was given, written into Home.
// Owned by the test; destroying it ends binkd and all its session processes.
class BinkdNode {
 public:
  explicit BinkdNode(BinkdSetup setup);

  const BinkdSetup& Setup() const { return setup_; }
  std::filesystem::path ConfigPath() const { return setup_.Home / "binkd.cfg"; }
  std::filesystem::path LogPath() const { return setup_.Home / "binkd.log"; }

  // Writes the configuration and starts binkd. To answer, it listens on a
  // free port of 127.0.0.1: Start waits until it does (at most `timeout`),
  // trying a few ports in case another program takes one first. False when
  // binkd could not be started or came to listen on none.
  bool Start(BinkdMode mode, ProcessReaper& reaper, milliseconds timeout);

  // The port an answering node listens on; 0 for a calling node.
  std::uint16_t ListenPort() const { return port_; }

  // The binkd process; empty before Start.
  ChildProcess* Process() { return process_ ? &*process_ : nullptr; }

  // Ends binkd and its session processes; its exit status.
  int Stop();

  // binkd's log so far, and its console output (start-up errors land there).
  std::string Log() const;
  std::string ConsoleOutput() const;

 private:
  std::string ConfigText() const;
  bool StartProcess(BinkdMode mode, ProcessReaper& reaper);
  bool WaitUntilListening(milliseconds timeout);

  BinkdSetup setup_;
  std::uint16_t port_ = 0;
  std::optional<ChildProcess> process_;
};

}  // namespace morvak::interop

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "testing/child_process.h"

namespace morvak::interop {

using test::ProcessReaper;

// The operator's tosser: CrashMail II with a *.MSG netmail area and a route
// to the boss, so that its scan packs the point's netmails into a packet for
// the boss and queues their attached files in the boss's flow file (Direct,
// the flavour CrashMail gives a file attach). Its configuration, log and
// work folders live in `home`; it touches nothing else but the netmail
// folder, the outbound and the files attached. Owned by the test.
class CrashmailPoint {
 public:
  // Pre: all folders are absolute; `pointAddress` and `bossAddress` are
  // "zone:net/node[.point]".
  CrashmailPoint(std::filesystem::path home, std::filesystem::path netmailDir, std::filesystem::path outbound,
                 std::string pointAddress, std::string bossAddress);

  std::filesystem::path PrefsPath() const { return home_ / "crashmail.prefs"; }

  // The configuration as it is written, for a worked example.
  std::string PrefsText() const;

  // Runs "crashmail SETTINGS <prefs> SCAN" in `workDir` (where relative
  // attach paths are looked up), bounded in time; its exit status, or none
  // when it did not end or could not start.
  std::optional<int> Scan(const std::filesystem::path& workDir, ProcessReaper& reaper);

  // Its log file and console output, for a failure report.
  std::string Report() const;

 private:
  std::filesystem::path home_;
  std::filesystem::path netmailDir_;
  std::filesystem::path outbound_;
  std::string pointAddress_;
  std::string bossAddress_;
};

}  // namespace morvak::interop

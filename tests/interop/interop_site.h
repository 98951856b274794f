#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "testing/temp_dir.h"
#include "interop/binkd_node.h"
#include "testing/child_process.h"

namespace morvak::interop {

using test::ProcessReaper;

// The two systems of an interop test in one scratch directory: the
// operator's point A (2:240/5.7), where MORVAK runs in operator/ and binkd
// sends from MORVAK's outbound, and the boss node B (2:240/100), whose binkd
// answers on a free port of 127.0.0.1 and takes password-protected files
// into b/inbound. Owned by the test; it ends every process it started.
class InteropSite {
 public:
  static constexpr std::string_view kSenderAddress = "2:240/5.7";
  static constexpr std::string_view kBossAddress = "2:240/100";

  explicit InteropSite(std::string sessionPassword);
  ~InteropSite();
  InteropSite(const InteropSite&) = delete;
  InteropSite& operator=(const InteropSite&) = delete;

  bool IsReady() const { return !scratch_.Path().empty() && reaper_.IsWatching(); }
  ProcessReaper& Reaper() { return reaper_; }

  const std::filesystem::path& Root() const { return scratch_.Path(); }
  std::filesystem::path OperatorDir() const { return Root() / "operator"; }
  // An OutboundDir as MORVAK.CFG gives it, resolved against the operator's
  // directory, where MORVAK runs.
  std::filesystem::path ResolveOutbound(const std::string& outboundDir) const;
  std::filesystem::path BossInbound() const { return Root() / "b" / "inbound"; }
  std::filesystem::path BossInsecureInbound() const { return Root() / "b" / "insecure"; }

  // Writes a file for the operator to hatch; its name relative to the
  // operator's directory.
  std::string WriteFileToHatch(const std::string& name, std::string_view bytes) const;

  // Starts B answering; false when it does not come to listen.
  bool StartBoss();
  // Starts A with `outbound` (absolute) as its outbound, calling B and
  // sending at most `sendRate` bytes a second (0: no limit).
  // Pre: StartBoss succeeded.
  bool StartSender(const std::filesystem::path& outbound, BinkdMode mode, int sendRate = 0);

  BinkdNode* Boss() { return boss_.get(); }
  BinkdNode* Sender() { return sender_.get(); }

  // Both nodes' logs and console output, for a failure report.
  std::string Report() const;

 private:
  test::TempDir scratch_;
  ProcessReaper reaper_;
  std::string password_;
  std::unique_ptr<BinkdNode> boss_;
  std::unique_ptr<BinkdNode> sender_;
};

}  // namespace morvak::interop

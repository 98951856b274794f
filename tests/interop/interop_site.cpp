/*
 * Runs two binkd nodes under one scratch root, with the sender's link built from the boss's live
 * state. StartBoss has to succeed before StartSender, which reads the port the boss listens on.
 * Both nodes get the same session password and the same reaper, and each keeps its own home and
 * inbound directories below the root.
 */
#include "interop/interop_site.h"

#include <system_error>

#include "interop/tic_check.h"

namespace morvak::interop {

namespace {

constexpr milliseconds kListenTimeout{10000};

}  // namespace

InteropSite::InteropSite(std::string sessionPassword) : password_(std::move(sessionPassword)) {
  std::error_code ignored;
  // With an empty scratch path OperatorDir() would be the relative path "operator", and the
  // directory would be made in the current directory.
  if (!scratch_.Path().empty()) {
    std::filesystem::create_directories(OperatorDir(), ignored);
  }
}

InteropSite::~InteropSite() {
  // Senders first, so that no call is under way when the boss goes.
  if (sender_) {
    sender_->Stop();
  }
  if (boss_) {
    boss_->Stop();
  }
}

std::filesystem::path InteropSite::ResolveOutbound(const std::string& outboundDir) const {
  // "out" becomes operator/out under the root, while "/tmp/out" is returned unchanged.
  std::filesystem::path path(outboundDir);
  return path.is_absolute() ? path : OperatorDir() / path;
}

std::string InteropSite::WriteFileToHatch(const std::string& name, std::string_view bytes) const {
  test::WriteFile(OperatorDir() / name, bytes);
  return name;
}

bool InteropSite::StartBoss() {
  BinkdSetup setup;
  setup.Address = std::string(kBossAddress);
  setup.Home = Root() / "b";
  setup.Outbound = Root() / "b" / "outbound";
  setup.Inbound = BossInbound();
  setup.InsecureInbound = BossInsecureInbound();
  // B never calls A; it only answers.
  setup.Links.push_back({std::string(kSenderAddress), "-", password_});
  boss_ = std::make_unique<BinkdNode>(std::move(setup));
  // The node stays in boss_ even when it fails to start, so Report can still show its log.
  return boss_->Start(BinkdMode::Answer, reaper_, kListenTimeout);
}

bool InteropSite::StartSender(const std::filesystem::path& outbound, BinkdMode mode, int sendRate) {
  BinkdSetup setup;
  setup.Address = std::string(kSenderAddress);
  setup.Home = Root() / "a";
  setup.Outbound = outbound;
  setup.Inbound = Root() / "a" / "inbound";
  setup.InsecureInbound = Root() / "a" / "insecure";
  setup.SendRate = sendRate;
  // The port is known only from the running boss, and boss_ is null until StartBoss has been
  // called.
  setup.Links.push_back(
      {std::string(kBossAddress), "127.0.0.1:" + std::to_string(boss_->ListenPort()), password_});
  sender_ = std::make_unique<BinkdNode>(std::move(setup));
  return sender_->Start(mode, reaper_, kListenTimeout);
}

std::string InteropSite::Report() const {
  std::string report;
  for (const auto& [name, node] : {std::pair{"A (sender)", sender_.get()}, std::pair{"B (boss)", boss_.get()}}) {
    if (node != nullptr) {
      report += std::string("--- binkd log of ") + name + ":\n" + node->Log();
      report += std::string("--- console of ") + name + ":\n" + node->ConsoleOutput();
    }
  }
  return report;
}

}  // namespace morvak::interop

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testing/child_process.h"
#include "interop/interop_site.h"
#include "interop/program_hatcher.h"
#include "interop/tic_check.h"

namespace morvak::interop {

using test::FindProgram;

namespace {

using namespace std::chrono_literals;

constexpr int kHatches = 6;
// A TIC file then takes about a second to send: a session lasts about as
// long as one hatch, so hatches come to land while the mailer holds the
// node busy; a session with a few TIC files stays well within the ten
// seconds a hatch waits for the busy file.
constexpr int kSendRate = 200;

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// True once B's inbound holds `count` TIC files and A's outbound none.
bool AllDelivered(InteropSite& site, const std::filesystem::path& outbound, std::size_t count) {
  return FileNamesEndingIn(site.BossInbound(), ".tic").size() >= count &&
         FileNamesEndingIn(outbound, ".tic").empty();
}

// binkd calls B again whenever its outbound holds something, rescanning it
// every second, while the operator hatches one file after another, each in
// a run of the program: a hatch may wait for the busy file of a session
// under way, and a session may find lines appended since it began.
TEST(BinkdSessionLoop, EveryTicHatchedWhileTheMailerPollsArrivesExactlyOnce) {
  ASSERT_FALSE(FindProgram("binkd").empty()) << "binkd is not installed; scripts/install-deps installs it";
  InteropSite site{std::string(kBossPassword)};
  ASSERT_TRUE(site.IsReady());
  const std::filesystem::path outbound = site.OperatorDir() / "outbound";
  std::filesystem::create_directories(outbound);
  ASSERT_TRUE(site.StartBoss()) << site.Report();
  ASSERT_TRUE(site.StartSender(outbound, BinkdMode::CallLoop, kSendRate)) << site.Report();

  ProgramHatcher hatcher(MORVAK_PROGRAM, site.OperatorDir(), site.Reaper());
  std::map<std::string, std::string> contentByTicFileLine;
  for (int hatch = 0; hatch < kHatches; ++hatch) {
    const std::string name = "list" + std::to_string(hatch) + ".txt";
    const std::string content = "Liste " + std::to_string(hatch) + "\r\n" + std::string(4000 * (hatch + 1), 'x');
    HatchOrder order;
    order.FileName = site.WriteFileToHatch(name, content);
    order.Description = "Liste Nummer " + std::to_string(hatch);
    order.OutboundDir = outbound.string();
    ASSERT_EQ(hatcher.Hatch(order), "") << site.Report();
    contentByTicFileLine["LIST" + std::to_string(hatch) + ".TXT"] = content;
  }

  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!AllDelivered(site, outbound, kHatches) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
  }
  site.Sender()->Stop();
  site.Boss()->Stop();
  const std::string report = site.Report();

  // Every hatch arrived once, whole: B's inbound holds exactly one TIC file
  // per hatched file (binkd would store a second copy under another name).
  const std::vector<std::string> arrived = FileNamesIn(site.BossInbound());
  EXPECT_EQ(arrived.size(), static_cast<std::size_t>(kHatches)) << report;
  std::map<std::string, std::string> hatchedByTicName;
  for (const std::string& ticName : arrived) {
    const std::string tic = test::ReadFile(site.BossInbound() / ticName);
    const std::string file = TicValue(tic, "File").value_or("(no File line in " + ticName + ")");
    ASSERT_EQ(contentByTicFileLine.count(file), 1u) << file << "\n" << report;
    EXPECT_EQ(TicValue(tic, "CRC"), Hex8(BitwiseCrc32(contentByTicFileLine[file]))) << ticName;
    EXPECT_TRUE(hatchedByTicName.emplace(file, ticName).second)
        << file << " arrived twice: " << hatchedByTicName[file] << " and " << ticName << "\n" << report;
    EXPECT_EQ(Occurrences(site.Boss()->Log(), "rcvd: " + ticName + " "), 1u) << ticName << "\n" << report;
  }
  EXPECT_EQ(hatchedByTicName.size(), contentByTicFileLine.size()) << report;

  // No flow line left unsent, no TIC file left behind.
  EXPECT_EQ(FileNamesEndingIn(outbound, ".tic"), std::vector<std::string>{}) << report;
  for (const std::string& name : FileNamesEndingIn(outbound, ".clo")) {
    EXPECT_EQ(test::ReadFile(outbound / name), "") << name << "\n" << report;
  }
  EXPECT_EQ(FileNamesEndingIn(outbound, ".bsy"), std::vector<std::string>{}) << report;
}

}  // namespace
}  // namespace morvak::interop

// The whole way of a hatch: the point's file-attach netmail, MORVAK's TIC
// file in the crash flow file, crashmail's scan packing the netmail and
// queueing the attached file, binkd carrying all of it to the boss.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interop/crashmail_point.h"
#include "interop/interop_site.h"
#include "interop/program_hatcher.h"
#include "interop/tic_check.h"
#include "testing/child_process.h"
#include "testing/file_bytes.h"

namespace morvak::interop {

using test::FindProgram;

namespace {

using namespace std::chrono_literals;

constexpr std::uint16_t kPrivateFileAttachedLocal = 0x0111;

struct ChainCase {
  const char* Name;
  std::string FileName;  // the name part of the file to hatch
};

void PrintTo(const ChainCase& chainCase, std::ostream* out) { *out << chainCase.Name; }

// The one name in `dir` ending in `suffix`, or the empty text.
std::string OnlyNameEndingIn(const std::filesystem::path& dir, std::string_view suffix) {
  const auto names = FileNamesEndingIn(dir, suffix);
  return names.size() == 1 ? names.front() : std::string();
}

class CrashmailChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(CrashmailChain, TheBossReceivesPacketTicAndFileByteForByte) {
  const ChainCase& param = GetParam();
  ASSERT_FALSE(FindProgram("binkd").empty()) << "binkd is not installed; scripts/install-deps installs it";
  ASSERT_FALSE(FindProgram("crashmail").empty()) << "crashmail is not installed; scripts/install-deps installs it";
  InteropSite site{std::string(kBossPassword)};
  ASSERT_TRUE(site.IsReady());
  const std::filesystem::path outbound = site.OperatorDir() / "outbound";
  std::filesystem::create_directories(outbound);
  std::filesystem::create_directories(site.OperatorDir() / "files");

  // The point wrote a local file attach whose subject is the file's path.
  HatchOrder order;
  order.FileName = "files/" + param.FileName;
  order.Description = "Neue Liste";
  order.OutboundDir = outbound.string();
  order.NetmailAttributes = kPrivateFileAttachedLocal;
  ASSERT_TRUE(test::WriteRandomFile((site.OperatorDir() / order.FileName).string(), 200 * 1024, 21));
  const std::string content = test::ReadFile(site.OperatorDir() / order.FileName);

  ProgramHatcher hatcher(MORVAK_PROGRAM, site.OperatorDir(), site.Reaper());
  ASSERT_EQ(hatcher.Hatch(order), "");
  CrashmailPoint tosser(site.Root() / "crashmail", site.OperatorDir() / "netmail", outbound,
                        std::string(InteropSite::kSenderAddress), std::string(InteropSite::kBossAddress));
  EXPECT_EQ(tosser.Scan(site.OperatorDir(), site.Reaper()), 0) << tosser.Report();

  const std::string ticName = OnlyNameEndingIn(outbound, ".tic");
  const std::string packetName = OnlyNameEndingIn(outbound, ".dut");
  ASSERT_FALSE(ticName.empty()) << tosser.Report();
  ASSERT_FALSE(packetName.empty()) << "the scan packed no netmail for the boss\n" << tosser.Report();
  const std::string sentTic = test::ReadFile(outbound / ticName);
  const std::string packet = test::ReadFile(outbound / packetName);
  // The packet carries the hatch netmail: its names and its text.
  for (const std::string& text : {order.SenderName, order.RecipientName, order.Description}) {
    EXPECT_NE(packet.find(text), std::string::npos) << "the packet lacks \"" << text << "\"\n" << tosser.Report();
  }

  ASSERT_TRUE(site.StartBoss()) << site.Report();
  ASSERT_TRUE(site.StartSender(outbound, BinkdMode::CallOnce)) << site.Report();
  std::optional<int> senderExit = site.Sender()->Process()->WaitForExit(60s);
  site.Sender()->Stop();
  site.Boss()->Stop();
  const std::string report = tosser.Report() + site.Report();
  ASSERT_TRUE(senderExit.has_value()) << "binkd A did not end its call in time\n" << report;
  EXPECT_EQ(*senderExit, 0) << report;

  // The packet, the TIC file and the file it names, nothing else.
  const std::filesystem::path inbound = site.BossInbound();
  const std::string arrivedPacket = OnlyNameEndingIn(inbound, ".pkt");
  ASSERT_FALSE(arrivedPacket.empty()) << report;
  EXPECT_EQ(test::ReadFile(inbound / arrivedPacket), packet);
  ASSERT_EQ(test::ReadFile(inbound / ticName), sentTic) << report;
  const std::optional<std::string> named = TicValue(sentTic, "File");
  ASSERT_TRUE(named.has_value()) << sentTic;
  std::vector<std::string> expected{*named, ticName, arrivedPacket};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FileNamesIn(inbound), expected) << report;
  const std::string arrivedFile = test::ReadFile(inbound / *named);
  EXPECT_EQ(arrivedFile.size(), content.size()) << report;
  EXPECT_TRUE(arrivedFile == content) << "the file arrived changed\n" << report;
  EXPECT_EQ(TicValue(sentTic, "CRC"), Hex8(BitwiseCrc32(arrivedFile)));
  EXPECT_EQ(TicValue(sentTic, "Size"), std::to_string(arrivedFile.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CrashmailChain,
    ::testing::Values(ChainCase{"AsciiName", "NODEDIFF.A24"},
                      // As on old media: Ü as its code page 437 byte.
                      ChainCase{"Cp437UmlautByteInTheName", "\x9A" "BERSICHT.TXT"}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace morvak::interop

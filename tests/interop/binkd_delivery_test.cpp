/*
 * Runs a whole delivery for three recipient and outbound variants: the program hatches a file,
 * binkd A makes one call, and binkd B answers it. The TIC and the flow file are read right after
 * the hatch, since a successful call removes the one and uses up the other. B has to be up before
 * A starts, and both are stopped before their inbounds, logs and outbound are judged. The TIC is
 * the one file expected to travel; the hatched content is checked through the CRC the TIC carries.
 */
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "testing/child_process.h"
#include "interop/interop_site.h"
#include "interop/program_hatcher.h"
#include "interop/tic_check.h"

namespace morvak::interop {

using test::FindProgram;

namespace {

using namespace std::chrono_literals;

// Bytes of every value, CR, LF and the end-of-file character among them:
// the mailer must carry the file as it is.
std::string FileContent(std::size_t size) {
  // The fixed start value gives the same bytes in every run, so a failure can be repeated.
  // Unsigned arithmetic wraps at 32 bits, and the top byte is taken because the low bits of such a
  // generator repeat after a short period.
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (char& b : bytes) {
    state = state * 1664525u + 1013904223u;
    b = static_cast<char>(state >> 24);
  }
  return bytes;
}

struct DeliveryCase {
  const char* Name;
  const char* RecipientAddress;
  bool RelativeOutbound;  // "outb", resolved against the operator's directory
};

void PrintTo(const DeliveryCase& deliveryCase, std::ostream* out) { *out << deliveryCase.Name; }

class BinkdDelivery : public ::testing::TestWithParam<DeliveryCase> {};

TEST_P(BinkdDelivery, BossReceivesTheTicByteForByteAndTheSenderDeletesIt) {
  const DeliveryCase& param = GetParam();
  ASSERT_FALSE(FindProgram("binkd").empty()) << "binkd is not installed; scripts/install-deps installs it";
  InteropSite site{std::string(kBossPassword)};
  ASSERT_TRUE(site.IsReady());

  const std::string content = FileContent(70000);
  HatchOrder order;
  order.FileName = site.WriteFileToHatch("nodediff.a24", content);
  order.Description = "Nodediff der Woche";
  order.RecipientAddress = param.RecipientAddress;
  // The program is given the bare "outb" in the relative case, while the test and binkd work with
  // the resolved path; all three must mean the same directory or A would find nothing to send.
  order.OutboundDir = param.RelativeOutbound ? "outb" : (site.OperatorDir() / "outbound").string();
  const std::filesystem::path outbound = site.ResolveOutbound(order.OutboundDir);
  std::filesystem::create_directories(outbound);

  ProgramHatcher hatcher(MORVAK_PROGRAM, site.OperatorDir(), site.Reaper());
  ASSERT_EQ(hatcher.Hatch(order), "");
  const auto tics = FileNamesEndingIn(outbound, ".tic");
  ASSERT_EQ(tics.size(), 1u);
  const std::string ticName = tics.front();
  const std::string sentTic = test::ReadFile(outbound / ticName);
  // Named after net and node in hexadecimal: 240 is 00F0 and 100 is 0064. The point 2:240/100.7
  // shares this flow file, as its mail goes by way of the boss node. The text is kept only for the
  // failure report.
  const std::string flowFile = test::ReadFile(outbound / "00F00064.CLO");

  ASSERT_TRUE(site.StartBoss()) << site.Report();
  ASSERT_TRUE(site.StartSender(outbound, BinkdMode::CallOnce)) << site.Report();
  std::optional<int> senderExit = site.Sender()->Process()->WaitForExit(30s);
  site.Sender()->Stop();
  site.Boss()->Stop();
  const std::string report = "flow file before the call:\n" + flowFile + "\n" + site.Report();
  // Checked after both nodes are stopped, so the report holds their full logs, and before the exit
  // status is dereferenced.
  ASSERT_TRUE(senderExit.has_value()) << "binkd A did not end its call in time\n" << report;
  EXPECT_EQ(*senderExit, 0) << report;

  // B took it in a password-protected session, over the loopback address.
  EXPECT_EQ(FileNamesIn(site.BossInbound()), std::vector<std::string>{ticName}) << report;
  EXPECT_EQ(FileNamesIn(site.BossInsecureInbound()), std::vector<std::string>{}) << report;
  const std::string arrived = test::ReadFile(site.BossInbound() / ticName);
  EXPECT_EQ(arrived, sentTic);
  EXPECT_EQ(TicValue(arrived, "CRC"), Hex8(BitwiseCrc32(content)));
  EXPECT_EQ(TicValue(arrived, "File"), "NODEDIFF.A24");
  EXPECT_EQ(TicValue(arrived, "To"), param.RecipientAddress);
  // What the netmail and the recipient's section gave.
  EXPECT_EQ(TicValue(arrived, "Area"), order.FileArea);
  EXPECT_EQ(TicValue(arrived, "Origin"), order.SenderAddress);
  EXPECT_EQ(TicValue(arrived, "Pw"), order.Password);
  // The line breaks on both sides make sure that the description fills a line of its own, with
  // nothing added or cut off.
  EXPECT_NE(arrived.find("\r\nLDesc " + order.Description + "\r\n"), std::string::npos) << arrived;
  const std::string bossLog = site.Boss()->Log();
  EXPECT_NE(bossLog.find("incoming session with 127.0.0.1"), std::string::npos) << report;
  EXPECT_NE(bossLog.find("pwd protected session"), std::string::npos) << report;
  EXPECT_NE(bossLog.find("rcvd: " + ticName), std::string::npos) << report;

  // "^" made A delete the TIC file once sent; the flow file is done with,
  // and no busy file is left behind.
  EXPECT_EQ(FileNamesEndingIn(outbound, ".tic"), std::vector<std::string>{}) << report;
  // A flow file may be gone or left with no content; both count as done, so the loop passes when
  // it finds none.
  for (const std::string& name : FileNamesEndingIn(outbound, ".clo")) {
    EXPECT_EQ(test::ReadFile(outbound / name), "") << name << "\n" << report;
  }
  EXPECT_EQ(FileNamesEndingIn(outbound, ".bsy"), std::vector<std::string>{}) << report;
  EXPECT_EQ(FileNamesEndingIn(outbound, ".csy"), std::vector<std::string>{}) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Recipients, BinkdDelivery,
    ::testing::Values(DeliveryCase{"BossNodeAbsoluteOutbound", "2:240/100", false},
                      DeliveryCase{"PointOfTheBossNode", "2:240/100.7", false},
                      DeliveryCase{"RelativeOutbound", "2:240/100", true}),
    [](const ::testing::TestParamInfo<DeliveryCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace morvak::interop

/*
 * Checks that mail for zone 1 is kept apart from a node with the same net and node number in zone
 * 2. The program hatches one TIC, then a calling binkd is offered two answering nodes that differ
 * only in zone, both with the same password, so that nothing but the zone can steer the file. The
 * answering nodes must be started before the sender is set up, because their ports go into its
 * links. Stopping all three comes before the logs and inbounds are compared.
 */
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "interop/binkd_node.h"
#include "testing/child_process.h"
#include "interop/program_hatcher.h"
#include "interop/tic_check.h"

namespace morvak::interop {

using test::ProcessReaper;
using test::FindProgram;
using std::chrono::milliseconds;

namespace {

using namespace std::chrono_literals;

// BinkdNode::Start grants this to each port it tries, so with five attempts a node that never
// listens can take 50 seconds or more to fail.
constexpr milliseconds kListenTimeout{10000};

// An answering node on 127.0.0.1 that knows the operator's point.
std::unique_ptr<BinkdNode> AnsweringNode(const std::filesystem::path& home, const std::string& address) {
  BinkdSetup setup;
  setup.Address = address;
  setup.Home = home;
  setup.Outbound = home / "outbound";
  setup.Inbound = home / "inbound";
  setup.InsecureInbound = home / "insecure";
  // The host "-" means this node never calls the point; it only needs the entry to recognise the
  // caller and check its password.
  setup.Links.push_back({"2:240/5.7", "-", std::string(kBossPassword)});
  return std::make_unique<BinkdNode>(std::move(setup));
}

// The operator's point 2:240/5.7 hatches to 1:105/42. Its binkd, for zones
// 1 and 2 with zone 2 as its own, knows two nodes of net 105, node 42: one
// in each zone. Only the zone-1 node may get the TIC file, which carries
// that system's password; the flow file's name, net and node alone, would
// give it to 2:105/42 were it in the zone-2 outbound.
TEST(BinkdZones, TheTicForZoneOneReachesOnlyTheZoneOneNode) {
  ASSERT_FALSE(FindProgram("binkd").empty()) << "binkd is not installed; scripts/install-deps installs it";
  // The directory and the reaper are declared before the nodes and so destroyed after them: the
  // binkd processes are ended while both still exist, even when an ASSERT leaves the test early.
  test::TempDir scratch;
  ASSERT_FALSE(scratch.Path().empty());
  ProcessReaper reaper;
  ASSERT_TRUE(reaper.IsWatching());
  const std::filesystem::path operatorDir = scratch.Path() / "operator";
  const std::filesystem::path outbound = operatorDir / "outbound";
  std::filesystem::create_directories(outbound);

  HatchOrder order;
  order.FileName = "nodediff.a24";
  test::WriteFile(operatorDir / order.FileName, "Nodediff der Woche 24\r\n");
  order.Description = "Nodediff der Woche";
  order.RecipientName = "Jim Doe";
  order.RecipientAddress = "1:105/42";
  order.OutboundDir = outbound.string();
  ProgramHatcher hatcher(MORVAK_PROGRAM, operatorDir, reaper);
  ASSERT_EQ(hatcher.Hatch(order), "");
  const auto tics = FileNamesEndingIn(outbound, ".tic");
  ASSERT_EQ(tics.size(), 1u);
  const std::string ticName = tics.front();
  const std::string sentTic = test::ReadFile(outbound / ticName);
  // The TIC itself lies in the plain outbound, but the flow file that names it must not, as that
  // directory belongs to zone 2. Zone 1 has a sibling directory with the zone as a three-digit
  // suffix, and the file name is hexadecimal: net 105 is 0069 and node 42 is 002A.
  EXPECT_EQ(FileNamesEndingIn(outbound, ".clo"), std::vector<std::string>{});
  EXPECT_EQ(FileNamesIn(scratch.Path() / "operator" / "outbound.001"), std::vector<std::string>{"0069002A.CLO"});

  auto zoneOne = AnsweringNode(scratch.Path() / "z1", "1:105/42");
  auto zoneTwo = AnsweringNode(scratch.Path() / "z2", "2:105/42");
  ASSERT_TRUE(zoneOne->Start(BinkdMode::Answer, reaper, kListenTimeout)) << zoneOne->ConsoleOutput();
  ASSERT_TRUE(zoneTwo->Start(BinkdMode::Answer, reaper, kListenTimeout)) << zoneTwo->ConsoleOutput();
  BinkdSetup senderSetup;
  senderSetup.Address = "2:240/5.7";
  senderSetup.Home = scratch.Path() / "a";
  senderSetup.Outbound = outbound;
  senderSetup.Inbound = scratch.Path() / "a" / "inbound";
  senderSetup.InsecureInbound = scratch.Path() / "a" / "insecure";
  // ListenPort is known only after a successful Start; before that it is 0 and the link would lead
  // nowhere.
  for (const auto& node : {zoneOne.get(), zoneTwo.get()}) {
    senderSetup.Links.push_back({node->Setup().Address, "127.0.0.1:" + std::to_string(node->ListenPort()),
                                 std::string(kBossPassword)});
  }
  BinkdNode sender(std::move(senderSetup));
  ASSERT_TRUE(sender.Start(BinkdMode::CallOnce, reaper, kListenTimeout)) << sender.ConsoleOutput();
  // A wait that runs out gives an empty value, which is asserted only after the nodes are stopped,
  // so that the report is complete.
  const std::optional<int> senderExit = sender.Process()->WaitForExit(30s);
  sender.Stop();
  zoneOne->Stop();
  zoneTwo->Stop();
  const std::string report = "--- sender:\n" + sender.Log() + sender.ConsoleOutput() + "--- 1:105/42:\n" +
                             zoneOne->Log() + "--- 2:105/42:\n" + zoneTwo->Log();
  ASSERT_TRUE(senderExit.has_value()) << "binkd did not end its calls in time\n" << report;
  EXPECT_EQ(*senderExit, 0) << report;

  EXPECT_EQ(FileNamesIn(zoneOne->Setup().Inbound), std::vector<std::string>{ticName}) << report;
  EXPECT_EQ(test::ReadFile(zoneOne->Setup().Inbound / ticName), sentTic);
  EXPECT_EQ(TicValue(sentTic, "To"), "1:105/42");
  EXPECT_NE(zoneOne->Log().find("pwd protected session"), std::string::npos) << report;
  // Both inbounds are checked because a file from a session without a password would land in the
  // insecure one. The log check goes further: the sender had no reason even to call this node.
  EXPECT_EQ(FileNamesIn(zoneTwo->Setup().Inbound), std::vector<std::string>{}) << report;
  EXPECT_EQ(FileNamesIn(zoneTwo->Setup().InsecureInbound), std::vector<std::string>{}) << report;
  EXPECT_EQ(zoneTwo->Log().find("incoming session"), std::string::npos) << report;
  // Sent, the TIC file was deleted; nothing is left queued in either zone.
  EXPECT_EQ(FileNamesEndingIn(outbound, ".tic"), std::vector<std::string>{}) << report;
  EXPECT_EQ(test::ReadFile(scratch.Path() / "operator" / "outbound.001" / "0069002A.CLO"), "") << report;
}

}  // namespace
}  // namespace morvak::interop

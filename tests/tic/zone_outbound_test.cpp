#include "tic/zone_outbound.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "support/file_system_posix.h"
#include "tic/flow_entry.h"

namespace morvak::tic {
namespace {

using Names = std::vector<std::string>;
using std::chrono::milliseconds;
using test::TempDir;

// The address of a text; a text that is no address gives no zone.
support::NetAddress Address(std::string_view text) {
  return support::ParseNetAddress(text).value_or(support::NetAddress{});
}

TEST(FlowDirectory, IsTheOutboundForItsOwnZoneAndASiblingForAnother) {
  TempDir dir;
  support::PosixFileSystem files;
  test::CurrentDirectory inside(dir.Path());
  const std::string current = std::filesystem::current_path().string();
  const std::string parent = std::filesystem::current_path().parent_path().string();
  const struct {
    const char* sender;
    const char* recipient;
    std::string outbound;
    std::string flowDir;
  } cases[] = {
      {"2:240/5.7", "2:240/100", "/fido/outbound", "/fido/outbound"},
      {"2:240/5.7", "2:240/100.3", "/fido/outbound/", "/fido/outbound/"},  // same zone: as it stands
      {"2:240/5.7", "1:105/42", "/fido/outbound", "/fido/outbound.001"},
      {"2:240/5.7", "1:105/42", "/fido/outbound//", "/fido/outbound.001"},
      {"1:105/42", "2:240/100", "/fido/outbound", "/fido/outbound.002"},
      {"2:240/5.7", "21:1/1", "/fido/out", "/fido/out.015"},
      {"2:240/5.7", "4095:1/1", "/fido/out", "/fido/out.fff"},
      {"2:240/5.7", "4096:1/1", "/fido/out", "/fido/out.1000"},
      {"2:240/5.7", "1:105/42", "outb", "outb.001"},
      {"2:240/5.7", "1:105/42", ".", current + ".001"},
      {"2:240/5.7", "1:105/42", "", current + ".001"},
      {"2:240/5.7", "1:105/42", "sub/..", current + ".001"},
      {"2:240/5.7", "1:105/42", "..", parent + ".001"},
      // A zone not given is no other zone.
      {"240/5.7", "1:105/42", "/fido/outbound", "/fido/outbound"},
      {"2:240/5.7", "105/42", "/fido/outbound", "/fido/outbound"},
      {"0:240/5.7", "1:105/42", "/fido/outbound", "/fido/outbound"},
      {"2:240/5.7", "0:105/42", "/fido/outbound", "/fido/outbound"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FlowDirectory(files, c.outbound, Address(c.sender), Address(c.recipient)), c.flowDir)
        << c.sender << " to " << c.recipient << " in \"" << c.outbound << '"';
  }
}

class ZoneFlowFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outbound = dir.Join("outbound");
    // The path is named here but the directory is not made, so each test can leave it missing,
    // create it, or put a file in its place.
    zoneOne = dir.Join("outbound.001");
    std::filesystem::create_directory(outbound);
    form.OutboundDir = outbound;
    form.SenderAddress = "2:240/5.7";
    form.RecipientAddress = "1:105/42";
  }

  bool Enter(std::string_view ticPath) {
    BusyWait wait{milliseconds(300), milliseconds(100), [this](milliseconds) { ++pauses; }, {}};
    return EnterInFlowFile(files, form, support::ParseNetAddress(form.RecipientAddress.View()),
                           Address(form.SenderAddress.View()), ticPath,
                           [this](std::string_view text) { errors.emplace_back(text); }, wait);
  }

  TempDir dir;
  support::PosixFileSystem files;
  std::string outbound;
  std::string zoneOne;
  HatchForm form;
  std::vector<std::string> errors;
  int pauses = 0;
};

// 1:105/42 is not 2:105/42: its flow file, named by net and node alone,
// must not be where a zone-2 mailer reads it.
TEST_F(ZoneFlowFileTest, AnotherZonesFlowFileGoesIntoItsOwnDirectoryMadeWhenMissing) {
  const std::string tic = outbound + "/MO71CC95.TIC";
  ASSERT_TRUE(Enter(tic));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(test::NamesIn(outbound), Names{});
  // Net and node are written as four hex digits each: 105 is 0069 and 42 is 002A.
  EXPECT_EQ(test::NamesIn(zoneOne), Names{"0069002A.CLO"});
  EXPECT_EQ(test::ReadFile(zoneOne + "/0069002A.CLO"), "^" + tic + "\r\n");

  form.RecipientAddress = "1:105/42.3";  // its point: the same node's flow file
  ASSERT_TRUE(Enter(outbound + "/MO71CC96.TIC"));
  EXPECT_EQ(test::ReadFile(zoneOne + "/0069002A.CLO"), "^" + tic + "\r\n^" + outbound + "/MO71CC96.TIC\r\n");

  form.RecipientAddress = "2:105/42";  // the same net and node in the outbound's own zone
  ASSERT_TRUE(Enter(outbound + "/MO71CC97.TIC"));
  EXPECT_EQ(test::NamesIn(outbound), Names{"0069002A.CLO"});
  EXPECT_EQ(test::ReadFile(outbound + "/0069002A.CLO"), "^" + outbound + "/MO71CC97.TIC\r\n");
  EXPECT_EQ(test::NamesIn(zoneOne), Names{"0069002A.CLO"});
}

TEST_F(ZoneFlowFileTest, AnExistingZoneDirectoryAndFlowFileInAnyCaseAreUsed) {
  std::filesystem::create_directory(zoneOne);
  // The lower-case name must be found and extended. A second file in upper case would split the
  // node's entries on a file system that tells case apart.
  test::WriteFile(zoneOne + "/0069002a.clo", "^/o/first.tic\r\n");
  ASSERT_TRUE(Enter("/o/MO71CC95.TIC"));
  EXPECT_EQ(test::NamesIn(zoneOne), Names{"0069002a.clo"});
  EXPECT_EQ(test::ReadFile(zoneOne + "/0069002a.clo"), "^/o/first.tic\r\n^/o/MO71CC95.TIC\r\n");
}

// The busy file guards the flow file where it lies: another program's busy
// file for 2:105/42 in the outbound does not hold back 1:105/42, one in the
// zone's directory does.
TEST_F(ZoneFlowFileTest, TheBusyFileIsTheOneBesideTheZonesFlowFile) {
  // This is the test's own process id, so the process named in the busy file is running for the
  // whole test.
  const std::string live = std::to_string(::getpid()) + "\n";
  test::WriteFile(outbound + "/0069002a.bsy", live);
  ASSERT_TRUE(Enter("/o/MO71CC95.TIC"));
  EXPECT_EQ(pauses, 0);
  EXPECT_EQ(test::NamesIn(zoneOne), Names{"0069002A.CLO"});

  test::WriteFile(zoneOne + "/0069002a.bsy", live);
  EXPECT_FALSE(Enter("/o/MO71CC96.TIC"));
  EXPECT_EQ(pauses, 3);
  EXPECT_EQ(errors, std::vector<std::string>{"Node 1:105/42 ist belegt (" + zoneOne + "/0069002a.bsy)"});
  // The refused entry leaves the flow file as it was, with the first TIC's line alone.
  EXPECT_EQ(test::ReadFile(zoneOne + "/0069002A.CLO"), "^/o/MO71CC95.TIC\r\n");
}

TEST_F(ZoneFlowFileTest, AZoneDirectoryThatCannotBeMadeIsReported) {
  // A plain file with the directory's name makes creating the directory fail. The error names the
  // flow file that was wanted, the file in the way keeps its content, and nothing is entered in
  // the outbound instead.
  test::WriteFile(zoneOne, "a file in the way");
  EXPECT_FALSE(Enter("/o/MO71CC95.TIC"));
  EXPECT_EQ(errors, std::vector<std::string>{"Kann " + zoneOne + "/0069002A.CLO nicht erstellen"});
  EXPECT_EQ(test::ReadFile(zoneOne), "a file in the way");
  EXPECT_EQ(test::NamesIn(outbound), Names{});
}

}  // namespace
}  // namespace morvak::tic

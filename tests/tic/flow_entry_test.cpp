#include "tic/flow_entry.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/cp437.h"
#include "testing/temp_dir.h"
#include "support/file_system_posix.h"

namespace morvak::tic {
namespace {

using Names = std::vector<std::string>;
using std::chrono::milliseconds;
using test::TempDir;

// Net and node each fill four digits with leading zeros: 240 is F0 and 100 is 64, giving 00F0 and
// 0064.
TEST(FlowBaseName, IsNetAndNodeInUpperCaseHex) {
  EXPECT_EQ(FlowBaseName({240, 100}), "00F00064");
  EXPECT_EQ(FlowBaseName({0xABCD, 0x000C}), "ABCD000C");
  EXPECT_EQ(FlowBaseName({0, 0}), "00000000");
}

TEST(FlowNodeName, IsZoneNetAndNodeOfTheFlowFiles) {
  struct Case {
    const char* text;
    const char* name;
  };
  const Case cases[] = {
      {"2:240/100", "2:240/100"},
      {"2:240/100.7", "2:240/100"},  // a point's files are its node's
      {" 2 : 240 / 100 ", "2:240/100"},
      {"2::240//100", "2:240/100"},
      {"x:240/100", "240/100"},      // a zone that is no number is left out
      {"240/100", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FlowNodeName(support::ParseNetAddress(c.text)), c.name) << '"' << c.text << '"';
  }
}

class EnterInFlowFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outbound = dir.Join("out");
    std::filesystem::create_directory(outbound);
    form.OutboundDir = outbound;
    form.RecipientAddress = "2:240/100";
  }

  bool Enter(std::string_view ticPath) {
    BusyWait wait{milliseconds(300), milliseconds(100), [this](milliseconds) { ++pauses; },
                  [this](const std::string& busyPath, milliseconds left) {
                    notices.push_back(busyPath + " " + std::to_string(left.count()));
                  }};
    return EnterInFlowFile(files, form, support::ParseNetAddress(form.RecipientAddress.View()), {}, ticPath,
                           [this](std::string_view text) { errors.emplace_back(text); }, wait);
  }

  TempDir dir;
  support::PosixFileSystem files;
  std::string outbound;
  HatchForm form;
  std::vector<std::string> errors;
  int pauses = 0;
  std::vector<std::string> notices;  // busy file and milliseconds left, before each pause
};

TEST_F(EnterInFlowFileTest, NodeAndPointShareTheNodesCrashFlowFile) {
  ASSERT_TRUE(Enter("/o/MO71CC95.TIC"));
  form.RecipientAddress = "2:240/100.7";
  ASSERT_TRUE(Enter("/o/MO71CC96.TIC"));
  EXPECT_EQ(test::NamesIn(outbound), Names{"00F00064.CLO"});
  EXPECT_EQ(test::ReadFile(outbound + "/00F00064.CLO"), "^/o/MO71CC95.TIC\r\n^/o/MO71CC96.TIC\r\n");
  EXPECT_TRUE(errors.empty());
}

// The lookup ignores letter case, otherwise a second file in upper case would appear beside this
// one. The old line keeps its bare line feed; only the new line ends in CR LF.
TEST_F(EnterInFlowFileTest, AnExistingFlowFileInLowerCaseIsAppendedTo) {
  test::WriteFile(outbound + "/00f00064.clo", "^/o/first.tic\n");
  ASSERT_TRUE(Enter("/o/MO71CC95.TIC"));
  EXPECT_EQ(test::NamesIn(outbound), Names{"00f00064.clo"});
  EXPECT_EQ(test::ReadFile(outbound + "/00f00064.clo"), "^/o/first.tic\n^/o/MO71CC95.TIC\r\n");
}

TEST_F(EnterInFlowFileTest, TheLineHoldsTheAbsolutePathOfARelativeTicPath) {
  test::CurrentDirectory inside(dir.Path());
  form.OutboundDir = "out";
  ASSERT_TRUE(Enter("out/MO71CC95.TIC"));
  // Asked for after the change of directory, because the system may spell the temporary directory
  // differently from dir.Path().
  std::string current = std::filesystem::current_path().string();
  EXPECT_EQ(test::ReadFile(outbound + "/00F00064.CLO"), "^" + current + "/out/MO71CC95.TIC\r\n");
}

TEST_F(EnterInFlowFileTest, AnAddressWithoutNetAndNodeTouchesNoFlowFile) {
  for (const char* address : {"", "240/100", "2:240/x"}) {
    form.RecipientAddress = address;
    EXPECT_FALSE(Enter("/o/MO71CC95.TIC")) << address;
  }
  EXPECT_EQ(errors, std::vector<std::string>(3, std::string("Fehler in der Adresse des Emfängers"_cp437)));
  EXPECT_TRUE(test::NamesIn(outbound).empty());
}

TEST_F(EnterInFlowFileTest, ABusyNodeIsWaitedForThenReportedByNodeAndBusyFile) {
  const std::string busy = outbound + "/00F00064.BSY";
  // Our own process id belongs to a running process, so the busy file cannot be taken for a stale
  // one and replaced.
  test::WriteFile(busy, std::to_string(::getpid()) + "\n");
  test::WriteFile(outbound + "/00F00064.CLO", "^/o/old.tic\r\n");
  form.RecipientAddress = "2:240/100.7";  // a point waits for its node
  EXPECT_FALSE(Enter("/o/MO71CC95.TIC"));
  EXPECT_EQ(pauses, 3);
  // The time left is told before each pause, so it runs 300, 200, 100 and never reaches 0.
  EXPECT_EQ(notices, (std::vector<std::string>{busy + " 300", busy + " 200", busy + " 100"}));
  EXPECT_EQ(errors, std::vector<std::string>{"Node 2:240/100 ist belegt (" + busy + ")"});
  EXPECT_EQ(test::NamesIn(outbound), (Names{"00F00064.BSY", "00F00064.CLO"}));
  EXPECT_EQ(test::ReadFile(outbound + "/00F00064.CLO"), "^/o/old.tic\r\n");
}

TEST_F(EnterInFlowFileTest, ATicPathWithATextBreakIsNeverWritten) {
  // The zero byte needs its explicit length: built from the bare literal, the view would end at
  // the terminator and be empty.
  const std::string_view controls[] = {"\r", "\n", std::string_view("\0", 1), "\x1A"};
  for (std::string_view control : controls) {
    const std::string ticPath = "/o/MO71" + std::string(control) + "CC95.TIC";
    EXPECT_FALSE(Enter(ticPath));
  }
  // One error for each of the four controls, with the same text as for a flow file that cannot be
  // written.
  EXPECT_EQ(errors, std::vector<std::string>(4, "Kann " + outbound + "/00F00064.CLO nicht erstellen"));
  EXPECT_TRUE(test::NamesIn(outbound).empty());
  EXPECT_EQ(pauses, 0);
}

TEST_F(EnterInFlowFileTest, AFlowFileThatCannotBeWrittenIsReportedAndTheBusyFileRemoved) {
  // A directory at the flow file's name makes writing fail whatever rights the test runs with.
  std::filesystem::create_directory(outbound + "/00F00064.CLO");
  EXPECT_FALSE(Enter("/o/MO71CC95.TIC"));
  EXPECT_EQ(errors, std::vector<std::string>{"Kann " + outbound + "/00F00064.CLO nicht erstellen"});
  // Only the directory is left, so the busy file was removed on the failure path too.
  EXPECT_EQ(test::NamesIn(outbound), Names{"00F00064.CLO"});
}

TEST_F(EnterInFlowFileTest, AMissingOutboundIsReported) {
  form.OutboundDir = dir.Join("missing");
  EXPECT_FALSE(Enter("/o/MO71CC95.TIC"));
  EXPECT_EQ(errors, std::vector<std::string>{"Kann " + dir.Join("missing") + "/00F00064.CLO nicht erstellen"});
  // A missing directory is no busy node, so the failure comes without any wait.
  EXPECT_EQ(pauses, 0);
}

}  // namespace
}  // namespace morvak::tic

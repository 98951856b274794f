#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "msgbase/msg_base_fixture.h"

namespace morvak::msgbase::testing {
namespace {

namespace fs = std::filesystem;

// WriteAll gives each named file the same short text, since these tests depend on names alone.
class FolderScan : public MsgBaseTest {
 protected:
  void WriteAll(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      Write(name, "text\r");
    }
  }
};
// Derived only to give its tests a suite name of their own while keeping WriteAll.
class Stepping : public FolderScan {};
class AddressedSearch : public MsgBaseTest {};
class ReadPointers : public MsgBaseTest {};

TEST_F(FolderScan, SetFolderKeeps110CharactersAndEndsWithASlash) {
  // The text is cut to 110 characters before the slash is added, which makes 111 in all. A folder
  // that already ends in a slash gets no second one, and an empty one stays empty.
  base_->SetFolder(std::string(120, 'a'));
  EXPECT_EQ(Work().Folder.View(), std::string(110, 'a') + "/");
  base_->SetFolder("/var/spool/netmail/");
  EXPECT_EQ(Work().Folder.View(), "/var/spool/netmail/");
  base_->SetFolder("");
  EXPECT_EQ(Work().Folder.View(), "");
  EXPECT_TRUE(base_->FolderExists());  // the current directory
}

TEST_F(FolderScan, MissingFolderGives500AndCanBeCreatedWithItsParents) {
  const std::string path = (folder_ / "a" / "b" / "netmail").string();
  base_->SetFolder(path);
  EXPECT_FALSE(base_->FolderExists());
  EXPECT_EQ(base_->OpenFolder(), MsgOutcome::FolderMissing);
  EXPECT_EQ(base_->CountMessages(), 0);
  EXPECT_EQ(base_->CreateFolder(), MsgOutcome::Ok);
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
}

TEST_F(FolderScan, CreateFolderUnderAFileFails) {
  WriteFile(folder_ / "plain", "x");
  base_->SetFolder((folder_ / "plain" / "netmail").string());
  EXPECT_EQ(base_->CreateFolder(), MsgOutcome::CreateFolderFailed);
}

TEST_F(FolderScan, SeesMsgFilesInAnyCaseAndSkipsEverythingElse) {
  WriteAll({"1.msg", "3.MSG", "00012.Msg", "$14.msg", "31999.msg", "12A.MSG", "0.MSG", "32000.MSG",
            "70000.MSG", "-4.msg", "5.txt", ".6.msg", "LastRead", "9.msg.bak"});
  fs::create_directory(folder_ / "5.msg");
  fs::create_directory(folder_ / "7.MSG");
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  std::vector<std::int32_t> present;
  for (std::int32_t n = 0; n <= 32007; ++n) {
    if (base_->MessageExists(n)) {
      present.push_back(n);
    }
  }
  EXPECT_EQ(present, (std::vector<std::int32_t>{1, 3, 12, 20, 31999}));
  EXPECT_EQ(base_->CountMessages(), 5);
  EXPECT_EQ(base_->HighestNumber(), 31999);
}

TEST_F(FolderScan, ThousandsOfOddNamesAndUnreadableFilesScanQuietly) {
  const std::pair<const char*, const char*> patterns[] = {{"", "A.MSG"}, {"4000", ".msg"}, {"x", ".msg"}, {"", ".MSG"}};
  for (int i = 0; i < 3000; ++i) {
    for (const auto& [before, after] : patterns) {
      std::string name = before;
      name.append(std::to_string(i)).append(after);
      WriteFile(folder_ / name, "");
    }
  }
  fs::permissions(folder_ / "17.MSG", fs::perms::none);
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  EXPECT_EQ(base_->CountMessages(), 2999);  // 1.MSG to 2999.MSG; 0.MSG is no message
  EXPECT_TRUE(base_->MessageExists(17));
  EXPECT_EQ(base_->HighestNumber(), 2999);
}

TEST_F(FolderScan, HiddenFilesAreNotMessages) {
  WriteAll({".5.msg"});
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  EXPECT_EQ(base_->CountMessages(), 0);
  base_->SetLocator(5);
  EXPECT_TRUE(base_->CurrentMissing());
}

TEST_F(FolderScan, CurrentMissingIgnoresCaseAndTheMap) {
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  Write("9.MsG", "added after the scan\r");
  base_->SetLocator(9);
  EXPECT_FALSE(base_->CurrentMissing());
  EXPECT_FALSE(base_->MessageExists(9));
  base_->OpenMessage();
  EXPECT_EQ(Work().OpenError, MsgOutcome::Ok);
  base_->SetLocator(10);
  EXPECT_TRUE(base_->CurrentMissing());
}

TEST_F(Stepping, WalksThePresentNumbersBothWays) {
  WriteAll({"1.msg", "3.msg", "7.msg"});
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  EXPECT_EQ(base_->CountMessages(), 3);
  EXPECT_EQ(base_->HighestNumber(), 7);
  struct Step {
    std::int32_t from;
    void (MsgBase::*move)();
    std::int32_t to;
  };
  const Step steps[] = {
      {3, &MsgBase::NextMessage, 7},     {7, &MsgBase::NextMessage, 0},
      {0, &MsgBase::NextMessage, 1},     {7, &MsgBase::PreviousMessage, 3},
      {3, &MsgBase::PreviousMessage, 1}, {1, &MsgBase::PreviousMessage, 0},
      {0, &MsgBase::PreviousMessage, 0}, {-5, &MsgBase::PreviousMessage, 0},
      {-5, &MsgBase::NextMessage, 1},    {INT32_MIN, &MsgBase::NextMessage, 1},
      {40000, &MsgBase::PreviousMessage, 7}, {INT32_MAX, &MsgBase::NextMessage, 0},
  };
  for (const Step& step : steps) {
    base_->SetLocator(step.from);
    (base_.get()->*step.move)();
    EXPECT_EQ(base_->GetCurrentNumber(), step.to) << "from " << step.from;
  }
  const std::pair<std::int32_t, std::int32_t> seeks[] = {
      {2, 3}, {1, 1}, {7, 7}, {8, 0}, {0, 1}, {-100, 1}, {INT32_MIN, 1}, {INT32_MAX, 0}};
  for (const auto& [target, found] : seeks) {
    base_->SeekNumber(target);
    EXPECT_EQ(base_->GetCurrentNumber(), found) << "seek " << target;
    EXPECT_EQ(base_->HasCurrent(), found != 0);
    EXPECT_EQ(base_->GetLocator(), found);
    EXPECT_EQ(base_->GetNumberAlias(), found);
  }
  EXPECT_EQ(base_->SeekLast(), 7);
  EXPECT_EQ(base_->GetCurrentNumber(), 7);
}

TEST_F(Stepping, EmptyFolderHasNothingToStepTo) {
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  EXPECT_EQ(base_->CountMessages(), 0);
  EXPECT_EQ(base_->HighestNumber(), 0);
  EXPECT_EQ(base_->SeekLast(), 0);
  base_->SeekNumber(1);
  EXPECT_FALSE(base_->HasCurrent());
}

TEST_F(Stepping, OnlyTheLastPossibleNumber) {
  WriteAll({"31999.msg"});
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  EXPECT_EQ(base_->HighestNumber(), 31999);
  base_->SeekNumber(31999);
  EXPECT_EQ(base_->GetCurrentNumber(), 31999);
  base_->SeekNumber(1);
  EXPECT_EQ(base_->GetCurrentNumber(), 31999);
}

TEST_F(Stepping, MessageExistsOnlyFrom1To31999) {
  WriteAll({"31999.msg"});
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  base_->CreateMessage();
  base_->WriteLine("beyond the scan's range");
  ASSERT_EQ(base_->SaveMessage(), 0);
  EXPECT_EQ(base_->GetCurrentNumber(), 32000);
  EXPECT_TRUE(fs::exists(folder_ / "32000.msg"));
  EXPECT_EQ(base_->HighestNumber(), 32000);
  for (std::int32_t n : {0, -1, INT32_MIN, 32000, 32001}) {
    EXPECT_FALSE(base_->MessageExists(n)) << n;
  }
  EXPECT_TRUE(base_->MessageExists(31999));
}

TEST_F(Stepping, DeleteCurrentRemovesTheFileAndTheNumber) {
  WriteAll({"1.msg", "3.msg", "7.MSG"});
  // Opened first, to show that deleting also closes the message.
  Open(7);
  ASSERT_TRUE(Work().MsgOpen);
  base_->DeleteCurrent();
  EXPECT_FALSE(Work().MsgOpen);
  EXPECT_FALSE(fs::exists(folder_ / "7.MSG"));
  EXPECT_EQ(base_->HighestNumber(), 3);
  // The current number stays on the deleted message, so a following step still starts from 7,
  // while the highest number drops to the next one present.
  EXPECT_EQ(base_->GetCurrentNumber(), 7);
  EXPECT_EQ(base_->CountMessages(), 2);
}

TEST_F(Stepping, DeleteCurrentOutsideTheMapDeletesNothing) {
  WriteAll({"1.msg"});
  WriteFile(folder_ / "-1.msg", "");
  WriteFile(folder_ / "0.msg", "");
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  for (std::int32_t n : {-1, 0, 40000}) {
    base_->SetLocator(n);
    base_->DeleteCurrent();
  }
  EXPECT_TRUE(fs::exists(folder_ / "-1.msg"));
  EXPECT_TRUE(fs::exists(folder_ / "0.msg"));
  EXPECT_EQ(base_->CountMessages(), 1);
}

TEST_F(AddressedSearch, FindsUnreceivedMessagesToEitherNameInAnyCase) {
  struct Message {
    const char* name;
    const char* to;
    bool received;
  };
  const Message messages[] = {
      {"1.msg", "Someone Else", false}, {"2.msg", "hans MEIER", true},  {"4.msg", "HaNs MeIeR", false},
      {"5.msg", "Hans Meier Jr", false}, {"6.msg", "sysop", false},       {"9.msg", "Hans Meier", false},
  };
  for (const Message& m : messages) {
    MsgHeader header = SampleHeader();
    header.ToName = m.to;
    header.Attributes = m.received ? 0x0004 : 0;
    Write(m.name, "text\r", header);
  }
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  base_->FindFirstAddressed("Hans Meier", "SysOp");
  std::vector<std::int32_t> found;
  while (base_->FoundAddressed()) {
    found.push_back(base_->GetCurrentNumber());
    EXPECT_TRUE(Work().MsgOpen);
    base_->FindNextAddressed();
  }
  EXPECT_EQ(found, (std::vector<std::int32_t>{4, 6, 9}));
  EXPECT_EQ(base_->GetCurrentNumber(), 0);
}

TEST_F(AddressedSearch, NoMatchLeavesNoCurrentMessage) {
  Write("1.msg", "text\r");
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  base_->FindFirstAddressed("Nobody", "");
  EXPECT_FALSE(base_->FoundAddressed());
}

TEST_F(ReadPointers, ReadsSlotsOfTheFileAndZeroBeyondIt) {
  // Each slot is two bytes, low byte first and unsigned: 34 12 is 0x1234, and FF FF is 65535, not
  // -1.
  WriteFile(folder_ / "LastRead", std::string("\x05\x00\x34\x12\xFF\xFF", 6));
  EXPECT_EQ(base_->GetLastRead(0), 5);
  EXPECT_EQ(base_->GetLastRead(1), 0x1234);
  EXPECT_EQ(base_->GetLastRead(2), 65535);
  EXPECT_EQ(base_->GetLastRead(3), 0);
  EXPECT_EQ(base_->GetLastRead(-1), 0);
  // Twice this slot number does not fit in 32 bits, so a careless offset could wrap into the file.
  EXPECT_EQ(base_->GetLastRead(INT32_MAX), 0);
  // Slot 3 begins at offset 6, exactly the end of the file, so writing extends it. Only the low 16
  // bits are kept: 0x10203 is stored as 03 02.
  base_->SetLastRead(3, 0x10203);
  EXPECT_EQ(ReadFile(folder_ / "LastRead"), std::string("\x05\x00\x34\x12\xFF\xFF\x03\x02", 8));
  base_->SetLastRead(0, 9);
  EXPECT_EQ(base_->GetLastRead(0), 9);
  EXPECT_EQ(fs::file_size(folder_ / "LastRead"), 8u);
}

TEST_F(ReadPointers, MissingFileReadsZeroAndIsCreatedOnWriting) {
  // Reading a pointer must not create the file as a side effect.
  EXPECT_EQ(base_->GetLastRead(0), 0);
  EXPECT_FALSE(fs::exists(folder_ / "LastRead"));
  // Slot 2 lies at offset 4, and the two slots skipped before it are filled with zeros. The value
  // 77 is stored as 4D 00.
  base_->SetLastRead(2, 77);
  EXPECT_EQ(ReadFile(folder_ / "LastRead"), std::string("\0\0\0\0\x4D\0", 6));
  // Impossible slots are ignored without an error, and the file size below proves that nothing was
  // written.
  base_->SetLastRead(-1, 5);
  base_->SetLastRead(INT32_MAX, 5);
  EXPECT_EQ(fs::file_size(folder_ / "LastRead"), 6u);
}

TEST_F(ReadPointers, FileInAnotherCaseIsUsed) {
  // An existing file is matched without letter case. Creating a second one under the usual
  // spelling would split the pointers between two files.
  WriteFile(folder_ / "LASTREAD", std::string("\x07\x00", 2));
  EXPECT_EQ(base_->GetLastRead(0), 7);
  base_->SetLastRead(1, 8);
  EXPECT_FALSE(fs::exists(folder_ / "LastRead"));
  EXPECT_EQ(ReadFile(folder_ / "LASTREAD"), std::string("\x07\x00\x08\x00", 4));
}

}  // namespace
}  // namespace morvak::msgbase::testing

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "msgbase/msg_base_fixture.h"
#include "support/text_helpers.h"

namespace morvak::msgbase::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// 09-06-89 19:30 packed: date word 9 << 9 | 9 << 5 | 6, time word 19 << 11 | 30 << 5.
constexpr std::uint32_t kSep6th1989At1930 = 0x13269BC0;

class NewMessage : public MsgBaseTest {
 protected:
  void WriteSeven() {
    for (int n = 1; n <= 7; ++n) {
      Write(std::to_string(n) + ".msg", "old\r");
    }
  }

  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};
class HeaderSetters : public MsgBaseTest {};
class KludgeWriting : public NewMessage {};
class SavingExisting : public MsgBaseTest {};

std::uint32_t StampOf(const std::string& bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

TEST_F(NewMessage, GetsTheNextNumberAndItsExactBytes) {
  WriteSeven();
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  base_->CreateMessage();
  EXPECT_EQ(Work().OpenError, MsgOutcome::Ok);
  base_->SetFromName("Hans Meier");
  base_->SetToName("Allfix");
  base_->SetSubject("files");
  base_->WriteLine("Hello");
  EXPECT_EQ(base_->SaveMessage(), 0);
  EXPECT_EQ(base_->GetCurrentNumber(), 8);
  EXPECT_TRUE(base_->MessageExists(8));
  const std::string bytes = ReadFile(folder_ / "8.msg");
  ASSERT_EQ(bytes.size(), 197u);
  MsgHeader expected;
  expected.FromName = "Hans Meier";
  expected.ToName = "Allfix";
  expected.Subject = "files";
  expected.DateSaved = support::PackDosDateTime(clock_.Now());
  expected.DateWritten = StampOf(bytes, 176);
  EXPECT_EQ(bytes, MessageBytes(expected, std::string("Hello\r\0", 7)));
  EXPECT_EQ(FolderNames().size(), 8u);  // no temporary file left
}

TEST_F(NewMessage, TakenNumberMakesItRescanAndTakeTheNextOne) {
  WriteSeven();
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  Write("8.MSG", "written by another program\r");
  base_->CreateMessage();
  base_->WriteLine("mine");
  EXPECT_EQ(base_->SaveMessage(), 0);
  EXPECT_EQ(base_->GetCurrentNumber(), 9);
  EXPECT_TRUE(base_->MessageExists(8));
  EXPECT_EQ(ReadFile(folder_ / "9.msg").substr(190), std::string("mine\r\0", 6));
  EXPECT_EQ(ReadFile(folder_ / "8.MSG").substr(190), "written by another program\r");
}

TEST_F(NewMessage, RoundTripsEveryFieldKludgeAndLine) {
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  base_->CreateMessage();
  base_->SetKludgeMode(kWriteKludges);
  base_->SetFromName("Hans Meier");
  base_->SetToName("Fritz Schulze");
  base_->SetSubject("/srv/files/nodediff.a23");
  base_->SetCost(12);
  base_->SetReplyTo(70000);
  base_->SetNextReply(3);
  base_->SetDateText("09-06-89");
  base_->SetTimeText("19:30");
  base_->SetPrivate(true);
  base_->SetCrash(true);
  base_->SetLocal(true);
  base_->SetFileAttach(true);
  base_->SetDestAddress(Address(2, 240, 100, 5));
  base_->SetOrigAddress(Address(1, 105, 42, 3));
  base_->WriteReplyKludge(4779);
  base_->WriteLine("first line");
  base_->AppendLine("");
  base_->WriteText("second ");
  base_->WriteChar('x');
  base_->WriteLine("");
  ASSERT_EQ(base_->SaveMessage(), 0);
  ASSERT_EQ(base_->GetCurrentNumber(), 1);

  const std::string bytes = ReadFile(folder_ / "1.msg");
  MsgHeader header;
  header.FromName = "Hans Meier";
  header.ToName = "Fritz Schulze";
  header.Subject = "/srv/files/nodediff.a23";
  header.DateTimeText = "06 Sep 89  19:30:00";
  header.Cost = 12;
  header.ReplyTo = 70000 & 0xFFFF;
  header.NextReply = 3;
  header.DestNet = 240;
  header.DestNode = 100;
  header.OrigNet = 105;
  header.OrigNode = 42;
  header.Attributes = 0x0001 | 0x0002 | 0x0100 | 0x0010;
  header.DateWritten = kSep6th1989At1930;
  header.DateSaved = support::PackDosDateTime(clock_.Now());
  const std::string text =
      "\x01TOPT 5\r\x01INTL 2:240/100 1:105/42\r\x01" "FMPT 3\r\x01REPLY: 2:240/100.5 000012ab\r"
      "first line\r\rsecond x\r";
  EXPECT_EQ(bytes, MessageBytes(header, text + std::string(1, '\0')));

  base_->SeekNumber(1);
  base_->OpenMessage();
  EXPECT_EQ(base_->GetFromName(), "Hans Meier");
  EXPECT_EQ(base_->GetToName(), "Fritz Schulze");
  EXPECT_EQ(base_->GetSubject(), "/srv/files/nodediff.a23");
  EXPECT_EQ(base_->GetCost(), 12);
  EXPECT_EQ(base_->GetReplyTo(), 70000 & 0xFFFF);
  EXPECT_EQ(base_->GetNextReply(), 3);
  EXPECT_EQ(base_->GetDateText(), "09-06-89");
  EXPECT_EQ(base_->GetTimeText(), "19:30");
  EXPECT_TRUE(base_->IsPrivate() && base_->IsCrash() && base_->IsLocal() && base_->IsFileAttach());
  EXPECT_FALSE(base_->IsReceived() || base_->IsSent() || base_->IsKillSent());
  EXPECT_EQ(Dest(), Address(2, 240, 100, 5));
  EXPECT_EQ(Orig(), Address(1, 105, 42, 3));
  std::string line;
  Lines lines;
  for (base_->ReadTextLine(line, 79); !base_->AtEndOfText(); base_->ReadTextLine(line, 79)) {
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (Lines{"first line", "", "second x"}));
}

// A folder without write permission (as another user's folder is).
class NewMessageInMemory : public MsgBaseInMemoryTest {};

TEST_F(NewMessageInMemory, ReadOnlyFolderFailsQuietlyAndLeavesNothing) {
  Write("1.msg", "old\r");
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  files_.MakeReadOnly(kFolder, support::kIoAccessDenied);
  base_->CreateMessage();
  EXPECT_EQ(Work().OpenError, MsgOutcome::NoUniqueName);
  EXPECT_FALSE(Work().NewOpen);
  base_->SetFromName("nobody");
  base_->WriteLine("lost");
  EXPECT_NE(base_->SaveMessage(), 0);
  EXPECT_EQ(base_->GetCurrentNumber(), 0);
  base_->Destroy();
  EXPECT_EQ(files_.NamesIn(kFolder), std::vector<std::string>{"1.msg"});
  EXPECT_EQ(files_.Bytes(PathOf("1.msg")), MessageBytes(SampleHeader(), "old\r"));
}

TEST_F(NewMessage, DestroyKeepsASavedMessageAndDropsAnUnsavedOne) {
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  base_->CreateMessage();
  base_->WriteLine("kept");
  ASSERT_EQ(base_->SaveMessage(), 0);
  base_->Destroy();
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"1.msg"});

  auto other = MsgBase::Init(clock_, files_);
  other->SetFolder(FolderText());
  other->CreateMessage();
  other->WriteLine("dropped");
  EXPECT_EQ(FolderNames().size(), 2u);
  other->Destroy();
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"1.msg"});
}

TEST_F(NewMessage, OpeningAnotherMessageDiscardsTheUnsavedOne) {
  Write("1.msg", "old\r");
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  base_->CreateMessage();
  base_->WriteLine("dropped");
  base_->CreateMessage();
  base_->WriteLine("dropped too");
  base_->SeekNumber(1);
  base_->OpenMessage();
  EXPECT_FALSE(Work().NewOpen);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"1.msg"});
}

TEST_F(KludgeWriting, AddressSettersWriteKludgesOnlyInMode2) {
  struct Case {
    std::uint8_t mode;
    std::string text;
  };
  const Case cases[] = {
      {kWriteKludges, "\x01TOPT 5\r\x01INTL 2:240/100 1:105/42\r"},
      {0, ""},
      {1, ""},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder_.Path());
    fs::create_directory(folder_.Path());
    ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
    base_->CreateMessage();
    base_->SetKludgeMode(c.mode);
    base_->SetDestAddress(Address(2, 240, 100, 5));
    base_->SetOrigAddress(Address(1, 105, 42));
    ASSERT_EQ(base_->SaveMessage(), 0);
    const std::string bytes = ReadFile(folder_ / "1.msg");
    EXPECT_EQ(bytes.substr(190), c.text + std::string(1, '\0')) << int{c.mode};
    const MsgHeader header = DecodeHeader(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(header.DestNet, 240);
    EXPECT_EQ(header.DestNode, 100);
    EXPECT_EQ(header.OrigNet, 105);
    EXPECT_EQ(header.OrigNode, 42);
  }
}

TEST_F(KludgeWriting, ReplyKludgeStartsOnANewLine) {
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  base_->CreateMessage();
  base_->SetDestAddress(Address(2, 240, 100, 5));
  base_->WriteReplyKludge(0);
  EXPECT_EQ(base_->GetTextPosition(), 190);
  base_->WriteReplyKludge(4779);
  base_->WriteText("unended");
  base_->WriteReplyKludge(-1);
  ASSERT_EQ(base_->SaveMessage(), 0);
  const char expected[] = "\x01REPLY: 2:240/100.5 000012ab\runended\r\x01REPLY: 2:240/100.5 ffffffff\r";
  EXPECT_EQ(ReadFile(folder_ / "1.msg").substr(190), std::string(expected, sizeof expected));
}

TEST_F(HeaderSetters, WriteInPlaceAndReadBackAtOnce) {
  MsgHeader header = SampleHeader();
  header.Attributes = 0xFFFF & ~0x0002;
  Write("1.msg", "text\r", header);
  Open(1);
  const std::string before = ReadFile(folder_ / "1.msg");
  base_->SetFromName(std::string(40, 'F'));
  EXPECT_EQ(base_->GetFromName(), std::string(35, 'F'));
  base_->SetToName("Al");
  EXPECT_EQ(base_->GetToName(), "Al");
  base_->SetSubject(std::string(80, 'S'));
  EXPECT_EQ(base_->GetSubject(), std::string(71, 'S'));
  base_->SetCrash(true);
  EXPECT_TRUE(base_->IsCrash());
  base_->SetCrash(false);
  EXPECT_FALSE(base_->IsCrash());
  base_->CloseMessage();
  const std::string after = ReadFile(folder_ / "1.msg");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 36), std::string(35, 'F') + '\0');
  EXPECT_EQ(after.substr(36, 3), std::string("Al\0", 3));
  EXPECT_EQ(after.substr(39, 33), before.substr(39, 33));  // the old name's rest stays
  EXPECT_EQ(after.substr(72, 72), std::string(71, 'S') + '\0');
  EXPECT_EQ(after.substr(144), before.substr(144));  // attribute bytes restored exactly
}

TEST_F(HeaderSetters, EveryAttributeSetterChangesOnlyItsBit) {
  using Setter = void (MsgBase::*)(bool);
  const std::pair<Setter, std::uint16_t> setters[] = {
      {&MsgBase::SetPrivate, 0x0001},        {&MsgBase::SetCrash, 0x0002},
      {&MsgBase::SetReceived, 0x0004},       {&MsgBase::SetSent, 0x0008},
      {&MsgBase::SetFileAttach, 0x0010},     {&MsgBase::SetKillSent, 0x0080},
      {&MsgBase::SetLocal, 0x0100},          {&MsgBase::SetFileRequest, 0x0800},
      {&MsgBase::SetReceiptRequest, 0x1000}, {&MsgBase::SetIsReceipt, 0x2000},
      {&MsgBase::SetAuditRequest, 0x4000},
  };
  for (const auto& [setter, bit] : setters) {
    for (const std::uint16_t start : {std::uint16_t{0}, std::uint16_t{0xFFFF}}) {
      MsgHeader header = SampleHeader();
      header.Attributes = start;
      Write("1.msg", "", header);
      Open(1);
      (base_.get()->*setter)(start == 0);
      base_->CloseMessage();
      const std::string bytes = ReadFile(folder_ / "1.msg");
      const auto attributes = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[186]) |
                                                         static_cast<std::uint8_t>(bytes[187]) << 8);
      EXPECT_EQ(attributes, start ^ bit) << std::hex << bit;
    }
  }
}

TEST_F(HeaderSetters, DateAndTimeTextsComposeTheHeaderDate) {
  struct Case {
    std::string date;
    std::string time;
    std::string header;  // the 20 bytes at offset 144
  };
  const Case cases[] = {
      {"09-06-89", "19:30", std::string("06 Sep 89  19:30:00\0", 20)},
      {"12-31-99", "23:59", std::string("31 Dec 99  23:59:00\0", 20)},
      {"13-01-05", "7:05", std::string("01 ??? 05  7:05:00\0\0", 20)},
  };
  for (const Case& c : cases) {
    Write("1.msg", "", MsgHeader{});
    Open(1);
    base_->SetDateText(c.date);
    base_->SetTimeText(c.time);
    EXPECT_EQ(base_->GetDateText(), c.date);
    EXPECT_EQ(base_->GetTimeText(), c.time.substr(0, 5));
    base_->CloseMessage();
    EXPECT_EQ(ReadFile(folder_ / "1.msg").substr(144, 20), c.header) << c.date << ' ' << c.time;
  }
}

TEST_F(HeaderSetters, WithoutAnOpenMessageNothingIsWritten) {
  Write("1.msg", "text\r");
  ASSERT_EQ(base_->OpenFolder(), MsgOutcome::Ok);
  const std::string before = ReadFile(folder_ / "1.msg");
  base_->SetFromName("X");
  base_->SetCrash(true);
  base_->WriteLine("Y");
  EXPECT_EQ(base_->GetFromName(), "");
  EXPECT_FALSE(base_->IsCrash());
  EXPECT_EQ(base_->SaveMessage(), support::kIoFileNotOpen);
  EXPECT_EQ(ReadFile(folder_ / "1.msg"), before);
  EXPECT_EQ(base_->CountMessages(), 1);
}

TEST_F(SavingExisting, CutsTheTextWhereReadingStoppedAndRenewsTheStamps) {
  MsgHeader header = SampleHeader();
  header.DateWritten = 0x11111111;
  header.DateSaved = 0x22222222;
  header.Attributes = 0x0183;
  const std::string text = "\x01MSGID: 2:240/100.5 12ab\rDescription line\r--- Termail\r * Origin: far away\rSEEN-BY: 1/1\r";
  Write("5.msg", text, header);
  Open(5);
  std::string line;
  do {
    base_->ReadLine(line, 79);
  } while (!base_->AtEndOfText() && line.rfind("---", 0) != 0);
  ASSERT_EQ(line, "--- Termail");
  base_->SetToName("Allfix");
  base_->SetFromName("Hans Meier");
  base_->SetSubject("/srv/files/new.zip");
  EXPECT_EQ(base_->SaveMessage(), 0);
  base_->Destroy();

  const std::string bytes = ReadFile(folder_ / "5.msg");
  const std::string before = MessageBytes(header, text);
  ASSERT_EQ(bytes.size(), before.size());
  const std::size_t cut = 190 + std::string("\x01MSGID: 2:240/100.5 12ab\rDescription line\r--- Termail\r").size();
  EXPECT_EQ(bytes[cut], '\0');
  EXPECT_EQ(bytes.substr(cut + 1), before.substr(cut + 1));
  EXPECT_EQ(bytes.substr(190, cut - 190), before.substr(190, cut - 190));
  EXPECT_EQ(StampOf(bytes, 176), kSep6th1989At1930);
  EXPECT_EQ(StampOf(bytes, 180), support::PackDosDateTime(clock_.Now()));
  EXPECT_EQ(bytes.substr(0, 72), before.substr(0, 72));  // the same names written again
  const std::string subject("/srv/files/new.zip\0", 19);
  EXPECT_EQ(bytes.substr(72, 19), subject);
  EXPECT_EQ(bytes.substr(72 + 19, 176 - 72 - 19), before.substr(72 + 19, 176 - 72 - 19));
  EXPECT_EQ(bytes.substr(184, 6), before.substr(184, 6));
  EXPECT_FALSE(fs::exists(folder_ / "6.msg"));
}

// A tosser scans the folder while the message is open and sets its Sent
// bit; a reader links a reply and counts a reading; a mailer changes what
// follows the tear line. The save writes only its own bytes (names,
// subject, stamps and the NUL where reading stopped), so each of those
// changes is as the other program left it.
TEST_F(SavingExisting, KeepsEveryByteAnotherProgramChangedWhileItWasOpen) {
  const std::string tearLine = "--- Termail\r";
  const struct {
    const char* what;
    std::string before;  // text before the tear line
  } cases[] = {
      {"short text", "Description line\r"},
      {"tear line beyond the first window", std::string(6000, 'x') + "\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MsgHeader header = SampleHeader();
    header.Attributes = 0x0101;
    const std::string text = "\x01MSGID: 2:240/100.5 12ab\r" + c.before + tearLine + " * Origin: far away\r";
    Write("5.msg", text, header);
    Open(5);
    std::string line;
    do {
      base_->ReadLine(line, 79);
    } while (!base_->AtEndOfText() && line.rfind("---", 0) != 0);
    ASSERT_EQ(line, "--- Termail");

    std::string changed = ReadFile(folder_ / "5.msg");
    const std::size_t cut = 190 + text.find(" * Origin");
    changed[186] = 0x09;                 // Sent set: 0101h -> 0109h
    changed[184] = 0x07;                 // ReplyTo 7
    changed[188] = 0x09;                 // NextReply 9
    changed[164] = 0x02;                 // TimesRead 2
    changed[cut + 3] = 'F';              // a byte after the cut
    ASSERT_TRUE(WriteFile(folder_ / "5.msg", changed));

    base_->SetToName("Allfix");
    base_->SetFromName("Klaus");
    base_->SetSubject("/srv/files/new.zip");
    EXPECT_EQ(base_->SaveMessage(), 0);
    base_->Destroy();
    base_ = MsgBase::Init(clock_, files_);
    base_->SetFolder(FolderText());

    std::string expected = changed;
    expected.replace(0, 6, std::string("Klaus\0", 6));
    expected.replace(36, 7, std::string("Allfix\0", 7));
    expected.replace(72, 19, std::string("/srv/files/new.zip\0", 19));
    const std::uint32_t saved = support::PackDosDateTime(clock_.Now());
    for (int i = 0; i < 4; ++i) {
      expected[176 + i] = static_cast<char>(kSep6th1989At1930 >> (8 * i));
      expected[180 + i] = static_cast<char>(saved >> (8 * i));
    }
    expected[cut] = '\0';
    EXPECT_EQ(ReadFile(folder_ / "5.msg"), expected);
  }
}

}  // namespace
}  // namespace morvak::msgbase::testing

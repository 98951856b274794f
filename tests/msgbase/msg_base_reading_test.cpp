#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "msgbase/msg_base_fixture.h"

namespace morvak::msgbase::testing {
namespace {

using Lines = std::vector<std::string>;

// These empty classes give each group of tests its own suite name on the same fixture.
class OpenMessage : public MsgBaseTest {};
class ReadLine : public MsgBaseTest {};
class ReadingText : public MsgBaseTest {};
class BadMessageFiles : public MsgBaseTest {};

TEST_F(OpenMessage, ReadsHeaderFieldsAndCompletesAddressesFromKludges) {
  Write("7.msg", "\x01INTL 2:240/100 1:105/42\r\x01" "FMPT 5\r\x01MSGID: 1:105/42.5 abcd\rHello\r");
  Open(7);
  EXPECT_EQ(Work().OpenError, MsgOutcome::Ok);
  EXPECT_EQ(base_->GetFromName(), "Hans Meier");
  EXPECT_EQ(base_->GetToName(), "Allfix");
  EXPECT_EQ(base_->GetSubject(), "/home/fido/files/NODELIST.Z23");
  EXPECT_EQ(Dest(), Address(2, 240, 100, 0));
  EXPECT_EQ(Orig(), Address(1, 105, 42, 5));
  EXPECT_EQ(base_->GetMsgIdSerial(), 43981);
}

TEST_F(OpenMessage, WithoutKludgesGivesDefaultZoneAndHeaderNetsAndNodes) {
  Write("1.msg", "Hello\r");
  Open(1);
  EXPECT_EQ(Dest(), Address(1, 240, 100));
  EXPECT_EQ(Orig(), Address(1, 105, 42));
  EXPECT_EQ(base_->GetMsgIdSerial(), 0);
  // The new default zone reaches the addresses when the message is opened again, since they are
  // worked out during opening.
  base_->SetDefaultZone(3);
  base_->OpenMessage();
  EXPECT_EQ(Dest(), Address(3, 240, 100));
  EXPECT_EQ(Orig(), Address(3, 105, 42));
}

TEST_F(OpenMessage, KludgeCasesThroughTheWholeFile) {
  struct Case {
    std::string text;
    support::NetAddress orig;
    std::int32_t serial;
  };
  // The address and the serial are judged separately: a serial of nine digits or with "xz" in it
  // gives 0, yet the origin address is still taken. With "@fidonet" attached, the node does not
  // convert and stays the header's 42.
  const Case cases[] = {
      {"\x01MSGID: 2:240/100.5 12ab\r", Address(2, 240, 100, 5), 4779},
      {"\x01MSGID: 2:240/100@fidonet 12ab\r", Address(2, 240, 42, 0), 4779},
      {"\x01MSGID: 2:240/100.5 123456789\r", Address(2, 240, 100, 5), 0},
      {"\x01MSGID: 2:240/100.5 12xz\r", Address(2, 240, 100, 5), 0},
      {"text before \x01MSGID: 2:240/100.5 1\rmore\r", Address(2, 240, 100, 5), 1},
      {"\x01MSGID: 2:1/1 1\r\x01MSGID: 3:2/2 2\r", Address(3, 2, 2, 0), 2},
      {"body\r\x01MSGID: 2:1/1 1\0\x01MSGID: 3:2/2 2\r", Address(2, 1, 1, 0), 1},
  };
  for (const Case& c : cases) {
    Write("1.msg", c.text);
    Open(1);
    EXPECT_EQ(Orig(), c.orig) << c.text;
    EXPECT_EQ(base_->GetMsgIdSerial(), c.serial) << c.text;
  }
}

TEST_F(OpenMessage, ControlByteInsideALineStartsAKludgeThere) {
  Write("1.msg", "abc \x01INTL 3:1/2 4:5/6\rnext\r");
  Open(1);
  EXPECT_EQ(Dest(), Address(3, 1, 2));
  EXPECT_EQ(Orig(), Address(4, 5, 6));
  // The control line counts for the addresses although it starts inside a line, but reading
  // returns the line unchanged with its control byte.
  EXPECT_EQ(ReadAllLines(79), (Lines{"abc \x01INTL 3:1/2 4:5/6", "next"}));
}

TEST_F(OpenMessage, TurnsEveryHeaderDateLayoutIntoDateAndTime) {
  struct Case {
    std::string header;
    std::string date;
    std::string time;
  };
  // The fallback date equals the sample date, so only the impossible minute in "19:76" tells a
  // fallback from a recognised text.
  const Case cases[] = {
      {"06 Sep 89  19:30:00", "09-06-89", "19:30"},
      {"06 Sep 89 19:30", "09-06-89", "19:30"},
      {"Wed  6 Sep 89 19:30", "09-06-89", "19:30"},
      {"06-09-1989 19:30", "09-06-89", "19:30"},
      {"1989-09-06 19:30:00", "09-06-89", "19:76"},  // not recognised: the fallback
      {"", "00-00-00", "00000"},
  };
  for (const Case& c : cases) {
    MsgHeader header = SampleHeader();
    header.DateTimeText = c.header;
    Write("1.msg", "x\r", header);
    Open(1);
    EXPECT_EQ(base_->GetDateText(), c.date) << c.header;
    EXPECT_EQ(base_->GetTimeText(), c.time) << c.header;
  }
}

TEST_F(OpenMessage, FindsTheFileOfANumberInAnyLetterCase) {
  for (const std::string name : {"7.msg", "7.MSG", "7.Msg"}) {
    std::filesystem::remove_all(folder_.Path());
    std::filesystem::create_directory(folder_.Path());
    Write(name, "text\r");
    Open(7);
    EXPECT_EQ(Work().OpenError, MsgOutcome::Ok) << name;
    EXPECT_TRUE(Work().MsgOpen) << name;
    EXPECT_EQ(ReadAllLines(79), Lines{"text"}) << name;
  }
}

// Entries named like the message in lower or upper case that are no
// message file must not hide the one that is.
TEST_F(OpenMessage, EntriesInTheWayOfTheUsualNamesLeaveTheMessageFound) {
  enum class Kind { kFile, kDirectory, kDanglingLink };
  const struct {
    const char* what;
    std::vector<std::pair<std::string, Kind>> entries;
  } cases[] = {
      {"directory 7.msg", {{"7.msg", Kind::kDirectory}, {"7.MSG", Kind::kFile}}},
      {"directories 7.msg and 7.MSG",
       {{"7.msg", Kind::kDirectory}, {"7.MSG", Kind::kDirectory}, {"7.Msg", Kind::kFile}}},
      {"dangling link 7.msg", {{"7.msg", Kind::kDanglingLink}, {"7.mSg", Kind::kFile}}},
      {"dangling link 7.MSG", {{"7.MSG", Kind::kDanglingLink}, {"7.msG", Kind::kFile}}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(folder_.Path());
    std::filesystem::create_directory(folder_.Path());
    for (const auto& [name, kind] : c.entries) {
      if (kind == Kind::kFile) {
        Write(name, "text\r");
      } else if (kind == Kind::kDirectory) {
        std::filesystem::create_directory(folder_ / name);
      } else {
        std::filesystem::create_symlink(folder_ / "nowhere", folder_ / name);
      }
    }
    Open(7);
    EXPECT_EQ(Work().OpenError, MsgOutcome::Ok) << c.what;
    EXPECT_EQ(ReadAllLines(79), Lines{"text"}) << c.what;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "nowhere")) << c.what;
  }
}

TEST_F(OpenMessage, MissingNumberRecords200AndGivesAnEmptyText) {
  Write("1.msg", "\x01MSGID: 2:240/100.5 12ab\rHello\r");
  Open(1);
  base_->SetLocator(5);
  base_->OpenMessage();
  EXPECT_EQ(Work().OpenError, MsgOutcome::MessageMissing);
  EXPECT_FALSE(Work().MsgOpen);
  EXPECT_EQ(base_->GetFromName(), "");
  EXPECT_EQ(base_->GetCost(), 0);
  EXPECT_EQ(Dest(), Address(1, 0, 0));
  EXPECT_EQ(base_->GetMsgIdSerial(), 0);
  EXPECT_EQ(base_->GetDateText(), "09-06-89");  // kept from message 1
  EXPECT_FALSE(base_->AtEndOfText());
  std::string line = "old";
  base_->ReadLine(line, 79);
  EXPECT_EQ(line, "");
  EXPECT_TRUE(base_->AtEndOfText());
}

// A file that another user keeps to himself: every open is refused.
class OpenMessageInMemory : public MsgBaseInMemoryTest {};

TEST_F(OpenMessageInMemory, UnopenableFileRecords1000) {
  Write("1.msg", "Hello\r");
  files_.Inject(test::FileFault::Fail(test::FileOperation::Open, support::kIoAccessDenied)
                    .Always()
                    .On(PathOf("1.msg")));
  Open(1);
  EXPECT_EQ(Work().OpenError, MsgOutcome::OpenFailed);
  EXPECT_FALSE(Work().MsgOpen);
  EXPECT_EQ(ReadAllLines(79), Lines{});
}

TEST_F(OpenMessage, HeaderAttributesAreTestedBitByBit) {
  struct Case {
    std::uint16_t bits;
    bool (MsgBase::*test)();
  };
  const Case cases[] = {
      {0x0001, &MsgBase::IsPrivate},        {0x0002, &MsgBase::IsCrash},
      {0x0004, &MsgBase::IsReceived},       {0x0008, &MsgBase::IsSent},
      {0x0010, &MsgBase::IsFileAttach},     {0x0080, &MsgBase::IsKillSent},
      {0x0100, &MsgBase::IsLocal},          {0x0800, &MsgBase::IsFileRequest},
      {0x1000, &MsgBase::IsReceiptRequest}, {0x2000, &MsgBase::IsReceipt},
      {0x4000, &MsgBase::IsAuditRequest},
  };
  for (const Case& c : cases) {
    // Each bit is tried alone and then with all the other bits set. The first round catches a
    // getter that misses its bit, the second one that reacts to a different bit.
    for (const bool others : {false, true}) {
      MsgHeader header = SampleHeader();
      // The complement is computed as an int, so it is masked and cast back to the 16 bits of the
      // field.
      header.Attributes = others ? static_cast<std::uint16_t>(0xFFFF & ~c.bits) : c.bits;
      Write("1.msg", "", header);
      Open(1);
      EXPECT_EQ((base_.get()->*c.test)(), !others) << std::hex << header.Attributes;
    }
  }
}

TEST_F(OpenMessage, GettersReadNumbersWidenedWithoutSign) {
  MsgHeader header = SampleHeader();
  // As signed 16-bit numbers these would come out as -1 and 40000 as -25536, so the values expose
  // a wrong widening.
  header.Cost = 65535;
  header.ReplyTo = 65535;
  header.NextReply = 40000;
  Write("1.msg", "", header);
  Open(1);
  EXPECT_EQ(base_->GetCost(), 65535);
  EXPECT_EQ(base_->GetReplyTo(), 65535);
  EXPECT_EQ(base_->GetNextReply(), 40000);
}

TEST_F(ReadLine, WrapsAtTheLastBlankBeforeTheLimit) {
  struct Case {
    std::string text;
    std::uint16_t maxLength;
    Lines lines;
  };
  // With limit 8 the reader collects "Hello bi", goes back to the last blank and returns "Hello ".
  // With limit 5, "abcde" has no blank and is cut hard, and the blank that then begins the next
  // line is dropped. Line feeds and 8D bytes vanish from the line, and limits above 254 act as
  // 254.
  const Case cases[] = {
      {"Hello big world\r", 10, {"Hello big ", "world"}},
      {"Hello big world\r", 8, {"Hello ", "big ", "world"}},
      {"abcde fgh\r", 5, {"abcde", "fgh"}},
      {"abcdefgh\r", 5, {"abcde", "fgh"}},
      {"a\r\nb\r", 79, {"a", "b"}},
      {"ab\x8D" "cd\r", 79, {"abcd"}},
      {"a\r\rb\r", 79, {"a", "", "b"}},
      {"  indented\r", 79, {"  indented"}},
      {"last line without CR", 79, {"last line without CR"}},
      {std::string(300, 'x') + "\r", 300, {std::string(254, 'x'), std::string(46, 'x')}},
      {std::string(300, 'x') + "\r", 254, {std::string(254, 'x'), std::string(46, 'x')}},
  };
  for (const Case& c : cases) {
    Write("1.msg", c.text);
    Open(1);
    EXPECT_EQ(ReadAllLines(c.maxLength), c.lines) << c.text << " / " << c.maxLength;
  }
}

TEST_F(ReadLine, TellsWhetherTheLineEndedByACarriageReturn) {
  Write("1.msg", "Hello big world\rend");
  Open(1);
  std::string line;
  base_->ReadLine(line, 10);
  EXPECT_TRUE(base_->LastLineWrapped());
  base_->ReadLine(line, 10);
  EXPECT_EQ(line, "world");
  EXPECT_FALSE(base_->LastLineWrapped());
  base_->ReadLine(line, 10);
  EXPECT_EQ(line, "end");
  // The last line ends with the text and not with a carriage return, so it counts as wrapped as
  // well.
  EXPECT_TRUE(base_->LastLineWrapped());
}

TEST_F(ReadLine, NeverDeliversBytesAfterTheTextsNul) {
  // An older, longer text left behind the terminator, and in the same window.
  const char text[] = "first\rlast without CR\0old text\rof an older\r\x01MSGID: 9:9/9 99\r";
  // The size minus one keeps the NUL inside the text and leaves out only the one that closes the
  // literal.
  Write("1.msg", std::string(text, sizeof text - 1));
  Open(1);
  EXPECT_EQ(ReadAllLines(79), (Lines{"first", "last without CR"}));
  EXPECT_EQ(Work().TextEnd, 190 + 21);
  EXPECT_EQ(base_->GetMsgIdSerial(), 0);
}

TEST_F(ReadLine, LinesLongerThanTheWindowEndAtTheWindow) {
  const std::string word(600, 'w');
  Write("1.msg", word + "\r");
  Open(1);
  // Without a blank the word can only be cut hard, into 254, 254 and 92 characters. Joining the
  // pieces shows that no byte is lost or read twice at a cut.
  const Lines lines = ReadAllLines(254);
  std::string joined;
  for (const std::string& line : lines) {
    joined += line;
  }
  EXPECT_EQ(joined, word);
}

// The line reader as a plain byte-by-byte walk over the text, the model the
// reader's faster scanning must agree with.
struct ModelReader {
  std::string text;  // the bytes from offset 190 up to the text's end
  // Counts from the start of the text, so the matching file offset is 190 higher.
  std::size_t position = 0;
  bool wrapped = false;
  bool atEnd = false;

  std::string ReadLine(std::size_t maxLength) {
    // A limit of 0 becomes 1, so a call always consumes at least one byte and a reading loop moves
    // on.
    const std::size_t limit = std::clamp<std::size_t>(maxLength, 1, 254);
    // Keeps how the previous line ended, because the flag itself is set for the new line at once
    // and cleared only by a carriage return.
    bool wasWrapped = wrapped;
    wrapped = true;
    if (position >= text.size()) {
      atEnd = true;
      return "";
    }
    // The window counts raw bytes, including those left out of the line. In a long run of 8D bytes
    // a call therefore returns an empty line before the end, so callers must ask for the end flag
    // and not test for an empty line.
    const std::size_t windowEnd = std::min(text.size(), position + 255);
    std::string line;
    std::size_t breakLength = 0;
    std::size_t breakPosition = 0;
    std::size_t at = position;
    // Stops as soon as the line is full, without looking at the next byte. For "abcde" and a
    // carriage return with limit 5, the return is left over and gives an empty line on the next
    // call.
    while (at < windowEnd && line.size() < limit) {
      const char byte = text[at++];
      if (byte == '\r') {
        wrapped = false;
        position = at;
        return line;
      }
      if (byte == '\n' || byte == '\x8D' || byte == '\0') {
        continue;
      }
      // Drops the blank at which the previous line was broken. The flag is cleared at once, so any
      // further blanks are kept as indentation.
      if (byte == ' ' && line.empty() && wasWrapped) {
        wasWrapped = false;
        continue;
      }
      line.push_back(byte);
      if (byte == ' ') {
        // The break lies behind the blank, so the blank stays at the end of the returned line.
        breakLength = line.size();
        breakPosition = at;
      }
    }
    // Text that runs to the end of the window is returned whole, even if it contains a blank.
    // Going back to a blank is only for lines that reached the limit.
    if (at == windowEnd || breakLength == 0) {
      position = at;
      return line;
    }
    // Moves back to just behind the blank, so the start of the broken word is read again as the
    // next line.
    position = breakPosition;
    return line.substr(0, breakLength);
  }
};

TEST_F(ReadLine, AgreesWithTheByteByByteModelOnRandomTexts) {
  // The fixed seed gives the same texts on every run, so a reported round and call can be
  // repeated.
  std::mt19937 random(99);
  // Blanks and carriage returns appear twice to make wraps and short lines frequent. The closing
  // NUL is excluded when a character is drawn.
  const char alphabet[] = "abc  \r\r\n\x8D\x01xyz-";
  for (int round = 0; round < 300; ++round) {
    std::string text(static_cast<std::size_t>(random() % 1500), ' ');
    for (char& c : text) {
      c = alphabet[random() % (sizeof alphabet - 1)];
    }
    const auto maxLength = static_cast<std::uint16_t>(std::vector<int>{1, 5, 10, 79, 254, 300}[random() % 6]);
    Write("1.msg", text);
    Open(1);
    ModelReader model{text.substr(0, text.find('\0'))};
    std::string line;
    // The bound is generous: a text has fewer than 1500 bytes, and each call before the end
    // consumes at least one.
    for (int call = 0; call < 3000 && !model.atEnd; ++call) {
      base_->ReadLine(line, maxLength);
      const std::string expected = model.ReadLine(maxLength);
      ASSERT_EQ(line, expected) << "round " << round << " call " << call;
      // The position is compared only while text remains; at the end the left side is compared
      // with itself.
      ASSERT_EQ(base_->GetTextPosition(), model.atEnd ? base_->GetTextPosition() : 190 + static_cast<std::int32_t>(model.position));
      ASSERT_EQ(base_->LastLineWrapped(), model.wrapped);
      ASSERT_EQ(base_->AtEndOfText(), model.atEnd);
    }
  }
}

// Long runs of ordinary bytes with a rare control between them: the line
// scan takes many bytes at a time, so controls must be found at every
// offset within such a run and right before and after the limit.
TEST_F(ReadLine, AgreesWithTheModelWhenControlsAreRare) {
  std::mt19937 random(7);
  const char controls[] = "\r\r\r\n\x8D\x01";
  for (int round = 0; round < 200; ++round) {
    std::string text(static_cast<std::size_t>(random() % 2500), 'a');
    for (char& c : text) {
      const auto draw = random() % 100;
      // Out of 100 draws, 3 give a control byte, 12 a blank and the rest a letter, which leaves
      // long stretches without a control.
      c = draw < 3 ? controls[random() % (sizeof controls - 1)] : draw < 15 ? ' ' : static_cast<char>('a' + draw % 26);
    }
    // The limits lie just below, at and just above 16 and 32, so that a line ends on either side
    // of such block sizes.
    const auto maxLength = static_cast<std::uint16_t>(std::vector<int>{15, 16, 17, 31, 32, 33, 79, 254}[random() % 8]);
    Write("1.msg", text);
    Open(1);
    ModelReader model{text};
    std::string line;
    for (int call = 0; call < 3000 && !model.atEnd; ++call) {
      base_->ReadLine(line, maxLength);
      const std::string expected = model.ReadLine(maxLength);
      ASSERT_EQ(line, expected) << "round " << round << " call " << call;
      if (!model.atEnd) {
        ASSERT_EQ(base_->GetTextPosition(), 190 + static_cast<std::int32_t>(model.position));
      }
      ASSERT_EQ(base_->LastLineWrapped(), model.wrapped) << "round " << round << " call " << call;
      ASSERT_EQ(base_->AtEndOfText(), model.atEnd);
    }
  }
}

TEST_F(ReadingText, ReadTextLineSkipsKludgeLines) {
  // The empty line between "Second" and "Third" is text and must be returned, while the control
  // line at the end leads straight to the end of the text.
  Write("1.msg", "\x01MSGID: 1:1/1 1\r\x01PID: x\rFirst\r\x01Via y\rSecond\r\rThird\r\x01" "END\r");
  Open(1);
  std::string line;
  const Lines expected = {"First", "Second", "", "Third"};
  for (const std::string& want : expected) {
    base_->ReadTextLine(line, 79);
    EXPECT_EQ(line, want);
  }
  base_->ReadTextLine(line, 79);
  EXPECT_EQ(line, "");
  EXPECT_TRUE(base_->AtEndOfText());
}

TEST_F(ReadingText, RewindStartsTheTextAgain) {
  Write("1.msg", "one\rtwo\r");
  Open(1);
  EXPECT_EQ(ReadAllLines(79), (Lines{"one", "two"}));
  EXPECT_TRUE(base_->AtEndOfText());
  base_->RewindText();
  EXPECT_FALSE(base_->AtEndOfText());
  EXPECT_EQ(base_->GetTextPosition(), 190);
  EXPECT_EQ(ReadAllLines(79), (Lines{"one", "two"}));
}

TEST_F(ReadingText, ReadCharStopsAtTheEnd) {
  Write("1.msg", std::string("ab\0c", 4));
  Open(1);
  EXPECT_EQ(base_->ReadChar(), 'a');
  EXPECT_EQ(base_->ReadChar(), 'b');
  EXPECT_FALSE(base_->AtEndOfText());
  // Reading at the NUL returns a NUL and raises the end flag, but the position stays at 192 and
  // does not step over it.
  EXPECT_EQ(base_->ReadChar(), '\0');
  EXPECT_TRUE(base_->AtEndOfText());
  EXPECT_EQ(base_->GetTextPosition(), 192);
}

TEST_F(ReadingText, SkipLineStartStepsOverLineFeedThenControlByte) {
  struct Case {
    std::string text;
    std::int32_t after;
  };
  // At most one line feed and then one control byte are skipped, in that order. With "\x01\nx"
  // only the control byte goes, because the line feed comes after it.
  const Case cases[] = {{"\n\x01x", 192}, {"\x01x", 191}, {"\nx", 191}, {"\x01\nx", 191}, {"x", 190}};
  for (const Case& c : cases) {
    Write("1.msg", c.text);
    Open(1);
    base_->SkipLineStart();
    EXPECT_EQ(base_->GetTextPosition(), c.after);
  }
}

TEST_F(ReadingText, TextPositionCanBeMovedFreely) {
  Write("1.msg", "one\rtwo\r");
  Open(1);
  // Offset 194 is 190 plus the four bytes of "one" and its carriage return.
  base_->SetTextPosition(194);
  EXPECT_EQ(ReadAllLines(79), Lines{"two"});
}

TEST_F(BadMessageFiles, NameWithoutNulReadsAs35Characters) {
  // No header field contains a terminator, so each must stop at its own length and not run into
  // the next field.
  std::string bytes(kHeaderSize, 'N');
  bytes += "text\r";
  WriteFile(folder_ / "1.msg", bytes);
  Open(1);
  EXPECT_EQ(base_->GetFromName(), std::string(35, 'N'));
  EXPECT_EQ(base_->GetToName(), std::string(35, 'N'));
  EXPECT_EQ(base_->GetSubject(), std::string(71, 'N'));
  EXPECT_EQ(base_->GetDateText(), "09-06-89");  // "NNNNN..." is no date layout
  EXPECT_EQ(ReadAllLines(79), Lines{"text"});
}

TEST_F(BadMessageFiles, TextWithoutNulEndsAtTheEndOfTheFile) {
  Write("1.msg", "one\rtwo");
  Open(1);
  EXPECT_EQ(Work().TextEnd, 190 + 7);
  EXPECT_EQ(ReadAllLines(79), (Lines{"one", "two"}));
}

TEST_F(BadMessageFiles, FileShorterThanTheHeaderHasAnEmptyText) {
  WriteFile(folder_ / "1.msg", std::string("Short\0Name", 10));
  Open(1);
  EXPECT_EQ(Work().OpenError, MsgOutcome::Ok);
  EXPECT_EQ(base_->GetFromName(), "Short");
  EXPECT_EQ(base_->GetToName(), "");
  EXPECT_EQ(Dest(), Address(1, 0, 0));
  EXPECT_EQ(ReadAllLines(79), Lines{});
}

TEST_F(BadMessageFiles, OddContentNeverHangsTheReader) {
  std::mt19937 random(1234);
  std::vector<std::string> texts = {
      std::string(5000, '\x01'),
      std::string(1 << 20, 'x'),
      std::string(3000, ' '),
      std::string(4000, '\n') + "end",
      std::string(600, '\x8D'),
  };
  for (int i = 0; i < 20; ++i) {
    std::string text(static_cast<std::size_t>(random() % 9000), '\0');
    for (char& c : text) {
      // About one byte in eight comes from the characters the reader and the address parser treat
      // specially, the rest are arbitrary and may include a NUL that ends the text early.
      c = static_cast<char>(random() % 8 == 0 ? "\x01\r\n \x8D:./"[random() % 8] : random());
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    for (const std::uint16_t maxLength : {0, 1, 79, 254}) {
      Write("1.msg", text);
      Open(1);
      // One call per byte is the most a text can need, so a reader that stops advancing exceeds
      // this limit and fails the test.
      const Lines lines = ReadAllLines(maxLength, text.size() + 10);
      EXPECT_TRUE(base_->AtEndOfText());
      for (const std::string& line : lines) {
        // A limit of 0 still allows lines of one character.
        EXPECT_LE(line.size(), std::max<std::size_t>(maxLength, 1));
      }
    }
  }
}

TEST_F(BadMessageFiles, NulBytesInTheHeaderAreHarmless) {
  std::string bytes(kHeaderSize, '\0');
  // An empty header does not keep the control lines in the text from being applied.
  bytes += "\x01MSGID: 2:2/2 5\rtext\r";
  WriteFile(folder_ / "1.msg", bytes);
  Open(1);
  EXPECT_EQ(base_->GetFromName(), "");
  EXPECT_EQ(base_->GetDateText(), "00-00-00");
  EXPECT_EQ(base_->GetMsgIdSerial(), 5);
  EXPECT_EQ(ReadAllLines(79), (Lines{"\x01MSGID: 2:2/2 5", "text"}));
}

TEST_F(BadMessageFiles, FileShortenedAfterOpeningEndsTheReadingLoop) {
  std::string text;
  for (int i = 0; i < 300; ++i) {
    text += "line " + std::to_string(i) + " of a long message\r";
  }
  Write("1.msg", text);
  Open(1);
  // Leaves 110 bytes of a text that was about 8000 bytes long when it was opened, so the text end
  // found on opening now lies beyond the file.
  std::filesystem::resize_file(folder_ / "1.msg", 300);
  const Lines lines = ReadAllLines(79, text.size());
  EXPECT_TRUE(base_->AtEndOfText());
  // Only an upper bound is checked, as the exact number of lines delivered after the cut is not
  // part of the promise.
  EXPECT_LT(lines.size(), 300u);
}

}  // namespace
}  // namespace morvak::msgbase::testing

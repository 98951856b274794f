#include "driver/hatch_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "driver/acting_backend.h"
#include "driver/netmail_folder.h"
#include "driver/run_texts.h"
#include "support/clock.h"
#include "support/file_system_posix.h"
#include "support/cp437.h"
#include "support/interval_timer.h"
#include "tui/console_text.h"
#include "tui/key_codes.h"
#include "tui/toolkit.h"

namespace morvak::driver {
namespace {

namespace fs = std::filesystem;
using fixtures::Netmail;
using tui::kKeyEnter;
using tui::kKeyEsc;

std::string Utf8(std::string_view cp437) { return support::Cp437ToUtf8(cp437); }

// A netmail folder, an outbound, a file to hatch and MORVAK.CFG in a fresh
// directory, and a run of the driver on a scripted headless terminal.
class HatchRunTest : public ::testing::Test {
 protected:
  HatchRunTest() : clock_(support::LocalDateTime{2024, 3, 17, 14, 25, 36, 42}) {
    fs::create_directories(Netmails());
    fs::create_directories(Outbound());
    file_ = dir_.Write("NODEDIFF.A12", "Nodediff der Woche 12\r\n");
    WriteConfig(Netmails().string(), Outbound().string(), true);
  }

  fs::path Netmails() const { return dir_.Path() / "netmail"; }
  fs::path Outbound() const { return dir_.Path() / "outbound"; }
  std::string ConfigPath() const { return (dir_.Path() / "MORVAK.CFG").string(); }

  void WriteConfig(const std::string& netmail, const std::string& outbound, bool withBoss) {
    dir_.Write("MORVAK.CFG", "NETMAIL " + netmail + "\r\nOUTBOUND " + outbound + "\r\n" +
                                 (withBoss ? "[BOSS]\r\nNAME Hans Muster\r\nADRESSE 2:240/100\r\n"
                                             "PASSWORT GEHEIM\r\nFILEAREA NODEDIFF\r\n"
                                           : ""));
  }

  // Netmails 1 to count with serials 1a2b3c01...; the hatch netmail is
  // `hatch` and names the file to send.
  void WriteNetmails(int count, int hatch) {
    for (int number = 1; number <= count; ++number) {
      Netmail mail;
      char serial[9];
      std::snprintf(serial, sizeof serial, "%08x", 0x1a2b3c00 + number);
      mail.Serial = serial;
      mail.Subject = number == hatch ? file_ : "Netmail " + std::to_string(number);
      fixtures::WriteNetmail(Netmails(), number, mail);
    }
  }

  std::string Exported(const std::string& serial) {
    return dir_.Write("exported.txt", "Von: Klaus\r\n\x01MSGID: 2:240/5.7 " + serial + "\r\nText\r\n");
  }

  int Run(std::optional<std::string> exported) {
    tui::Toolkit toolkit(backend_, timer_);
    toolkit.SetDelay([](unsigned) {});  // no box animation in tests
    HatchRun run(toolkit, clock_, files_, RunArguments{ConfigPath(), std::move(exported)});
    const int code = run.Run();
    form_ = run.Form();
    return code;
  }

  std::string Console() const { return tui::ConsoleTextToUtf8(backend_.ConsoleTranscript()); }
  std::vector<fs::path> OutboundFiles() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(Outbound())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }
  // Records the row of the text cursor when the script reaches this point.
  void NoteCursorRow() {
    backend_.Do([this] { cursorRows_.push_back(backend_.Shown().Cursor().Row); });
  }

  test::TempDir dir_;
  std::string file_;
  support::FixedClock clock_;
  support::PosixFileSystem files_;
  support::ManualTimer timer_;
  fixtures::ActingBackend backend_;
  tic::HatchForm form_;
  std::vector<int> cursorRows_;
};

std::string BannerText() {
  std::string text;
  for (auto line : kBanner) text += Utf8(line) + "\n";
  return text;
}

TEST_F(HatchRunTest, WithAnArgumentOnlyTheBannerIsWritten) {
  WriteNetmails(3, 2);
  backend_.Key(kKeyEsc);
  EXPECT_EQ(Run(Exported("1a2b3c02")), kExitDone);
  EXPECT_EQ(Console(), BannerText());
}

TEST_F(HatchRunTest, WithoutAnArgumentTheUsageFollowsAndTheNumberIsAsked) {
  WriteNetmails(9, 7);
  backend_.Key(tui::CtrlKey('Y')).Type("7").Key(kKeyEnter).Key(kKeyEsc);
  EXPECT_EQ(Run(std::nullopt), kExitDone);
  std::string expected = BannerText();
  for (auto line : kUsage) expected += Utf8(line) + "\n";
  EXPECT_EQ(Console(), expected);
  EXPECT_TRUE(backend_.EverShown("Kann Mail nicht auswerten."));
  EXPECT_TRUE(backend_.EverShown("Bitte die Nummer des MSG-Files eingeben (1..9) :"));
  EXPECT_EQ(form_.FileName, file_);
}

TEST_F(HatchRunTest, CancelledPromptEndsWithoutTouchingAnything) {
  WriteNetmails(3, 2);
  const std::string before = fixtures::ReadBytes(Netmails() / "2.MSG");
  backend_.Key(kKeyEsc);
  EXPECT_EQ(Run(std::nullopt), kExitDone);
  EXPECT_FALSE(backend_.EverShown("┌ MORVAK v1.0 "));
  EXPECT_EQ(fixtures::ReadBytes(Netmails() / "2.MSG"), before);
  EXPECT_TRUE(OutboundFiles().empty());
}

struct FatalCase {
  const char* name;
  void (*Prepare)(HatchRunTest&);
  bool withSerial;
  const char* typed;  // into the number prompt
  std::string text;   // UTF-8, @ for the test directory
};

class FatalEnd : public HatchRunTest, public ::testing::WithParamInterface<FatalCase> {
 public:
  using HatchRunTest::WriteConfig;
  using HatchRunTest::WriteNetmails;
  using HatchRunTest::dir_;
};

TEST_P(FatalEnd, ShowsItsTextAndWaitsForAKey) {
  const FatalCase& c = GetParam();
  c.Prepare(*this);
  if (*c.typed != '\0') backend_.Key(tui::CtrlKey('Y')).Type(c.typed).Key(kKeyEnter);
  backend_.Key('x').Key('y');  // the second key is still waiting: it is dropped
  std::string text = c.text;
  if (const auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, dir_.Path().string());
  EXPECT_EQ(Run(c.withSerial ? std::optional(Exported("1a2b3c02")) : std::nullopt), kExitFatal);
  const std::string console = Console();
  EXPECT_TRUE(console.ends_with(text + "\n\nBeliebige Taste drücken...\n")) << console;
  EXPECT_TRUE(backend_.IsInputEnded());
  EXPECT_TRUE(OutboundFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, FatalEnd,
    ::testing::Values(
        FatalCase{"MissingFolder",
                  [](HatchRunTest& t) {
                    static_cast<FatalEnd&>(t).WriteConfig((static_cast<FatalEnd&>(t).dir_.Path() / "fehlt").string(),
                                                          "/tmp", true);
                  },
                  true, "", "Kann Netmailverzeichnis \"@/fehlt\" nicht finden"},
        FatalCase{"EmptyFolderWithoutSerial", [](HatchRunTest&) {}, false, "", "Kann keine Netmails finden"},
        FatalCase{"NumberOfNoMessage",
                  [](HatchRunTest& t) {
                    static_cast<FatalEnd&>(t).WriteNetmails(3, 2);
                    fs::rename(static_cast<FatalEnd&>(t).dir_.Path() / "netmail" / "3.MSG",
                               static_cast<FatalEnd&>(t).dir_.Path() / "netmail" / "9.MSG");
                  },
                  false, "5", "Kann 5.MSG nicht finden"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HatchRunTest, MissingConfigurationIsReportedAndTheRunGoesOn) {
  fs::remove(ConfigPath());
  backend_.Key(kKeyEsc);
  EXPECT_EQ(Run(Exported("1a2b3c02")), kExitDone);
  EXPECT_EQ(Console(), BannerText() + "Kann " + ConfigPath() + " nicht öffnen\n");
  EXPECT_TRUE(backend_.EverShown("┌ MORVAK v1.0 "));
}

TEST_F(HatchRunTest, EnterHatchesTheNetmailTheSerialNames) {
  WriteNetmails(20, 12);
  const std::string other = fixtures::ReadBytes(Netmails() / "11.MSG");
  backend_.Key(kKeyEnter);
  EXPECT_EQ(Run(Exported("1a2b3c0c")), kExitDone);
  EXPECT_FALSE(backend_.EverShown("Kann Mail nicht auswerten."));

  const std::string mail = fixtures::ReadBytes(Netmails() / "12.MSG");
  EXPECT_EQ(fixtures::HeaderField(mail, 36, 36), "Hans Muster");
  EXPECT_EQ(fixtures::HeaderField(mail, 72, 72), file_);
  EXPECT_EQ(fixtures::StoredText(mail).substr(fixtures::StoredText(mail).rfind('\r', fixtures::StoredText(mail).size() - 2)),
            "\r--- Termail\r");
  EXPECT_EQ(fixtures::ReadBytes(Netmails() / "11.MSG"), other);

  const auto files = OutboundFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].filename(), "00F00064.CLO");
  EXPECT_EQ(files[1].filename(), "MO71CC95.TIC");
  EXPECT_EQ(fixtures::ReadBytes(files[0]), "^" + files[1].string() + "\r\n");
  const std::string tic = fixtures::ReadBytes(files[1]);
  EXPECT_NE(tic.find("Area NODEDIFF\r\n"), std::string::npos);
  EXPECT_NE(tic.find("Desc Hallo Hans,\r\nLDesc Hallo Hans,\r\nLDesc die Datei ist neu.\r\n"), std::string::npos);
  EXPECT_NE(tic.find("Pw GEHEIM\r\n"), std::string::npos);
  EXPECT_EQ(Console().find("GEHEIM"), std::string::npos);
  // The end clears the screen.
  EXPECT_EQ(backend_.Shown().Text(), std::string(25, '\n'));
}

TEST_F(HatchRunTest, EscapeInTheEntryScreenWritesNothing) {
  WriteNetmails(3, 2);
  const std::string before = fixtures::ReadBytes(Netmails() / "2.MSG");
  backend_.Key(tui::kKeyTab).Key(kKeyEsc);
  EXPECT_EQ(Run(Exported("1a2b3c02")), kExitDone);
  EXPECT_EQ(fixtures::ReadBytes(Netmails() / "2.MSG"), before);
  EXPECT_TRUE(OutboundFiles().empty());
}

TEST_F(HatchRunTest, MouseCursorIsADiamondInTheLastColourPair) {
  WriteNetmails(3, 2);
  std::vector<tui::Cell> corner;
  backend_.Do([&] { corner.push_back(backend_.Shown().At(1, 1)); });
  backend_.Key(kKeyEsc);
  EXPECT_EQ(Run(Exported("1a2b3c02")), kExitDone);
  EXPECT_EQ(corner, (std::vector<tui::Cell>{{0x04, 0x4F}}));

  fixtures::ActingBackend noMouse({.Mouse = false});
  noMouse.Do([&] { corner.push_back(noMouse.Shown().At(1, 1)); });
  tui::Toolkit toolkit(noMouse, timer_);
  HatchRun run(toolkit, clock_, files_, RunArguments{ConfigPath(), Exported("1a2b3c02")});
  EXPECT_EQ(run.Run(), kExitDone);
  EXPECT_EQ(corner.back(), (tui::Cell{0xB0, 0x07}));
}

TEST_F(HatchRunTest, WithoutAMatchingNetmailOnlyEscapeLeaves) {
  WriteNetmails(3, 2);
  NoteCursorRow();
  backend_.Key(kKeyEnter).Key(kKeyEnter);  // refused file name, box closed
  NoteCursorRow();
  backend_.Type(file_).Key(kKeyEnter).Key(kKeyEnter);
  NoteCursorRow();
  backend_.Type("Hans").Key(kKeyEnter).Key(kKeyEnter);
  NoteCursorRow();
  backend_.Key(kKeyEnter).Key(kKeyEnter);
  NoteCursorRow();
  backend_.Key(kKeyEsc);
  EXPECT_EQ(Run(Exported("00000999")), kExitDone);
  const std::vector<std::string> boxes = {
      "Kann  nicht finden !", "Es muss eine Empfängername angegeben werden !",
      "Es muss eine Zieladresse angegeben werden !"};
  EXPECT_EQ(backend_.Appearances(boxes),
            (std::vector<std::string>{boxes[0], boxes[1], boxes[2], boxes[2]}));
  // File name, file name, recipient, file area (the address is read-only), file area.
  EXPECT_EQ(cursorRows_, (std::vector<int>{6, 6, 12, 14, 14}));
  EXPECT_TRUE(OutboundFiles().empty());
}

TEST_F(HatchRunTest, EmptyRequiredFieldsAreReportedInOrderOnTheirFields) {
  WriteConfig(Netmails().string(), Outbound().string(), false);
  Netmail mail;
  mail.Subject = file_;
  mail.Serial = "1a2b3c02";
  mail.Text = "--- Termail\r";  // nothing to import: the description stays editable
  fixtures::WriteNetmail(Netmails(), 2, mail);
  const tui::KeyCode clear = tui::CtrlKey('Y');
  backend_.Key(tui::kKeyTab).Key(tui::kKeyTab).Key(clear).Key(kKeyEnter).Key(kKeyEnter);
  NoteCursorRow();
  backend_.Type("Neuer Nodediff").Key(kKeyEnter).Key(kKeyEnter);
  NoteCursorRow();
  backend_.Type("NODEDIFF").Key(kKeyEnter).Key(kKeyEnter);
  NoteCursorRow();
  backend_.Type("pw").Key(kKeyEnter);
  EXPECT_EQ(Run(Exported("1a2b3c02")), kExitDone);
  const std::vector<std::string> boxes = {"Es muss eine Beschreibung angegeben werden !",
                                          "Es muss eine FileArea angegeben werden !",
                                          "Es muss ein TIC-Passwort angegeben werden !"};
  EXPECT_EQ(backend_.Appearances(boxes), boxes);
  EXPECT_EQ(cursorRows_, (std::vector<int>{10, 14, 18}));
  const auto files = OutboundFiles();
  ASSERT_EQ(files.size(), 2u);
  const std::string tic = fixtures::ReadBytes(files[1]);
  EXPECT_NE(tic.find("Area NODEDIFF\r\n"), std::string::npos);
  EXPECT_NE(tic.find("Pw pw\r\n"), std::string::npos);
}

TEST_F(HatchRunTest, AfterAFailedHatchTheNetmailIsRewrittenWithTheCorrectedValues) {
  WriteNetmails(3, 2);
  const std::string second = dir_.Write("NODEDIFF.A13", "Nodediff der Woche 13\r\n");
  backend_.Do([this] { fs::remove(Outbound()); });
  backend_.Key(kKeyEnter).Key(kKeyEnter);  // the TIC file cannot be made; box closed
  NoteCursorRow();
  backend_.Do([this] { fs::create_directory(Outbound()); });
  backend_.Key(tui::CtrlKey('Y')).Type(second).Key(kKeyEnter);
  EXPECT_EQ(Run(Exported("1a2b3c02")), kExitDone);
  // The error box wraps the long text after "nicht".
  EXPECT_TRUE(backend_.EverShown("Kann " + Outbound().string() + "/MO71CC95.TIC nicht"));
  EXPECT_TRUE(backend_.EverShown("│  erstellen !"));
  EXPECT_EQ(cursorRows_, (std::vector<int>{6}));
  const std::string mail = fixtures::ReadBytes(Netmails() / "2.MSG");
  EXPECT_EQ(fixtures::HeaderField(mail, 72, 72), second);
  EXPECT_TRUE(fixtures::StoredText(mail).ends_with("die Datei ist neu.\r--- Termail\r"));
  const auto files = OutboundFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(fixtures::ReadBytes(files[1]).find("File NODEDIFF.A13\r\n"), std::string::npos);
  EXPECT_EQ(fixtures::ReadBytes(files[0]), "^" + files[1].string() + "\r\n");
}

TEST_F(HatchRunTest, WithoutATerminalTheScreensCannotOpen) {
  WriteNetmails(3, 2);
  fixtures::ActingBackend none({.Columns = 0, .Rows = 0, .Colors = false, .Mouse = false});
  {
    tui::Toolkit toolkit(none, timer_);
    HatchRun run(toolkit, clock_, files_, RunArguments{ConfigPath(), Exported("1a2b3c02")});
    EXPECT_EQ(run.Run(), kExitFatal);
  }
  EXPECT_TRUE(tui::ConsoleTextToUtf8(none.ConsoleTranscript())
                  .ends_with("Error initializing entry screen: 8100\n\nBeliebige Taste drücken...\n"));
  fixtures::ActingBackend none2({.Columns = 0, .Rows = 0, .Colors = false, .Mouse = false});
  tui::Toolkit toolkit(none2, timer_);
  HatchRun run(toolkit, clock_, files_, RunArguments{ConfigPath(), std::nullopt});
  EXPECT_EQ(run.Run(), kExitDone);
  EXPECT_TRUE(OutboundFiles().empty());
}

}  // namespace
}  // namespace morvak::driver

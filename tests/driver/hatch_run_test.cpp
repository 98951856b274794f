#include "driver/hatch_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/scripted_backend.h"
#include "testing/temp_dir.h"
#include "testing/netmail_builder.h"
#include "driver/run_texts.h"
#include "support/clock.h"
#include "support/file_system_posix.h"
#include "support/cp437.h"
#include "support/interval_timer.h"
#include "support/text_helpers.h"
#include "tui/screen/console_text.h"
#include "tui/screen/key_codes.h"
#include "tui/views/toolkit.h"

namespace morvak::driver {
namespace {

namespace fs = std::filesystem;
using test::Netmail;
using tui::kKeyEnter;
using tui::kKeyEsc;

std::string Utf8(std::string_view cp437) { return support::Cp437ToUtf8(cp437); }

// A netmail folder, an outbound, a file to hatch and MORVAK.CFG in a fresh
// directory, and a run of the driver on a scripted headless terminal.
class HatchRunTest : public ::testing::Test {
 protected:
  // The clock stands still, so whatever a run derives from the time is the same in each test and
  // file names can be compared literally. The file to hatch is written first because its full
  // path, which Write returns, becomes the subject of the hatch netmail.
  HatchRunTest() : clock_(support::LocalDateTime{2024, 3, 17, 14, 25, 36, 42}) {
    fs::create_directories(Netmails());
    fs::create_directories(Outbound());
    file_ = dir_.Write("NODEDIFF.A12", "Nodediff der Woche 12\r\n");
    WriteConfig(Netmails().string(), Outbound().string(), true);
  }

  fs::path Netmails() const { return dir_.Path() / "netmail"; }
  fs::path Outbound() const { return dir_.Path() / "outbound"; }
  std::string ConfigPath() const { return (dir_.Path() / "MORVAK.CFG").string(); }

  // Without withBoss the [BOSS] section is missing altogether, so the configuration supplies no
  // name, address, password or file area. Each call replaces the whole file, so it has to come
  // before Run.
  void WriteConfig(const std::string& netmail, const std::string& outbound, bool withBoss) {
    dir_.Write("MORVAK.CFG", "NETMAIL " + netmail + "\r\nOUTBOUND " + outbound + "\r\n" +
                                 (withBoss ? "[BOSS]\r\nNAME Hans Muster\r\nADRESSE 2:240/100\r\n"
                                             "PASSWORT GEHEIM\r\nFILEAREA NODEDIFF\r\n"
                                           : ""));
  }

  // Netmails 1 to count with serials 1a2b3c01...; the hatch netmail is
  // `hatch` and names the file to send.
  void WriteNetmails(int count, int hatch) {
    // The serial is the base plus the number in hexadecimal, so message 12 carries 1a2b3c0c, not
    // 1a2b3c12. Eight digits and the terminating zero fill the nine bytes of the buffer exactly.
    for (int number = 1; number <= count; ++number) {
      Netmail mail;
      char serial[9];
      std::snprintf(serial, sizeof serial, "%08x", 0x1a2b3c00 + number);
      mail.Serial = serial;
      mail.Subject = number == hatch ? file_ : "Netmail " + std::to_string(number);
      test::WriteNetmail(Netmails(), number, mail);
    }
  }

  // An exported text whose MSGID line names `origin` and `serial`; an
  // origin that is no address leaves the serial alone to pick the netmail.
  std::string Exported(const std::string& serial, const std::string& origin = "2:240/5.7") {
    return dir_.Write("exported.txt", "Von: Klaus\r\n\x01MSGID: " + origin + " " + serial + "\r\nText\r\n");
  }

  // Uses the fixture's clock, timer and backend, so the backend's script must already be queued.
  // Tests that need another backend or a running timer build their own toolkit and run instead.
  int Run(std::optional<std::string> exported) {
    tui::Toolkit toolkit(backend_, timer_);
    toolkit.SetDelay([](unsigned) {});  // no box animation in tests
    HatchRun run(toolkit, clock_, files_, RunArguments{ConfigPath(), std::move(exported)});
    const int code = run.Run();
    // Taken before the return, because the run is a local object and is gone afterwards.
    form_ = run.Form();
    return code;
  }

  std::string Console() const { return tui::ConsoleTextToUtf8(backend_.ConsoleTranscript()); }
  std::vector<fs::path> OutboundFiles() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(Outbound())) files.push_back(entry.path());
    // A directory iterator promises no order. Sorted, the flow file comes before the TIC file,
    // since 00F00064.CLO starts with a digit and MO71CC95.TIC with a letter; tests rely on this
    // when they use files[0] and files[1].
    std::sort(files.begin(), files.end());
    return files;
  }
  // Records the row of the text cursor when the script reaches this point.
  void NoteCursorRow() {
    // The rows match the layout of the entry screen: 6 is the file name, 10 the description, 12
    // the recipient, 14 the file area and 18 the password. A recorded row thus tells which field
    // the cursor went back to.
    backend_.Do([this] { cursorRows_.push_back(backend_.Cursor().Row); });
  }

  test::TempDir dir_;
  std::string file_;
  support::FixedClock clock_;
  support::PosixFileSystem files_;
  support::ManualTimer timer_;
  // The screens are kept because tests ask after the run what was shown at some point, while the
  // run clears the screen at its end.
  test::ScriptedBackend backend_{{.KeepScreens = true}};
  tic::HatchForm form_;
  std::vector<int> cursorRows_;
};

std::string BannerText() {
  std::string text;
  for (auto line : kBanner) text += Utf8(line) + "\n";
  return text;
}

// The comparison is for equality, so a usage line or a message on the console would fail the test
// as well.
TEST_F(HatchRunTest, WithAnArgumentOnlyTheBannerIsWritten) {
  WriteNetmails(3, 2);
  backend_.Key(kKeyEsc);
  EXPECT_EQ(Run(Exported("1a2b3c02")), kExitDone);
  EXPECT_EQ(Console(), BannerText());
}

TEST_F(HatchRunTest, WithoutAnArgumentTheUsageFollowsAndTheNumberIsAsked) {
  WriteNetmails(9, 7);
  // Ctrl-Y empties the number field so that the typed 7 stands alone. The Enter accepts it, and
  // the Esc then leaves the entry screen, which has been filled from 7.MSG by that time.
  backend_.Key(tui::CtrlKey('Y')).Type("7").Key(kKeyEnter).Key(kKeyEsc);
  EXPECT_EQ(Run(std::nullopt), kExitDone);
  std::string expected = BannerText();
  for (auto line : kUsage) expected += Utf8(line) + "\n";
  EXPECT_EQ(Console(), expected);
  EXPECT_TRUE(backend_.EverShown("Kann Mail nicht auswerten."));
  EXPECT_TRUE(backend_.EverShown("Bitte die Nummer des MSG-Files eingeben (1..9) :"));
  EXPECT_EQ(form_.FileName, file_);
}

// 7.MSG is a link to a netmail outside the folder, one that names the file
// to hatch: it is no message, chosen by number or found by serial, and what
// it leads to is neither read nor written.
class LinkedMessageTest : public HatchRunTest {
 protected:
  // The netmail behind the link is complete and would be hatchable: it has the serial that message
  // 7 would have and names an existing file. If the run followed the link, nothing else would stop
  // it, so a refusal can come from nothing but the link itself. The bytes are read back once the
  // file stands, as the reference for the check at the end.
  LinkedMessageTest() {
    WriteNetmails(9, 2);
    fs::remove(Netmails() / "7.MSG");
    Netmail mail;
    mail.Serial = "1a2b3c07";
    mail.Subject = file_;
    test::WriteFile(Outside(), test::NetmailBytes(mail));
    fs::create_symlink(Outside(), Netmails() / "7.MSG");
    before_ = test::ReadFile(Outside());
  }
  // Runs after each test body, while the temporary directory still exists, because the members of
  // the base class are destroyed later. Each test of this fixture thus gets the three checks
  // without repeating them.
  ~LinkedMessageTest() override {
    EXPECT_EQ(test::ReadFile(Outside()), before_);
    EXPECT_TRUE(fs::is_symlink(Netmails() / "7.MSG"));
    EXPECT_TRUE(OutboundFiles().empty());
  }
  fs::path Outside() const { return dir_.Path() / "outside.msg"; }

  std::string before_;
};

TEST_F(LinkedMessageTest, IsNoMessageToChooseByNumber) {
  // The x answers the wait for a key that follows a fatal message.
  backend_.Key(tui::CtrlKey('Y')).Type("7").Key(kKeyEnter).Key('x');
  EXPECT_EQ(Run(std::nullopt), kExitFatal);
  EXPECT_NE(Console().find("Kann 7.MSG nicht finden"), std::string::npos) << Console();
}

TEST_F(LinkedMessageTest, IsNoMessageTheSerialFinds) {
  backend_.Key(kKeyEnter).Key(kKeyEnter).Key(kKeyEsc);
  EXPECT_EQ(Run(Exported("1a2b3c07", "-")), kExitDone);
  EXPECT_TRUE(backend_.EverShown("Kann  nicht finden !"));  // the empty file name field
  EXPECT_EQ(form_.FileName, "");
  EXPECT_EQ(form_.SenderName, "");
}

// Esc is given at the number prompt, so the entry screen must never appear; its title in the frame
// serves as the sign that it did.
TEST_F(HatchRunTest, CancelledPromptEndsWithoutTouchingAnything) {
  WriteNetmails(3, 2);
  const std::string before = test::ReadFile(Netmails() / "2.MSG");
  backend_.Key(kKeyEsc);
  EXPECT_EQ(Run(std::nullopt), kExitDone);
  EXPECT_FALSE(backend_.EverShown("┌ MORVAK v1.0 "));
  EXPECT_EQ(test::ReadFile(Netmails() / "2.MSG"), before);
  EXPECT_TRUE(OutboundFiles().empty());
}

// One way for a run to end fatally. An empty `typed` means that no number is entered, either
// because a serial is given or because the run ends before it asks.
struct FatalCase {
  const char* name;
  // A plain function pointer, which a lambda without captures converts to. It takes the base
  // fixture because FatalEnd is declared further down and itself needs this struct; the lambdas
  // cast back, which holds since each test object here is a FatalEnd.
  void (*Prepare)(HatchRunTest&);
  bool withSerial;
  const char* typed;  // into the number prompt
  std::string text;   // UTF-8, @ for the test directory
};

// The using-declarations make protected members of the fixture public, since the preparing lambdas
// stand outside the class and could not reach them otherwise.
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
  // The directory's name differs from run to run, so the table writes @ for it: "@/fehlt" becomes
  // the scratch directory followed by /fehlt.
  if (const auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, dir_.Path().string());
  EXPECT_EQ(Run(c.withSerial ? std::optional(Exported("1a2b3c02")) : std::nullopt), kExitFatal);
  const std::string console = Console();
  EXPECT_TRUE(console.ends_with(text + "\n\nBeliebige Taste drücken...\n")) << console;
  // The whole script has been taken, including the y that no wait asked for.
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
                    // Leaves messages 1, 2 and 9, so 5 lies between existing numbers and still
                    // names no file.
                    fs::rename(static_cast<FatalEnd&>(t).dir_.Path() / "netmail" / "3.MSG",
                               static_cast<FatalEnd&>(t).dir_.Path() / "netmail" / "9.MSG");
                  },
                  false, "5", "Kann 5.MSG nicht finden"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HatchRunTest, MissingConfigurationIsReportedAndTheRunGoesOn) {
  fs::remove(ConfigPath());
  backend_.Key(kKeyEsc);
  EXPECT_EQ(Run(Exported("1a2b3c02", "-")), kExitDone);
  EXPECT_EQ(Console(), BannerText() + "Kann " + ConfigPath() + " nicht öffnen\n");
  EXPECT_TRUE(backend_.EverShown("┌ MORVAK v1.0 "));
}

// The full successful path: the serial 1a2b3c0c selects message 12, whose 12 is 0c in hexadecimal,
// and one Enter confirms the values taken from netmail and configuration. Neighbour 11 is compared
// as well, to show that no other message is rewritten.
TEST_F(HatchRunTest, EnterHatchesTheNetmailTheSerialNames) {
  WriteNetmails(20, 12);
  const std::string other = test::ReadFile(Netmails() / "11.MSG");
  backend_.Key(kKeyEnter);
  EXPECT_EQ(Run(Exported("1a2b3c0c")), kExitDone);
  EXPECT_FALSE(backend_.EverShown("Kann Mail nicht auswerten."));

  const std::string mail = test::ReadFile(Netmails() / "12.MSG");
  // The numbers are offset and length in the stored message header: the recipient is at 36 with 36
  // bytes, the subject at 72 with 72 bytes.
  EXPECT_EQ(test::HeaderField(mail, 36, 36), "Hans Muster");
  EXPECT_EQ(test::HeaderField(mail, 72, 72), file_);
  // The search starts at the last character but one, so it passes over the final return and finds
  // the one before the last line. What remains is that last line alone, which must be the tear
  // line.
  EXPECT_EQ(test::StoredText(mail).substr(test::StoredText(mail).rfind('\r', test::StoredText(mail).size() - 2)),
            "\r--- Termail\r");
  EXPECT_EQ(test::ReadFile(Netmails() / "11.MSG"), other);

  const auto files = OutboundFiles();
  ASSERT_EQ(files.size(), 2u);
  // The name is the recipient's net and node as four hexadecimal digits each: 240 is 00F0 and 100
  // is 0064, from the address 2:240/100.
  EXPECT_EQ(files[0].filename(), "00F00064.CLO");
  EXPECT_EQ(files[1].filename(), "MO71CC95.TIC");
  EXPECT_EQ(test::ReadFile(files[0]), "^" + files[1].string() + "\r\n");
  const std::string tic = test::ReadFile(files[1]);
  EXPECT_NE(tic.find("Area NODEDIFF\r\n"), std::string::npos);
  // The first line of the mail text appears twice, once as Desc and once as the first LDesc; the
  // later lines follow as LDesc only.
  EXPECT_NE(tic.find("Desc Hallo Hans,\r\nLDesc Hallo Hans,\r\nLDesc die Datei ist neu.\r\n"), std::string::npos);
  EXPECT_NE(tic.find("Pw GEHEIM\r\n"), std::string::npos);
  // The password belongs in the TIC file but must not be printed on the console.
  EXPECT_EQ(Console().find("GEHEIM"), std::string::npos);
  // The end clears the screen.
  EXPECT_EQ(backend_.Text(), std::string(25, '\n'));
}

TEST_F(HatchRunTest, EscapeInTheEntryScreenWritesNothing) {
  WriteNetmails(3, 2);
  const std::string before = test::ReadFile(Netmails() / "2.MSG");
  // Tab moves to the second field first, so that leaving is tried after the cursor has moved and
  // not just from the starting state.
  backend_.Key(tui::kKeyTab).Key(kKeyEsc);
  EXPECT_EQ(Run(Exported("1a2b3c02")), kExitDone);
  EXPECT_EQ(test::ReadFile(Netmails() / "2.MSG"), before);
  EXPECT_TRUE(OutboundFiles().empty());
}

TEST_F(HatchRunTest, MouseCursorIsADiamondInTheLastColorPair) {
  WriteNetmails(3, 2);
  std::vector<tui::Cell> corner;
  // Not drawn until the terminal has said where the pointer is.
  backend_.Do([&] { corner.push_back(backend_.At(1, 1)); });
  backend_.Mouse({tui::MouseAction::Move, 0, 1, 1});
  backend_.Do([&] { corner.push_back(backend_.At(1, 1)); });
  backend_.Key(kKeyEsc);
  EXPECT_EQ(Run(Exported("1a2b3c02")), kExitDone);
  // The first cell is the plain background, the second the pointer: character 04h, a diamond in
  // code page 437, in attribute 4Fh.
  EXPECT_EQ(corner, (std::vector<tui::Cell>{{0xB0, 0x07}, {0x04, 0x4F}}));

  test::ScriptedBackend noMouse({.Mouse = false, .KeepScreens = true});
  // The same movement on a terminal without a mouse must leave the background cell alone. No Esc
  // follows: the script simply runs out, and the run still ends with kExitDone.
  noMouse.Mouse({tui::MouseAction::Move, 0, 1, 1});
  noMouse.Do([&] { corner.push_back(noMouse.At(1, 1)); });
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
  EXPECT_EQ(Run(Exported("00000999", "-")), kExitDone);
  const std::vector<std::string> boxes = {
      "Kann  nicht finden !", "Es muss eine Empfängername angegeben werden !",
      "Es muss eine Zieladresse angegeben werden !"};
  EXPECT_EQ(backend_.Appearances(boxes),
            (std::vector<std::string>{boxes[0], boxes[1], boxes[2], boxes[2]}));
  // File name, file name, recipient, file area (the address is read-only), file area.
  EXPECT_EQ(cursorRows_, (std::vector<int>{6, 6, 12, 14, 14}));
  EXPECT_TRUE(OutboundFiles().empty());
}

// Checks that one confirmation reports one missing field and puts the cursor on it. Two Tabs reach
// the description, which Ctrl-Y empties; file area and password are empty because the
// configuration has no [BOSS] section. After each correction the next Enter gets as far as the
// following gap, and the last one hatches.
TEST_F(HatchRunTest, EmptyRequiredFieldsAreReportedInOrderOnTheirFields) {
  WriteConfig(Netmails().string(), Outbound().string(), false);
  Netmail mail;
  mail.Subject = file_;
  mail.Serial = "1a2b3c02";
  mail.Text = "--- Termail\r";  // nothing to import: the description stays editable
  test::WriteNetmail(Netmails(), 2, mail);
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
  // Equality with the list itself shows both the order and that each box came up once.
  EXPECT_EQ(backend_.Appearances(boxes), boxes);
  EXPECT_EQ(cursorRows_, (std::vector<int>{10, 14, 18}));
  const auto files = OutboundFiles();
  ASSERT_EQ(files.size(), 2u);
  const std::string tic = test::ReadFile(files[1]);
  EXPECT_NE(tic.find("Area NODEDIFF\r\n"), std::string::npos);
  EXPECT_NE(tic.find("Pw pw\r\n"), std::string::npos);
}

TEST_F(HatchRunTest, AfterAFailedHatchTheNetmailIsRewrittenWithTheCorrectedValues) {
  WriteNetmails(3, 2);
  const std::string second = dir_.Write("NODEDIFF.A13", "Nodediff der Woche 13\r\n");
  // Queued rather than done at once, so the run starts with its outbound in place and loses it
  // just before the confirmation. The directory is still empty then, which fs::remove requires.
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
  const std::string mail = test::ReadFile(Netmails() / "2.MSG");
  EXPECT_EQ(test::HeaderField(mail, 72, 72), second);
  // The netmail is written twice in this run. A second tear line, or a text line lost in the
  // second pass, would break this ending.
  EXPECT_TRUE(test::StoredText(mail).ends_with("die Datei ist neu.\r--- Termail\r"));
  const auto files = OutboundFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(test::ReadFile(files[1]).find("File NODEDIFF.A13\r\n"), std::string::npos);
  EXPECT_EQ(test::ReadFile(files[0]), "^" + files[1].string() + "\r\n");
}

// From the point 2:240/5.7 to 1:105/42: the outbound is zone 2's, so the
// flow file goes beside it into zone 1's; the TIC file stays in the outbound.
TEST_F(HatchRunTest, AHatchIntoAnotherZoneIsEnteredInThatZonesOutbound) {
  dir_.Write("MORVAK.CFG", "NETMAIL " + Netmails().string() + "\r\nOUTBOUND " + Outbound().string() +
                               "\r\n[BOSS]\r\nNAME Jim Doe\r\nADRESSE 1:105/42\r\nPASSWORT GEHEIM\r\n"
                               "FILEAREA NODEDIFF\r\n");
  Netmail mail;
  mail.ToName = "Jim";
  mail.DestNet = 105;
  mail.DestNode = 42;
  // INTL names the destination first and the origin second; FMPT adds point 7 to the origin,
  // giving 2:240/5.7. The literal is split before FMPT because F is a hexadecimal digit and would
  // otherwise be read as part of the escape \x01.
  mail.Kludges = "\x01INTL 1:105/42 2:240/5\r\x01" "FMPT 7\r";
  mail.Serial = "1a2b3c02";
  mail.Subject = file_;
  test::WriteNetmail(Netmails(), 2, mail);
  backend_.Key(kKeyEnter);
  EXPECT_EQ(Run(Exported("1a2b3c02")), kExitDone);
  EXPECT_EQ(form_.SenderAddress, "2:240/5.7");
  EXPECT_EQ(form_.RecipientAddress, "1:105/42");

  const auto files = OutboundFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename(), "MO71CC95.TIC");
  // The suffix is the zone as three hexadecimal digits. The fixture does not create this
  // directory, so the run has to, and the iteration below throws if it did not.
  const fs::path zoneOne = dir_.Path() / "outbound.001";
  std::vector<fs::path> zoneFiles;
  for (const auto& entry : fs::directory_iterator(zoneOne)) zoneFiles.push_back(entry.path().filename());
  // 105 is 0069 and 42 is 002A in hexadecimal. Comparing the whole list also shows that the TIC
  // file was not put here.
  EXPECT_EQ(zoneFiles, std::vector<fs::path>{"0069002A.CLO"});
  EXPECT_EQ(test::ReadFile(zoneOne / "0069002A.CLO"), "^" + files[0].string() + "\r\n");
  EXPECT_NE(test::ReadFile(files[0]).find("\r\nTo 1:105/42\r\n"), std::string::npos);
}

// The netmail was replaced between the first confirmation and the second
// (Termail renumbered the folder): the other netmail is not written to, and
// no TIC file is made for a netmail that does not name its file.
TEST_F(HatchRunTest, RepeatedConfirmationAfterTheNetmailWasReplacedWritesNothing) {
  WriteNetmails(3, 2);
  Netmail unrelated;
  unrelated.FromName = "Petra Probe";
  unrelated.Subject = "Treffen am Freitag";
  unrelated.Serial = "00000777";
  const std::string unrelatedBytes = test::NetmailBytes(unrelated);
  backend_.Do([this] { fs::remove(Outbound()); });
  backend_.Key(kKeyEnter).Key(kKeyEnter);  // the TIC file cannot be made; box closed
  // Works on local variables by reference, which is sound because the script is played inside Run
  // while they still exist. The outbound comes back in the same step, so the second confirmation
  // cannot fail for the earlier reason again.
  backend_.Do([&] {
    fs::create_directory(Outbound());
    test::WriteFile(Netmails() / "2.MSG", unrelatedBytes);
  });
  backend_.Key(kKeyEnter).Key(kKeyEnter);
  NoteCursorRow();
  backend_.Key(kKeyEsc);
  EXPECT_EQ(Run(Exported("1a2b3c02")), kExitDone);
  EXPECT_TRUE(backend_.EverShown("Kann 2.MSG nicht wiederfinden !"));
  EXPECT_EQ(cursorRows_, (std::vector<int>{6}));
  // The number 2 is taken by another netmail, so finding the file 2.MSG is not enough for the run
  // to write to it.
  EXPECT_EQ(test::ReadFile(Netmails() / "2.MSG"), unrelatedBytes);
  EXPECT_TRUE(OutboundFiles().empty());
}

// The subject holds 71 characters: a longer file name is refused on its
// field before anything is written; one of 71 is hatched and stored whole.
TEST_F(HatchRunTest, FileNameLongerThanTheSubjectIsRefusedOnItsField) {
  WriteNetmails(3, 2);
  const std::string netmail = test::ReadFile(Netmails() / "2.MSG");
  for (const std::size_t length : {72u, 71u}) {
    SCOPED_TRACE(length);
    // The name consists of directory, slash, filler and the four characters .a12. With a directory
    // path of 20 characters the prefix is 21, and a length of 72 needs 47 times n.
    const std::size_t prefix = dir_.Path().string().size() + 1;
    // The filler length is unsigned, so a path that is too long would wrap round to a huge count
    // instead of going negative.
    ASSERT_LT(prefix + 4, length) << "the scratch directory's path is too long";
    const std::string name = dir_.Write(std::string(length - prefix - 4, 'n') + ".a12", "Nodediff\r\n");
    ASSERT_EQ(name.size(), length);
    // Both passes start from the same netmail and an empty outbound; otherwise the second could
    // pass on what the first left behind.
    test::WriteFile(Netmails() / "2.MSG", netmail);
    for (const auto& entry : fs::directory_iterator(Outbound())) fs::remove(entry);
    const bool refused = length > 71;

    // A new backend for each pass, so that keys and recorded screens of the two do not mix.
    test::ScriptedBackend backend{{.KeepScreens = true}};
    std::vector<int> rows;
    backend.Key(tui::CtrlKey('Y')).Type(name).Key(kKeyEnter);
    if (refused) {
      backend.Key(kKeyEnter);
      backend.Do([&] { rows.push_back(backend.Cursor().Row); });
      backend.Key(kKeyEsc);
    }
    tui::Toolkit toolkit(backend, timer_);
    toolkit.SetDelay([](unsigned) {});
    HatchRun run(toolkit, clock_, files_, RunArguments{ConfigPath(), Exported("1a2b3c02")});
    EXPECT_EQ(run.Run(), kExitDone);

    const bool shown = backend.EverShown(Utf8("Der Dateiname darf höchstens 71 Zeichen lang sein !"_cp437));
    const std::string mail = test::ReadFile(Netmails() / "2.MSG");
    if (refused) {
      EXPECT_TRUE(shown);
      EXPECT_EQ(rows, (std::vector<int>{6}));
      EXPECT_EQ(mail, netmail);
      EXPECT_TRUE(OutboundFiles().empty());
    } else {
      EXPECT_FALSE(shown);
      EXPECT_EQ(test::HeaderField(mail, 72, 72), name);
      const auto files = OutboundFiles();
      ASSERT_EQ(files.size(), 2u);
      EXPECT_NE(test::ReadFile(files[1]).find("File " + support::UpperStr(fs::path(name).filename().string())),
                std::string::npos);
    }
  }
}

// One row fewer than the usual 25: prompt, entry screen and hatch must all still work, without the
// notice about a small terminal.
TEST_F(HatchRunTest, AtEightyByTwentyFourTheNumberIsAskedAndTheRunHatches) {
  WriteNetmails(9, 7);
  backend_.SetSize(80, 24);
  backend_.Key(tui::CtrlKey('Y')).Type("7").Key(kKeyEnter).Key(kKeyEnter);
  EXPECT_EQ(Run(std::nullopt), kExitDone);
  EXPECT_TRUE(backend_.EverShown("Bitte die Nummer des MSG-Files eingeben (1..9) :"));
  EXPECT_TRUE(backend_.EverShown("┌ MORVAK v1.0 "));
  EXPECT_EQ(backend_.PresentedRows(), 24);
  EXPECT_EQ(OutboundFiles().size(), 2u);
}

TEST_F(HatchRunTest, AFieldCheckFailingWhileTheTerminalIsTooSmallIsShownOnceItIsLargeEnough) {
  WriteNetmails(3, 2);
  const std::string missing = (dir_.Path() / "fehlt").string();
  backend_.Key(tui::CtrlKey('Y')).Type(missing);
  // The terminal shrinks; the Tab typed before it is read with the resize.
  backend_.Do([this] { backend_.SetSize(60, 20); });
  // Tab leaves the field with the wrong file name while the terminal is already too small. The
  // Enter and Esc that follow arrive at the notice and must have no effect. After the resize to
  // 80x25 the box appears, the next Enter closes it, and the corrected name is hatched.
  backend_.Key(tui::kKeyTab).Resize(60, 20).Key(kKeyEnter).Key(kKeyEsc).Resize(80, 25);
  backend_.Key(kKeyEnter).Key(tui::CtrlKey('Y')).Type(file_).Key(kKeyEnter);
  EXPECT_EQ(Run(Exported("1a2b3c02")), kExitDone);
  const std::string notice = "Terminal zu klein: 60x20 Zeichen";
  const std::string box = "Kann " + missing + " nicht finden !";
  EXPECT_EQ(backend_.Appearances({notice, box}), (std::vector<std::string>{notice, box}));
  for (const std::string& screen : backend_.Screens()) {
    EXPECT_FALSE(screen.find(notice) != std::string::npos && screen.find(box) != std::string::npos);
  }
  // The keys typed at the notice neither closed the box nor ended the run.
  const auto files = OutboundFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(test::ReadFile(files[1]).find("File NODEDIFF.A12\r\n"), std::string::npos);
  EXPECT_EQ(test::HeaderField(test::ReadFile(Netmails() / "2.MSG"), 72, 72), file_);
}

TEST_F(HatchRunTest, CtrlCAtTheNoticeEndsTheRunAsCtrlBreakDoes) {
  WriteNetmails(3, 2);
  const std::string before = test::ReadFile(Netmails() / "2.MSG");
  // At 70x20 the notice is up. The first Enter must not confirm the form behind it, kKeyCtrlBreak
  // ends the run, and the last Enter is there to stay unread.
  backend_.Resize(70, 20).Key(kKeyEnter).Key(tui::kKeyCtrlBreak).Key(kKeyEnter);
  EXPECT_EQ(Run(Exported("1a2b3c02")), kExitDone);
  EXPECT_EQ(test::ReadFile(Netmails() / "2.MSG"), before);
  EXPECT_TRUE(OutboundFiles().empty());
  EXPECT_FALSE(backend_.IsInputEnded());  // the run ended before the last key
}

TEST_F(HatchRunTest, EscInTheProgressBoxOfALongCrcCancelsTheHatchAndTheScreenComesBack) {
  WriteNetmails(3, 2);
  const std::string before = test::ReadFile(Netmails() / "2.MSG");
  // Overwrites the file under the same path. 4 << 20 is 4194304 bytes, so each of the 64 blocks
  // holds 65536, enough steps for the box to appear and for Esc to be noticed during the pass.
  dir_.Write("NODEDIFF.A12", std::string(4 << 20, 'x'));  // 64 blocks of the CRC pass
  backend_.Key(kKeyEnter).Key(kKeyEsc);  // confirm; Esc once the box shows
  backend_.Key(kKeyEnter);               // closes the message
  NoteCursorRow();
  backend_.Key(kKeyEsc);
  // A tenth of a second passes at every reading of the timer.
  support::ManualTimer clock(0, support::IntervalTimer::kCountsPerSecond / 10 + 1);
  tui::Toolkit toolkit(backend_, clock);
  toolkit.SetDelay([](unsigned) {});
  HatchRun run(toolkit, clock_, files_, RunArguments{ConfigPath(), Exported("1a2b3c02")});
  EXPECT_EQ(run.Run(), kExitDone);
  const std::string cancelled = "Lesen von " + file_ + " abgebrochen !";
  // The entry screen counts twice: before the progress box, and again when it is restored after
  // the message is closed.
  EXPECT_EQ(backend_.Appearances({"Lese NODEDIFF.A12", cancelled, "┌ MORVAK v1.0 "}),
            (std::vector<std::string>{"┌ MORVAK v1.0 ", "Lese NODEDIFF.A12", cancelled, "┌ MORVAK v1.0 "}));
  EXPECT_TRUE(backend_.EverShown("% gelesen"));
  EXPECT_EQ(cursorRows_, (std::vector<int>{6}));  // back on the file name
  EXPECT_TRUE(OutboundFiles().empty());
  // As after any failed hatch, the netmail has been rewritten: cut after its tear line.
  const std::string mail = test::ReadFile(Netmails() / "2.MSG");
  EXPECT_NE(mail, before);
  EXPECT_TRUE(test::StoredText(mail).ends_with("\r--- Termail\r"));
}

TEST_F(HatchRunTest, WithoutATerminalTheScreensCannotOpen) {
  WriteNetmails(3, 2);
  test::ScriptedBackend none({.Columns = 0, .Rows = 0, .Colors = false, .Mouse = false, .KeepScreens = true});
  {
    // The inner scope ends toolkit and run before the transcript is read.
    tui::Toolkit toolkit(none, timer_);
    HatchRun run(toolkit, clock_, files_, RunArguments{ConfigPath(), Exported("1a2b3c02")});
    EXPECT_EQ(run.Run(), kExitFatal);
  }
  EXPECT_TRUE(tui::ConsoleTextToUtf8(none.ConsoleTranscript())
                  .ends_with("Error initializing entry screen: 8100\n\nBeliebige Taste drücken...\n"));
  test::ScriptedBackend none2({.Columns = 0, .Rows = 0, .Colors = false, .Mouse = false, .KeepScreens = true});
  tui::Toolkit toolkit(none2, timer_);
  HatchRun run(toolkit, clock_, files_, RunArguments{ConfigPath(), std::nullopt});
  // Without a serial the number prompt comes first. That it cannot open counts as a cancelled
  // prompt, hence kExitDone, whereas the entry screen that cannot open is fatal above.
  EXPECT_EQ(run.Run(), kExitDone);
  EXPECT_TRUE(OutboundFiles().empty());
}

}  // namespace
}  // namespace morvak::driver

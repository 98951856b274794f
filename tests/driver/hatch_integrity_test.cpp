// Whole runs in which the netmail folder changes under the operator, holds
// another system's netmail with the same serial, or carries bytes a
// receiving terminal would act on: the netmail rewritten is the one the
// TIC file describes, the netmail taken is the operator's own, and no such
// byte reaches the TIC file.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "driver/hatch_run.h"
#include "msgbase/msg_header.h"
#include "support/clock.h"
#include "support/cp437.h"
#include "support/file_system_posix.h"
#include "support/interval_timer.h"
#include "support/text_breaks.h"
#include "testing/netmail_builder.h"
#include "testing/scripted_backend.h"
#include "testing/temp_dir.h"
#include "testing/tic_lines.h"
#include "tui/screen/key_codes.h"
#include "tui/views/toolkit.h"

namespace morvak::driver {
namespace {

namespace fs = std::filesystem;
using tui::kKeyEnter;
using tui::kKeyEsc;

using Files = std::map<std::string, std::string>;

// A netmail folder, an outbound, the file to send and MORVAK.CFG with the
// section of 2:240/100; a run of the driver on a scripted headless terminal.
class HatchIntegrity : public ::testing::Test {
 // Public: the tables change the folder through the fixture.
 public:
  HatchIntegrity() : clock_(support::LocalDateTime{2024, 3, 17, 14, 25, 36, 42}) {
    fs::create_directories(Netmails());
    fs::create_directories(Outbound());
    file_ = dir_.Write("NODEDIFF.A12", "Nodediff der Woche 12\r\n");
    mail_.Subject = file_;
    mail_.Serial = "1a2b3c02";
    WriteConfig("NODEDIFF", "GEHEIM");
  }

  fs::path Netmails() const { return dir_ / "netmail"; }
  fs::path Outbound() const { return dir_ / "outbound"; }
  fs::path Netmail(int number) const { return Netmails() / (std::to_string(number) + ".MSG"); }
  std::string TicPath() const { return (Outbound() / "MO71CC95.TIC").string(); }

  void WriteConfig(const std::string& fileArea, const std::string& password) const {
    dir_.Write("MORVAK.CFG", "NETMAIL " + Netmails().string() + "\r\nOUTBOUND " + Outbound().string() +
                                 "\r\n[BOSS]\r\nNAME Hans Muster\r\nADRESSE 2:240/100\r\nPASSWORT " + password +
                                 "\r\nFILEAREA " + fileArea + "\r\n");
  }

  // Every file of `folder` with its bytes.
  static Files FilesIn(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder)) {
      files[entry.path().filename().string()] = test::ReadFile(entry.path());
    }
    return files;
  }

  // Runs with the exported text's MSGID line `msgId` ("origin serial"), or
  // without an exported text; the form is kept for the test.
  int Run(test::ScriptedBackend& backend, std::optional<std::string> msgId) {
    std::optional<std::string> exported;
    if (msgId) exported = dir_.Write("exported.txt", "Von: Klaus\r\n\x01MSGID: " + *msgId + "\r\nText\r\n");
    tui::Toolkit toolkit(backend, timer_);
    toolkit.SetDelay([](unsigned) {});  // no box animation in tests
    HatchRun run(toolkit, clock_, files_, RunArguments{dir_.Join("MORVAK.CFG"), exported});
    const int code = run.Run();
    form_ = run.Form();
    return code;
  }

  // Picks netmail 2 in the number prompt.
  static void ChooseTwo(test::ScriptedBackend& backend) {
    backend.Key(tui::CtrlKey('Y')).Type("2").Key(kKeyEnter);
  }

  test::TempDir dir_;
  std::string file_;
  test::Netmail mail_;
  tic::HatchForm form_;
  support::FixedClock clock_;
  support::PosixFileSystem files_;
  support::ManualTimer timer_;
};

// The screen as the operator sees it: text, colours and the cursor.
struct ScreenState {
  std::string Text;
  std::string Attributes;
  int CursorRow = 0;
  int CursorColumn = 0;

  friend bool operator==(const ScreenState&, const ScreenState&) = default;
};

ScreenState StateOf(const test::ScriptedBackend& backend) {
  return {backend.Text(), backend.Attributes(), backend.Cursor().Row, backend.Cursor().Column};
}

// Between the entry screen and the first Enter another program saves the
// netmail anew, replaces, deletes or cuts it. The first confirmation
// rewrites the file that is the netmail now, where it is still the one
// imported or its MSGID finds it, and the TIC file names what that netmail
// names; otherwise nothing is written and the screen stays on the file name
// exactly as after a failed repeated confirmation.
TEST_F(HatchIntegrity, TheFirstConfirmationRewritesOnlyTheNetmailImported) {
  const auto savedAnew = [](HatchIntegrity& t, const test::Netmail& mail) {
    test::WriteFile(t.Netmails() / ".2.tmp", test::NetmailBytes(mail));
    fs::rename(t.Netmails() / ".2.tmp", t.Netmail(2));
  };
  const auto shortened = [](HatchIntegrity& t) { fs::resize_file(t.Netmail(2), fs::file_size(t.Netmail(2)) - 40); };
  const auto toHeader = [](HatchIntegrity& t) { fs::resize_file(t.Netmail(2), msgbase::kTextStart); };
  const auto deleted = [](HatchIntegrity& t) { fs::remove(t.Netmail(2)); };
  const struct Case {
    const char* what;
    bool serial;
    std::function<void(HatchIntegrity&)> change;
    bool rewritten;
  } cases[] = {
      {"unchanged", true, [](HatchIntegrity&) {}, true},
      {"saved anew naming another file and renamed over",
       true,
       [&](HatchIntegrity& t) {
         test::Netmail mail = t.mail_;
         mail.Subject = t.dir_.Join("G.TXT");
         savedAnew(t, mail);
       },
       true},
      {"replaced by another netmail",
       true,
       [&](HatchIntegrity& t) {
         test::Netmail mail;
         mail.Serial = "00000777";
         mail.Subject = "Re: Treffen";
         savedAnew(t, mail);
       },
       false},
      {"deleted", true, deleted, false},
      {"shortened in place", true, shortened, true},
      {"truncated to its header", true, toHeader, false},
      {"unchanged, without serial", false, [](HatchIntegrity&) {}, true},
      {"saved anew with the same texts, without serial", false,
       [&](HatchIntegrity& t) { savedAnew(t, t.mail_); }, false},
      {"shortened in place, without serial", false, shortened, false},
      {"truncated to its header, without serial", false, toHeader, false},
      {"deleted, without serial", false, deleted, false},
  };
  const std::string lost = "Kann 2.MSG nicht wiederfinden !";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Netmails());
    fs::remove_all(Outbound());
    fs::create_directories(Netmails());
    fs::create_directories(Outbound());
    mail_.Serial = c.serial ? "1a2b3c02" : "";
    test::WriteNetmail(Netmails(), 2, mail_);
    Files changed;
    std::optional<ScreenState> afterFirst;
    std::optional<ScreenState> afterRepeated;
    test::ScriptedBackend backend{{.KeepScreens = true}};
    if (!c.serial) ChooseTwo(backend);
    backend.Do([&] {
      c.change(*this);
      changed = FilesIn(Netmails());
    });
    backend.Key(kKeyEnter).Key(kKeyEnter).Do([&] { afterFirst = StateOf(backend); });
    backend.Key(kKeyEnter).Key(kKeyEnter).Do([&] { afterRepeated = StateOf(backend); }).Key(kKeyEsc);
    ASSERT_EQ(Run(backend, c.serial ? std::optional<std::string>("2:240/5.7 1a2b3c02") : std::nullopt), kExitDone);

    const Files after = FilesIn(Netmails());
    if (!c.rewritten) {
      EXPECT_EQ(backend.Appearances({lost}), (std::vector<std::string>{lost, lost}));
      EXPECT_EQ(after, changed) << "nothing is written";
      EXPECT_TRUE(test::NamesIn(Outbound()).empty());
      EXPECT_TRUE(afterFirst && afterRepeated) << "the screen stays after both";
      if (afterFirst && afterRepeated) {
        EXPECT_EQ(afterFirst->CursorRow, 6) << "the screen goes on on the file name";
        EXPECT_EQ(*afterFirst, *afterRepeated);
      }
      continue;
    }
    EXPECT_FALSE(backend.EverShown(lost));
    EXPECT_EQ(after.size(), 1u);
    if (after.count("2.MSG") == 0 || changed.count("2.MSG") == 0) continue;
    const std::string& netmail = after.at("2.MSG");
    EXPECT_EQ(test::HeaderField(netmail, msgbase::offset::kSubject, 72), file_);
    EXPECT_LE(netmail.size(), changed.at("2.MSG").size() + 1) << "no tail of zeros";
    EXPECT_NE(test::ReadFile(TicPath()).find("\r\nFile NODEDIFF.A12\r\n"), std::string::npos);
  }
}

// Another system's netmail with the same MSGID serial and a lower number
// stands in the folder. Where the export's MSGID names an address, only a
// netmail whose MSGID names that very address (a domain aside, no point
// the same as point 0) is taken; with none such, the number is asked. A
// serial alone takes the first netmail that has it.
TEST_F(HatchIntegrity, TheExportsMsgIdAddressPicksTheNetmail) {
  const struct Case {
    const char* exported;  // the MSGID line's origin and serial
    const char* ours;      // the MSGID origin of our netmail 2
    const char* ourSerial;
    std::optional<int> taken;  // without: the number is asked
  } cases[] = {
      {"2:240/5.7 1a2b3c02", "2:240/5.7", "1a2b3c02", 2},
      {"2:240/5.7@fidonet 1a2b3c02", "2:240/5.7", "1a2b3c02", 2},
      {"2:240/5.7 1a2b3c02", "2:240/5.7@fidonet", "1a2b3c02", 2},
      {"2:240/5 1a2b3c02", "2:240/5", "1a2b3c02", 2},
      {"2:240/5 1a2b3c02", "2:240/5.0@fidonet", "1a2b3c02", 2},
      {"2:240/5 1a2b3c02", "2:240/5.7", "1a2b3c02", std::nullopt},
      {"2:240/5.7 1a2b3c02", "2:240/5.7", "1a2b3c03", std::nullopt},
      {"2:999/1.7 1a2b3c02", "2:240/5.7", "1a2b3c02", 1},
      {"Termail 1a2b3c02", "2:240/5.7", "1a2b3c02", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.exported) + " / ours " + c.ours + " " + c.ourSerial);
    fs::remove_all(Netmails());
    fs::create_directories(Netmails());
    test::Netmail foreign;
    foreign.FromName = "Fremder Absender";
    foreign.Subject = "Re: Treffen";
    foreign.OrigNet = 999;
    foreign.OrigNode = 1;
    foreign.Kludges = "\x01INTL 2:240/100 2:999/1\r\x01" "FMPT 7\r";
    foreign.MsgidAddress = "2:999/1.7";
    foreign.Serial = "1a2b3c02";
    test::WriteNetmail(Netmails(), 1, foreign);
    mail_.MsgidAddress = c.ours;
    mail_.Serial = c.ourSerial;
    test::WriteNetmail(Netmails(), 2, mail_);
    test::ScriptedBackend backend{{.KeepScreens = true}};
    if (!c.taken) ChooseTwo(backend);
    backend.Key(kKeyEsc);
    ASSERT_EQ(Run(backend, std::string(c.exported)), kExitDone);
    EXPECT_EQ(backend.EverShown("Kann Mail nicht auswerten."), !c.taken);
    EXPECT_EQ(form_.FileName.Str(), c.taken == 1 ? foreign.Subject : file_);
    EXPECT_EQ(form_.SenderAddress.Str(), c.taken == 1 ? "2:999/1.7" : "2:240/5.7");
  }
}

// Each byte below 20h and 7Fh in the netmail text: the TIC file holds none
// of them, and one a terminal acts on is a blank in its description.
TEST_F(HatchIntegrity, NoControlByteOfTheNetmailTextReachesTheTic) {
  for (const char byte : test::ControlBytes()) {
    const std::string value(1, byte);
    SCOPED_TRACE(test::Printable(value));
    fs::remove_all(Outbound());
    fs::create_directories(Outbound());
    mail_.Text = "Hallo Hans,\r\rdie Datei" + value + "ist neu.\r--- Termail\r";
    test::WriteNetmail(Netmails(), 2, mail_);
    test::ScriptedBackend backend{{.KeepScreens = true}};
    backend.Key(kKeyEnter);
    ASSERT_EQ(Run(backend, std::string("2:240/5.7 1a2b3c02")), kExitDone);
    const std::string tic = test::ReadFile(TicPath());
    EXPECT_FALSE(test::HoldsControlBytes(tic)) << test::Printable(tic);
    if (support::IsTerminalControl(byte)) {
      EXPECT_NE(tic.find("\r\nDesc Hallo Hans,\r\nLDesc Hallo Hans,\r\nLDesc die Datei ist neu.\r\nCRC "),
                std::string::npos)
          << test::Printable(tic);
    }
  }
}

// A subject, file area or password holding a byte a terminal acts on is
// refused at Enter on its field, and nothing is written; the box closes on
// the field named. The field shows the byte's glyph.
TEST_F(HatchIntegrity, AControlByteInASentValueIsRefusedOnItsField) {
  const struct Case {
    const char* field;
    std::function<void(HatchIntegrity&, const std::string&)> hold;
    std::string refusal;
    int row;  // of the field on the screen
  } cases[] = {
      {"subject", [](HatchIntegrity& t, const std::string& v) { t.mail_.Subject = t.file_ + v; },
       "Der Dateiname enthält Steuerzeichen !", 6},
      {"FILEAREA", [](HatchIntegrity& t, const std::string& v) { t.WriteConfig("NODE" + v + "DIFF", "GEHEIM"); },
       "Die FileArea enthält Steuerzeichen !", 14},
      {"PASSWORT", [](HatchIntegrity& t, const std::string& v) { t.WriteConfig("NODEDIFF", "GEH" + v + "EIM"); },
       "Das TIC-Passwort enthält Steuerzeichen !", 18},
  };
  for (const Case& c : cases) {
    for (const char byte : test::ControlBytes()) {
      if (!support::IsTerminalControl(byte)) continue;
      const std::string value(1, byte);
      SCOPED_TRACE(std::string(c.field) + " with " + test::Printable(value));
      mail_.Subject = file_;
      WriteConfig("NODEDIFF", "GEHEIM");
      c.hold(*this, value);
      test::WriteFile(file_ + value, "a file of that very name");
      test::WriteNetmail(Netmails(), 2, mail_);
      const Files before = FilesIn(Netmails());
      int cursorRow = 0;
      test::ScriptedBackend backend{{.KeepScreens = true}};
      backend.Key(kKeyEnter).Key(kKeyEnter).Do([&] { cursorRow = backend.Cursor().Row; }).Key(kKeyEsc);
      ASSERT_EQ(Run(backend, std::string("2:240/5.7 1a2b3c02")), kExitDone);
      EXPECT_EQ(backend.Appearances({c.refusal}), std::vector<std::string>{c.refusal});
      EXPECT_EQ(cursorRow, c.row);
      if (c.row == 6) {
        EXPECT_TRUE(backend.EverShown(support::Cp437ToUtf8(file_ + value)));
      }
      EXPECT_EQ(FilesIn(Netmails()), before);
      EXPECT_TRUE(test::NamesIn(Outbound()).empty());
      fs::remove(file_ + value);
    }
  }
}

}  // namespace
}  // namespace morvak::driver

// Whole runs on values that a hostile sender or an unlucky operator puts
// into the configuration and the netmail: no value splits or ends a line of
// the TIC or flow file, a file name that would is refused at confirmation,
// and a node held busy by another program is shown while it is waited for.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "testing/tic_lines.h"
#include "testing/scripted_backend.h"
#include "driver/hatch_run.h"
#include "testing/netmail_builder.h"
#include "support/clock.h"
#include "support/cp437.h"
#include "support/file_system_posix.h"
#include "support/interval_timer.h"
#include "tic/crc32.h"
#include "tui/screen/key_codes.h"
#include "tui/views/toolkit.h"

namespace morvak::driver {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using tui::kKeyEnter;
using tui::kKeyEsc;

constexpr std::string_view kFileContent = "Nodediff der Woche 12\r\n";

// One configuration line: its key and its value.
struct ConfigLine {
  std::string Key;
  std::string Value;
};

// A netmail folder with the hatch netmail 2 (to 2:240/100 from 2:240/5.7),
// an outbound, the file it names and MORVAK.CFG; a run of the driver on a
// scripted headless terminal. The netmail is found by its serial.
class HostileInput : public ::testing::Test {
 protected:
  HostileInput() : clock_(support::LocalDateTime{2024, 3, 17, 14, 25, 36, 42}) {
    fs::create_directories(dir_ / "netmail");
    fs::create_directories(Outbound());
    file_ = dir_.Write("NODEDIFF.A12", kFileContent);
    mail_.Subject = file_;
    mail_.Serial = "1a2b3c02";
  }

  fs::path Outbound() const { return dir_ / "outbound"; }
  std::string TicPath() const { return (Outbound() / "MO71CC95.TIC").string(); }

  std::vector<ConfigLine> CleanConfig() const {
    return {{"NETMAIL", (dir_ / "netmail").string()}, {"OUTBOUND", Outbound().string()},
            {"[BOSS]", ""},                           {"NAME", "Hans Muster"},
            {"ADRESSE", "2:240/100"},                 {"PASSWORT", "GEHEIM"},
            {"FILEAREA", "NODEDIFF"}};
  }

  void WriteConfig(const std::vector<ConfigLine>& lines) const {
    std::string text;
    for (const ConfigLine& line : lines) text += line.Key + (line.Value.empty() ? "" : " " + line.Value) + "\r\n";
    dir_.Write("MORVAK.CFG", text);
  }

  int Run(test::ScriptedBackend& backend, tic::BusyWait busyWait = {}) {
    test::WriteNetmail(dir_ / "netmail", 2, mail_);
    const std::string exported =
        dir_.Write("exported.txt", "Von: Klaus\r\n\x01MSGID: 2:240/5.7 " + mail_.Serial + "\r\nText\r\n");
    tui::Toolkit toolkit(backend, timer_);
    toolkit.SetDelay([](unsigned) {});  // no box animation in tests
    HatchRun run(toolkit, clock_, files_, RunArguments{dir_.Join("MORVAK.CFG"), exported}, std::move(busyWait));
    return run.Run();
  }

  // The TIC file of the clean netmail and configuration, byte for byte.
  std::string CleanTic() const {
    const auto bytes = std::as_bytes(std::span(kFileContent));
    const std::uint32_t crc = tic::ReferenceCrc32(
        0, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    char crcText[9];
    std::snprintf(crcText, sizeof crcText, "%08X", crc);
    return "Area NODEDIFF\r\nOrigin 2:240/5.7\r\nFrom 2:240/5.7\r\nTo 2:240/100\r\nFile NODEDIFF.A12\r\n"
           "Desc Hallo Hans,\r\nLDesc Hallo Hans,\r\nLDesc die Datei ist neu.\r\nCRC " +
           std::string(crcText) +
           "\r\nSize " + std::to_string(kFileContent.size()) +
           "\r\nPw GEHEIM\r\nCreated by MOrvak v1.0 by Tarvelin\r\nPath 2:240/5.7\r\n"
           "Seenby 2:240/5.7\r\nSeenby 2:240/100\r\n";
  }

  test::TempDir dir_;
  std::string file_;
  test::Netmail mail_;
  support::FixedClock clock_;
  support::PosixFileSystem files_;
  support::ManualTimer timer_;
};

TEST_F(HostileInput, CleanInputGivesTheSameTicAndFlowLine) {
  WriteConfig(CleanConfig());
  test::ScriptedBackend backend{{.KeepScreens = true}};
  backend.Key(kKeyEnter);
  ASSERT_EQ(Run(backend), kExitDone);
  EXPECT_EQ(test::ReadFile(TicPath()), CleanTic());
  EXPECT_EQ(test::ReadFile(Outbound() / "00F00064.CLO"), "^" + TicPath() + "\r\n");
}

// Each configuration value, written as the file's last line so that a 1Ah
// ends nothing else, holds a text break and a would-be line after it: the
// value before the break is taken, and the hatch is that of the clean file.
TEST_F(HostileInput, ConfigurationValuesEndAtTheirFirstTextBreak) {
  const std::vector<ConfigLine> clean = CleanConfig();
  for (std::size_t hostile = 0; hostile < clean.size(); ++hostile) {
    if (clean[hostile].Value.empty()) continue;
    for (const std::string& textBreak : test::kTextBreaks) {
      std::vector<ConfigLine> lines = clean;
      ConfigLine last = lines[hostile];
      last.Value += textBreak + "Area EVIL";
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(hostile));
      lines.push_back(last);
      SCOPED_TRACE(last.Key + " " + test::Printable(last.Value));
      fs::remove_all(Outbound());
      fs::create_directories(Outbound());
      WriteConfig(lines);
      test::ScriptedBackend backend{{.KeepScreens = true}};
      backend.Key(kKeyEnter);
      ASSERT_EQ(Run(backend), kExitDone);
      EXPECT_EQ(test::ReadFile(TicPath()), CleanTic()) << test::Printable(test::ReadFile(TicPath()));
      EXPECT_EQ(test::ReadFile(Outbound() / "00F00064.CLO"), "^" + TicPath() + "\r\n");
      const std::string mail = test::ReadFile(dir_ / "netmail" / "2.MSG");
      EXPECT_EQ(test::HeaderField(mail, 36, 36), "Hans Muster");
    }
  }
}

// A break in the netmail text makes at most one more description line; no
// keyword line ever comes of it.
TEST_F(HostileInput, TheNetmailTextAddsNoKeywordLine) {
  WriteConfig(CleanConfig());
  for (const std::string& textBreak : test::kTextBreaks) {
    mail_.Text = "Hallo Hans,\r\rdie Datei" + textBreak + "Area EVIL" + textBreak +
                 "Pw EVIL\r--- Termail\r * Origin: Test (2:240/5.7)\r";
    SCOPED_TRACE(test::Printable(mail_.Text));
    fs::remove_all(Outbound());
    fs::create_directories(Outbound());
    test::ScriptedBackend backend{{.KeepScreens = true}};
    backend.Key(kKeyEnter);
    ASSERT_EQ(Run(backend), kExitDone);
    const std::string tic = test::ReadFile(TicPath());
    std::vector<std::string> keywords = test::LineKeywords(tic);
    std::erase(keywords, "LDesc");
    EXPECT_EQ(keywords, (std::vector<std::string>{"Area", "Origin", "From", "To", "File", "Desc", "CRC", "Size",
                                                  "Pw", "Created", "Path", "Seenby", "Seenby"}));
    EXPECT_NE(tic.find("\r\nPw GEHEIM\r\n"), std::string::npos) << test::Printable(tic);
    EXPECT_TRUE(tic.starts_with("Area NODEDIFF\r\n")) << test::Printable(tic);
  }
}

// The subject names the file to send. With a CR, LF or 1Ah in it the
// confirmation is refused on the file name field and nothing is written,
// even where a file of that very name exists; a NUL ends the stored
// subject, which then names the file.
TEST_F(HostileInput, AFileNameWithATextBreakIsRefusedAtConfirmation) {
  WriteConfig(CleanConfig());
  const std::string refusal = "Der Dateiname enthält Steuerzeichen !";
  for (const std::string& textBreak : test::kTextBreaks) {
    mail_.Subject = file_ + textBreak + "Area EVIL";
    SCOPED_TRACE(test::Printable(mail_.Subject));
    fs::remove_all(Outbound());
    fs::create_directories(Outbound());
    const bool endsTheSubject = textBreak == std::string(1, '\0');
    if (!endsTheSubject) test::WriteFile(mail_.Subject, kFileContent);
    test::ScriptedBackend backend{{.KeepScreens = true}};
    int cursorRow = 0;
    backend.Key(kKeyEnter);
    if (!endsTheSubject) {
      backend.Key(kKeyEnter).Do([&] { cursorRow = backend.Cursor().Row; }).Key(kKeyEsc);
    }
    test::WriteNetmail(dir_ / "netmail", 2, mail_);
    const std::string before = test::ReadFile(dir_ / "netmail" / "2.MSG");
    ASSERT_EQ(Run(backend), kExitDone);
    if (endsTheSubject) {
      EXPECT_FALSE(backend.EverShown(refusal));
      EXPECT_EQ(test::ReadFile(TicPath()), CleanTic());
      continue;
    }
    EXPECT_EQ(backend.Appearances({refusal}), std::vector<std::string>{refusal});
    EXPECT_EQ(cursorRow, 6) << "the screen goes on on the file name field";
    EXPECT_EQ(test::ReadFile(dir_ / "netmail" / "2.MSG"), before);
    EXPECT_TRUE(test::NamesIn(Outbound()).empty());
  }
}

// Another program holds the node's busy file all through the wait: a box
// tells which node is waited for and counts down the seconds; when the wait
// ends, the error box names the node and its busy file, and only that.
TEST_F(HostileInput, ABusyNodeIsShownWhileWaitedForThenNamedWithItsBusyFile) {
  WriteConfig(CleanConfig());
  const std::string busy = (Outbound() / "00F00064.BSY").string();
  test::WriteFile(busy, std::to_string(::getpid()) + "\n");
  int pauses = 0;
  tic::BusyWait wait{milliseconds(3000), milliseconds(500), [&](milliseconds) { ++pauses; }, {}};
  test::ScriptedBackend backend{{.KeepScreens = true}};
  backend.Key(kKeyEnter).Key(kKeyEnter).Key(kKeyEsc);
  ASSERT_EQ(Run(backend, wait), kExitDone);
  EXPECT_EQ(pauses, 6);
  const std::vector<std::string> texts = {"Bitte warten",
                                          "Node 2:240/100 ist belegt ",
                                          "Warte noch 3 Sekunden...",
                                          "Warte noch 2 Sekunden...",
                                          "Warte noch 1 Sekunde...",
                                          "Fehlermeldung",
                                          "(" + busy + ") !"};
  // The node comes on the screen twice: in the waiting box, then in the error box.
  std::vector<std::string> seen = texts;
  seen.insert(seen.begin() + 5, texts[1]);
  EXPECT_EQ(backend.Appearances(texts), seen);
  bool errorShown = false;
  for (const std::string& screen : backend.Screens()) {
    errorShown = errorShown || screen.find("Fehlermeldung") != std::string::npos;
    EXPECT_FALSE(errorShown && screen.find("Bitte warten") != std::string::npos)
        << "the waiting box is gone before the error box comes\n" << screen;
    EXPECT_EQ(screen.find("nicht erstellen"), std::string::npos) << screen;
  }
  EXPECT_EQ(test::NamesIn(Outbound()), std::vector<std::string>{"00F00064.BSY"});
}

}  // namespace
}  // namespace morvak::driver

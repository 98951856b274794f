#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "e2e/hatch_setup.h"
#include "testing/netmail_builder.h"
#include "testing/tmux_session.h"

// Umlauts written by a Linux editor (UTF-8) and by old DOS tools (raw code
// page 437 bytes), in the real program in tmux.

namespace morvak::e2e {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TmuxSession;

// Netmail 2 is the hatch netmail for 2:240/100, with `subject` as its file.
void WriteHatchNetmail(HatchSetup& setup, const std::string& subject) {
  setup.WriteNetmails(3, 2);
  test::Netmail mail;
  mail.Serial = "1a2b3c02";
  mail.ToName = "Hans";
  mail.Subject = subject;
  mail.Text = "Hallo Hans,\r\rdie neue Liste.\r--- Termail\r";
  setup.WriteNetmail(2, mail);
  setup.WriteExported("1a2b3c02");
}

std::string OnlyTic(const HatchSetup& setup) {
  for (const fs::path& path : setup.OutboundFiles()) {
    if (path.extension() == ".TIC") return ReadFile(path);
  }
  return {};
}

// The same configuration written by a Linux editor and by a DOS one.
struct ConfigurationCase {
  const char* Name;
  std::string SysopName;
  std::string FileArea;
};

void PrintTo(const ConfigurationCase& c, std::ostream* out) { *out << c.Name; }

class ConfigurationInTmux : public ::testing::TestWithParam<ConfigurationCase> {};

TEST_P(ConfigurationInTmux, ShowsItsUmlautsAndWritesTheirCp437Bytes) {
  const ConfigurationCase& c = GetParam();
  HatchSetup setup;
  WriteHatchNetmail(setup, setup.FileToSend());
  test::WriteFile(setup.Dir() / "MORVAK.CFG",
                  "NETMAIL " + setup.NetmailDir().string() + "\nOUTBOUND " + setup.Outbound().string() +
                      "\n[BOSS]\nNAME " + c.SysopName + "\nADRESSE 2:240/100\nPASSWORT GEHEIM\nFILEAREA " +
                      c.FileArea + "\n");
  TmuxSession tmux(setup.Dir(), setup.Command("exported.txt"));
  ASSERT_TRUE(tmux.WaitFor("┌ MORVAK v1.0 ")) << tmux.Screen();
  EXPECT_EQ(tmux.TextAt(12, 7, 24), "Empfänger    Jörg Müller");
  EXPECT_EQ(tmux.TextAt(14, 7, 24), "FileArea     DATEIEN-ÄÖÜ");
  tmux.Keys({"Enter"});
  ASSERT_EQ(tmux.WaitExit(), 0) << tmux.Screen();
  EXPECT_EQ(test::HeaderField(setup.ReadNetmail(2), 36, 36), "J\x94rg M\x81ller");
  EXPECT_TRUE(OnlyTic(setup).starts_with("Area DATEIEN-\x8E\x99\x9A\r\n")) << OnlyTic(setup);
}

INSTANTIATE_TEST_SUITE_P(Encodings, ConfigurationInTmux,
                         ::testing::Values(ConfigurationCase{"Utf8", "Jörg Müller", "DATEIEN-ÄÖÜ"},
                                           ConfigurationCase{"Cp437", "J\x94rg M\x81ller",
                                                             "DATEIEN-\x8E\x99\x9A"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The subject names "Übersicht.txt" in code page 437. Stored under its
// UTF-8 name the file is not found, and the box says why; stored under the
// raw byte it hatches.
TEST(NonAsciiInTmux, ACp437SubjectFindsOnlyTheFileOfItsOwnBytes) {
  HatchSetup setup;
  const std::string subject = "files/\x9A" "bersicht.txt";
  WriteHatchNetmail(setup, subject);
  test::WriteFile(setup.Dir() / "files" / "Übersicht.txt", "Liste\r\n");
  TmuxSession tmux(setup.Dir(), setup.Command("exported.txt"));
  ASSERT_TRUE(tmux.WaitFor("┌ MORVAK v1.0 ")) << tmux.Screen();
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Kann files/Übersicht.txt nicht finden")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("Der Dateiname ist dort in UTF-8 gespeichert !")) << tmux.Screen();
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitGone("nicht finden")) << tmux.Screen();
  EXPECT_TRUE(setup.OutboundFiles().empty());

  fs::rename(setup.Dir() / "files" / "Übersicht.txt", setup.Dir() / subject);
  tmux.Keys({"Enter"});
  ASSERT_EQ(tmux.WaitExit(), 0) << tmux.Screen();
  EXPECT_NE(OnlyTic(setup).find("\r\nFile \x9A" "BERSICHT.TXT\r\nDesc "), std::string::npos) << OnlyTic(setup);
  EXPECT_EQ(test::HeaderField(setup.ReadNetmail(2), 72, 72), subject);
}

}  // namespace
}  // namespace morvak::e2e

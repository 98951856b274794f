#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "testing/tmux_session.h"
#include "testing/file_bytes.h"
#include "testing/netmail_builder.h"
#include "e2e/hatch_setup.h"

// The real program in tmux on odd files where it reads one: the exported
// netmail and MORVAK.CFG as a device, a FIFO, a directory or a link to a
// device (each ends as the file that cannot be opened ends, never hangs),
// and both text files with any style of line ends (the same run).

namespace morvak::e2e {
namespace {

namespace fs = std::filesystem;
using test::TmuxSession;
using namespace std::chrono_literals;

// Long enough to catch a hang, never a measure of speed.
constexpr auto kWatchdog = 30s;

enum class Entry { DevZero, DevUrandom, Fifo, Directory, LinkToDevZero, LinkToDevUrandom };

struct EntryCase {
  const char* Name;
  Entry Kind;
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.Name; }

// Puts the entry of the case at `path`, replacing what is there; nothing
// for a device, which is named by its own path.
void MakeEntry(Entry kind, const fs::path& path) {
  fs::remove(path);
  switch (kind) {
    case Entry::DevZero:
    case Entry::DevUrandom: return;
    case Entry::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); return;
    case Entry::Directory: fs::create_directory(path); return;
    case Entry::LinkToDevZero: fs::create_symlink("/dev/zero", path); return;
    case Entry::LinkToDevUrandom: fs::create_symlink("/dev/urandom", path); return;
  }
}

// The exported netmail's argument: the device itself, or the entry made as
// exported.txt in the folder.
std::string ExportedArgument(const EntryCase& c, HatchSetup& setup) {
  if (c.Kind == Entry::DevZero) return "/dev/zero";
  if (c.Kind == Entry::DevUrandom) return "/dev/urandom";
  MakeEntry(c.Kind, setup.Dir() / "exported.txt");
  return "exported.txt";
}

class SpecialExportedInTmux : public ::testing::TestWithParam<EntryCase> {};

// No serial comes of it: the number is asked, as for a text without MSGID.
TEST_P(SpecialExportedInTmux, AsksForTheNumber) {
  HatchSetup setup;
  setup.WriteNetmails(3, 2);
  TmuxSession tmux(setup.Dir(), setup.Command(ExportedArgument(GetParam(), setup)));
  ASSERT_TRUE(tmux.WaitFor("Bitte die Nummer des MSG-Files eingeben (1..3) :", kWatchdog)) << tmux.Screen();
  const std::string screen = tmux.Screen();
  EXPECT_NE(screen.find("Kann Mail nicht auswerten."), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Aufruf:"), std::string::npos) << screen;  // an argument was given
  tmux.Keys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(kWatchdog), 0) << tmux.Screen();
  EXPECT_TRUE(setup.OutboundFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Entries, SpecialExportedInTmux,
                         ::testing::Values(EntryCase{"DevZero", Entry::DevZero},
                                           EntryCase{"DevUrandom", Entry::DevUrandom},
                                           EntryCase{"Fifo", Entry::Fifo}, EntryCase{"Directory", Entry::Directory},
                                           EntryCase{"LinkToDevZero", Entry::LinkToDevZero}),
                         [](const auto& info) { return std::string(info.param.Name); });

class SpecialConfigurationInTmux : public ::testing::TestWithParam<EntryCase> {};

// Reported as a configuration that cannot be opened; the run goes on with
// empty settings, so the current folder is the netmail folder, which holds
// no netmail.
TEST_P(SpecialConfigurationInTmux, CannotBeOpenedAndTheRunGoesOn) {
  HatchSetup setup;
  setup.WriteNetmails(3, 2);
  MakeEntry(GetParam().Kind, setup.Dir() / "MORVAK.CFG");
  TmuxSession tmux(setup.Dir(), setup.Command());
  ASSERT_TRUE(tmux.WaitFor("Beliebige Taste drücken...", kWatchdog)) << tmux.Screen();
  const std::string screen = tmux.Screen();
  EXPECT_NE(screen.find("Kann " + (setup.Dir() / "MORVAK.CFG").string() +
                        " nicht öffnen\nKann keine Netmails finden\n\nBeliebige Taste drücken..."),
            std::string::npos)
      << screen;
  tmux.Literal("x");
  EXPECT_EQ(tmux.WaitExit(kWatchdog), 1) << tmux.Screen();
  EXPECT_TRUE(setup.OutboundFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Entries, SpecialConfigurationInTmux,
                         ::testing::Values(EntryCase{"Fifo", Entry::Fifo}, EntryCase{"Directory", Entry::Directory},
                                           EntryCase{"LinkToDevZero", Entry::LinkToDevZero},
                                           EntryCase{"LinkToDevUrandom", Entry::LinkToDevUrandom}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct LineEndCase {
  const char* Name;
  std::vector<std::string> Ends;  // line i ends with Ends[i % size]; no bare CR before a bare LF
};

void PrintTo(const LineEndCase& c, std::ostream* out) { *out << c.Name; }

std::string Joined(const std::vector<std::string>& lines, const LineEndCase& c) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + c.Ends[i % c.Ends.size()];
  return text;
}

// The lines of a CR LF text.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

class LineEndsInTmux : public ::testing::TestWithParam<LineEndCase> {};

// MORVAK.CFG and the exported netmail in the style of the case: the serial
// leads straight to the entry screen, filled from the recipient's section,
// and Enter hatches with the configured password and area.
TEST_P(LineEndsInTmux, GiveTheSameRun) {
  HatchSetup setup;
  setup.WriteNetmails(3, 2);
  const LineEndCase& c = GetParam();
  test::WriteFile(setup.Dir() / "MORVAK.CFG",
                  Joined({"; e2e test setup", "NETMAIL " + setup.NetmailDir().string(),
                          "OUTBOUND " + setup.Outbound().string(), "", "[BOSS]", "NAME Hans Muster", "",
                          "ADRESSE 2:240/100", "PASSWORT GEHEIM", "FILEAREA NODEDIFF"},
                         c));
  test::WriteFile(setup.Dir() / "exported.txt",
                  Joined({"From: Klaus Beispiel 2:240/5.7", "To:   Hans 2:240/100", "",
                          "\x01MSGID: 2:240/5.7 1a2b3c02", "Hallo Hans,"},
                         c));
  TmuxSession tmux(setup.Dir(), setup.Command("exported.txt"));
  ASSERT_TRUE(tmux.WaitFor("┌ MORVAK v1.0 ", kWatchdog)) << tmux.Screen();
  EXPECT_EQ(tmux.TextAt(12, 7, 24), "Empfänger    Hans Muster");
  EXPECT_EQ(tmux.TextAt(14, 7, 21), "FileArea     NODEDIFF");
  EXPECT_EQ(tmux.TextAt(18, 7, 20), "TIC-Passwort ****** ");
  const std::string outbound = "Outbound     " + setup.Outbound().string();
  EXPECT_EQ(tmux.TextAt(19, 7, static_cast<int>(outbound.size())), outbound);
  tmux.Keys({"Enter"});
  ASSERT_EQ(tmux.WaitExit(kWatchdog), 0) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("nicht"), std::string::npos) << tmux.Screen();

  const auto files = setup.OutboundFiles();
  ASSERT_EQ(files.size(), 2u);
  const std::vector<std::string> lines = CrLfLines(test::ReadFile(files[1]));
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], "Area NODEDIFF");
  EXPECT_EQ(lines[3], "To 2:240/100");
  EXPECT_EQ(lines[10], "Pw GEHEIM");
  EXPECT_EQ(test::ReadFile(files[0]), "^" + files[1].string() + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Styles, LineEndsInTmux,
                         ::testing::Values(LineEndCase{"CrLf", {"\r\n"}}, LineEndCase{"LfOnly", {"\n"}},
                                           LineEndCase{"CrOnly", {"\r"}},
                                           LineEndCase{"Mixed", {"\r", "\r\n", "\n"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace morvak::e2e

// The text files a run reads end their lines at CR, LF or CR LF alike, as
// the DOS text files they stand for: the same lines in any of these styles,
// or mixed, give the same configuration, the same serial and the same
// description lines.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "driver/configuration.h"
#include "driver/exported_serial.h"
#include "support/file_system_posix.h"
#include "tic/description_file.h"

namespace morvak::driver {
namespace {

using Lines = std::vector<std::string>;

// Pre: no bare CR is followed by a bare LF in Ends (cyclically): a CR and
// the LF after it are always one line end, so an empty line after a line
// ended by CR would vanish into it.
struct LineEndStyle {
  const char* Name;
  std::vector<std::string> Ends;  // line i ends with Ends[i % size]
  bool LastLineEnded;
};

void PrintTo(const LineEndStyle& style, std::ostream* out) { *out << style.Name; }

std::string Joined(const Lines& lines, const LineEndStyle& style) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (i + 1 < lines.size() || style.LastLineEnded) text += style.Ends[i % style.Ends.size()];
  }
  return text;
}

BossEntry Boss(std::string_view name, std::string_view address, std::string_view password,
               std::string_view fileArea) {
  BossEntry entry;
  entry.Name = name;
  entry.Address = address;
  entry.Password = password;
  entry.FileArea = fileArea;
  return entry;
}

const Lines kConfigLines = {
    "; hatch setup",     "NETMAIL /fido/netmail", "OUTBOUND /fido/out", "[BOSS]",   "NAME Hans Muster ; sysop",
    "ADRESSE 2:240/100", "PASSWORT GEHEIM",       "FILEAREA NODEDIFF",  "",         "[BOSS]",
    "NAME",              "ADRESSE 2:240/200",     "PASSWORT ZWEI",      "FILEAREA"};

const Lines kExportedLines = {"From : Klaus Beispiel   2:240/5.7", "Subj : /fido/files/NODEDIFF.A12",
                              "\x01INTL 2:240/100 2:240/5", "\x01" "FMPT 7", "\x01MSGID: 2:240/5.7 1a2b3c02",
                              "Hallo Hans,", "", "--- Termail"};

const Lines kDescriptionLines = {"Nodediff der Woche 12", "", "  eingerueckt", std::string(300, 'L'), "Ende"};

class LineEnds : public ::testing::TestWithParam<LineEndStyle> {
 protected:
  test::TempDir dir_;
  support::PosixFileSystem files_;
};

TEST_P(LineEnds, GiveTheSameConfiguration) {
  const std::string path = dir_.Write("MORVAK.CFG", Joined(kConfigLines, GetParam()));
  Configuration config;
  ASSERT_EQ(ReadConfiguration(files_, path, config), ConfigurationStatus::Read);
  EXPECT_EQ(config.NetmailDir.View(), "/fido/netmail");
  EXPECT_EQ(config.OutboundDir.View(), "/fido/out");
  EXPECT_EQ(config.BossList, (BossList{Boss("Hans Muster", "2:240/100", "GEHEIM", "NODEDIFF"),
                                       Boss("", "2:240/200", "ZWEI", "")}));
}

TEST_P(LineEnds, GiveTheSameSerial) {
  const std::string path = dir_.Write("exported.txt", Joined(kExportedLines, GetParam()));
  EXPECT_EQ(ReadExportedSerial(files_, path), 0x1A2B3C02);
}

TEST_P(LineEnds, GiveTheSameDescriptionLines) {
  const std::string path = dir_.Write("desc.txt", Joined(kDescriptionLines, GetParam()));
  const auto lines = tic::ReadDescriptionFile(files_, path);
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(*lines, (Lines{"Nodediff der Woche 12", "", "  eingerueckt", std::string(255, 'L'), "Ende"}));
}

INSTANTIATE_TEST_SUITE_P(
    Styles, LineEnds,
    ::testing::Values(LineEndStyle{"CrLf", {"\r\n"}, true}, LineEndStyle{"LfOnly", {"\n"}, true},
                      LineEndStyle{"CrOnly", {"\r"}, true}, LineEndStyle{"Mixed", {"\r", "\r\n", "\n"}, true},
                      LineEndStyle{"MixedOtherOrder", {"\n", "\r", "\r\n"}, true},
                      LineEndStyle{"CrOnlyLastLineUnended", {"\r"}, false},
                      LineEndStyle{"MixedLastLineUnended", {"\r\n", "\n", "\r"}, false}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace morvak::driver

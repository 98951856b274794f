#include "driver/configuration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "testing/file_bytes.h"
#include "support/cp437.h"
#include "support/file_system_posix.h"
#include "testing/memory_file_system.h"

namespace morvak::driver {

// GoogleTest prints a BossEntry through this operator when a comparison fails. It has to stay
// outside the unnamed namespace below, since argument-dependent lookup on behalf of the printer
// does not search there. The quotes make leading or trailing blanks in a value visible.
std::ostream& operator<<(std::ostream& out, const BossEntry& entry) {
  return out << "{Name \"" << std::string_view(entry.Name) << "\", Address \""
             << std::string_view(entry.Address) << "\", Password \""
             << std::string_view(entry.Password) << "\", FileArea \""
             << std::string_view(entry.FileArea) << "\"}";
}

namespace {

// Builds an expected entry by assigning to the same fixed-size fields that the reader fills.
// Expected values in the table are therefore written at their final length, so that a cut happens
// in the code under test and not here.
BossEntry Boss(std::string_view name, std::string_view address, std::string_view password,
               std::string_view fileArea) {
  BossEntry entry;
  entry.Name = name;
  entry.Address = address;
  entry.Password = password;
  entry.FileArea = fileArea;
  return entry;
}

constexpr std::string_view kConfigPath = "/opt/morvak/MORVAK.CFG";

// Reads `text` as MORVAK.CFG from a file system in memory.
ConfigurationStatus ReadText(const std::string& text, Configuration& config) {
  test::MemoryFileSystem files;
  files.AddFile(kConfigPath, text);
  return ReadConfiguration(files, std::string(kConfigPath), config);
}

// Starts from a default Configuration, so an empty directory in a test means that its key was
// absent or had no value. EXPECT_EQ is used because the ASSERT macros return without a value and
// do not compile in a function that returns one.
Configuration ReadText(const std::string& text) {
  Configuration config;
  EXPECT_EQ(ReadText(text, config), ConfigurationStatus::Read);
  return config;
}

// One input text with the full result it must give. The bosses are compared as a whole list, so
// their number and order count as well as their fields.
struct ConfigCase {
  const char* name;
  std::string text;
  std::string netmailDir;
  std::string outboundDir;
  BossList bosses;
};

// Prints just the case name, so that a failure does not dump the whole configuration text.
void PrintTo(const ConfigCase& c, std::ostream* out) { *out << c.name; }

class ConfigurationReads : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigurationReads, SettingsAndSections) {
  const ConfigCase& c = GetParam();
  const Configuration config = ReadText(c.text);
  EXPECT_EQ(std::string_view(config.NetmailDir), c.netmailDir);
  EXPECT_EQ(std::string_view(config.OutboundDir), c.outboundDir);
  EXPECT_EQ(config.BossList, c.bosses);
}

using namespace std::string_literals;

// Longer than the widest field, 79 characters, so each field that receives it has to cut it.
const std::string kLong(100, 'L');

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigurationReads,
    ::testing::Values(
        ConfigCase{"CompleteFile",
                   "; hatch setup\n"
                   "NETMAIL /fido/netmail\n"
                   "OUTBOUND /fido/out\n"
                   "[BOSS]\n"
                   "NAME Hans Muster ; sysop\n"
                   "ADRESSE 2:240/100\n"
                   "PASSWORT GEHEIM\n"
                   "FILEAREA NODEDIFF\n",
                   "/fido/netmail",
                   "/fido/out",
                   {Boss("Hans Muster", "2:240/100", "GEHEIM", "NODEDIFF")}},
        ConfigCase{"CrLfLineEnds",
                   "NETMAIL /n\r\nOUTBOUND /o\r\n[BOSS]\r\nNAME Hans\r\nADRESSE 2:240/100\r\n",
                   "/n",
                   "/o",
                   {Boss("Hans", "2:240/100", "", "")}},
        ConfigCase{"KeysArePrefixes",
                   "NETMAILDIR /n\nOUTBOUNDDIR /o\n[BOSS]SECTION\nNAMES Hans\nADRESSEN 2:240/100\n"
                   "PASSWORTE pw\nFILEAREAS AREA\n",
                   "/n",
                   "/o",
                   {Boss("Hans", "2:240/100", "pw", "AREA")}},
        ConfigCase{
            "KeysInAnyCaseValuesKeepTheirCase",
            "netmail /Fido/NetMail\nOutBound /Out\n[boss]\nname hans Muster\nadresse 2:240/100\n"
            "passwort GeHeim\nfilearea Nodediff\n",
            "/Fido/NetMail",
            "/Out",
            {Boss("hans Muster", "2:240/100", "GeHeim", "Nodediff")}},
        ConfigCase{
            "CommentsAndBlankLines",
            "; whole line\n\n   \n  ; indented comment\nNETMAIL /n;comment\n[BOSS] ; a section\n"
            "PASSWORT ab;cd\nNAME ;only a comment\n",
            "/n",
            "",
            {Boss("", "", "ab", "")}},
        ConfigCase{"DirectoriesEndAtBlankNamesKeepAllWords",
                   "NETMAIL    /net mail\nOUTBOUND /out dir\n[BOSS]\nNAME  Hans  Peter Muster  \n"
                   "FILEAREA Two Words\n",
                   "/net",
                   "/out",
                   {Boss("Hans  Peter Muster", "", "", "Two Words")}},
        ConfigCase{"OnlyTheKeyGivesEmptyValues",
                   "NETMAIL /n\nNETMAIL\nOUTBOUND\n[BOSS]\nNAME Hans\nNAME\nADRESSE\n",
                   "",
                   "",
                   {Boss("", "", "", "")}},
        ConfigCase{"TabsTrimmedAtEndsButNoSeparator",
                   "\tNETMAIL /n\t\nOUTBOUND\t/o\n[BOSS]\nNAME\tHans\nFILEAREA\tAREA ONE\nPASSWORT "
                   "pw\twith tab\n",
                   "/n",
                   "",
                   {Boss("", "", "pw\twith tab", "ONE")}},
        ConfigCase{"TrimsControlCodesButNotHighBytes",
                   // (1Ah would end the file: the DOS text-file rule.)
                   std::string("\x01\x1fNETMAIL /n\x1b\n[BOSS]\nNAME ") +
                       std::string("Jörg Ä"_cp437) + "\n",
                   "/n",
                   "",
                   {Boss("Jörg Ä"_cp437, "", "", "")}},
        ConfigCase{
            "ValuesAreCutToTheirFields",
            "NETMAIL " + kLong + "\nOUTBOUND " + kLong + "\n[BOSS]\nNAME " + kLong +
                "\nADRESSE 2:240/100.12345678\n"
                "PASSWORT 0123456789ABCDEFG\nFILEAREA " +
                kLong + "\n",
            kLong.substr(0, 79),
            kLong.substr(0, 79),
            {Boss(kLong.substr(0, 30), "2:240/100.12345", "0123456789ABCDE", kLong.substr(0, 79))}},
        ConfigCase{"RepeatedKeysReplace",
                   "NETMAIL /first\nNETMAIL /second\n[BOSS]\nNAME First\nNAME Second\nADRESSE "
                   "1:1/1\nADRESSE 2:2/2\n",
                   "/second",
                   "",
                   {Boss("Second", "2:2/2", "", "")}},
        ConfigCase{"SectionKeysBeforeFirstSectionAndUnknownKeysIgnored",
                   "NAME Early\nADRESSE 1:1/1\nGARBAGE here\n[BOSS]\nSYSOP Hans\nADRESSE "
                   "2:240/100\nNAMEN\n",
                   "",
                   "",
                   {Boss("", "2:240/100", "", "")}},
        ConfigCase{"GlobalKeysInsideSectionKeepTheSection",
                   "[BOSS]\nNAME Hans\nNETMAIL /n\nADRESSE 2:240/100\nOUTBOUND /o\nFILEAREA AREA\n",
                   "/n",
                   "/o",
                   {Boss("Hans", "2:240/100", "", "AREA")}},
        ConfigCase{"BossLineIgnoresTheRestOfItsLine",
                   "[BOSS] NAME Hans\n[Boss] ADRESSE 2:240/100\n[BOSSES]\nNAME x\n",
                   "",
                   "",
                   {Boss("", "", "", ""), Boss("x", "", "", "")}},
        ConfigCase{
            "SectionsInFileOrderSameAddressTwice",
            "[BOSS]\nADRESSE 2:240/100\nNAME One\n[BOSS]\nADRESSE 2:240/100\nNAME Two\n[BOSS]\n",
            "",
            "",
            {Boss("One", "2:240/100", "", ""), Boss("Two", "2:240/100", "", ""),
             Boss("", "", "", "")}},
        ConfigCase{"NoSectionAtAll", "NETMAIL /n\nOUTBOUND /o\nNAME Hans\n", "/n", "/o", {}},
        ConfigCase{"OnlyFirst255CharactersOfALine",
                   // Hans starts at column 251: the cut keeps "Hans " and drops "Muster".
                   "[BOSS]\nNAME" + std::string(246, ' ') +
                       "Hans Muster\n"
                       // The part after column 255 is not read as a line of its own.
                       "; " +
                       std::string(253, 'x') + "NETMAIL /wrong\n",
                   "",
                   "",
                   {Boss("Hans", "", "", "")}},
        ConfigCase{"LastLineWithoutLineEnd", "NETMAIL /n", "/n", "", {}},
        // No value holds CR, LF, NUL or 1Ah, so none can carry a line of its
        // own into a TIC file; what follows such a byte is no key.
        ConfigCase{"ValuesEndAtTheirFirstTextBreak",
                   "NETMAIL /n\0 NETMAIL /evil\nOUTBOUND /o\rArea EVIL\n[BOSS]\nNAME Hans\rArea EVIL\n"
                   "ADRESSE 2:240/100\0Area EVIL\nPASSWORT GEHEIM\x1A"
                   "Area EVIL\n"s,
                   "/n",
                   "/o",
                   {Boss("Hans", "2:240/100", "GEHEIM", "")}},
        ConfigCase{"CrOnlyLineEnds", "NETMAIL /n\rOUTBOUND /o\r[BOSS]\rNAME Hans\r", "/n", "/o",
                   {Boss("Hans", "", "", "")}},
        // A Linux editor's file: texts become code page 437, paths stay
        // the bytes the file system knows.
        ConfigCase{"Utf8FileGivesCp437Texts",
                   "NETMAIL /fido/Netzpost-ä\nOUTBOUND /fido/Ausgang-ö\n[BOSS]\nNAME Jörg Müller\n"
                   "ADRESSE 2:240/100\nPASSWORT Schlüssel\nFILEAREA ÜBERSICHT\n",
                   "/fido/Netzpost-ä",
                   "/fido/Ausgang-ö",
                   {Boss("Jörg Müller"_cp437, "2:240/100", "Schlüssel"_cp437, "ÜBERSICHT"_cp437)}},
        ConfigCase{"Utf8FileCharactersWithoutCp437FormAreQuestionMarks",
                   "[BOSS]\nNAME Łukasz Żak\nFILEAREA Preis€\n", "", "",
                   {Boss("?ukasz ?ak", "", "", "Preis?")}},
        // The cut counts code page 437 characters, not UTF-8 bytes.
        ConfigCase{"Utf8ValuesAreCutAfterConversion",
                   "[BOSS]\nNAME " + std::string("ü") + std::string(40, 'x') + "\n", "", "",
                   {Boss("\x81"s + std::string(29, 'x'), "", "", "")}},
        // One code page 437 umlaut anywhere makes the file code page 437.
        ConfigCase{"Cp437FileWithUtf8LookingValueReadsAsBytes",
                   "[BOSS]\nNAME J\x94rg\nFILEAREA Müller\n", "", "",
                   {Boss("J\x94rg", "", "", "Müller")}},
        ConfigCase{"EndOfFileCharacterEndsTheFile", "NETMAIL /n\r\n\x1AOUTBOUND /o\r\n", "/n", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads into a Configuration that already holds values. The text has no NETMAIL line, so "/preset"
// stays, while the old section vanishes even though the new one has a different name. Reading
// twice into one object therefore does not add up sections, but it can carry over a directory.
TEST(ReadConfigurationLines, EmptiesTheListButKeepsUnsetDirectories) {
  Configuration config;
  config.NetmailDir = "/preset";
  config.OutboundDir = "/out";
  config.BossList.push_back(Boss("Old", "1:1/1", "", ""));
  ASSERT_EQ(ReadText("OUTBOUND /new\n[BOSS]\nNAME New\n", config), ConfigurationStatus::Read);
  EXPECT_EQ(std::string_view(config.NetmailDir), "/preset");
  EXPECT_EQ(std::string_view(config.OutboundDir), "/new");
  EXPECT_EQ(config.BossList, BossList{Boss("New", "", "", "")});
}

TEST(ReadConfigurationLines, ReadErrorKeepsWhatWasRead) {
  test::MemoryFileSystem files;
  files.AddFile(kConfigPath, "NETMAIL /n\n[BOSS]\nNAME Hans\nADRESSE 2:240/1");
  // The bytes come, then the next read fails.
  files.Inject(test::FileFault::Fail(test::FileOperation::ReadAt, support::kIoGeneralFailure).FromCall(2));
  Configuration config;
  ASSERT_EQ(ReadConfiguration(files, std::string(kConfigPath), config), ConfigurationStatus::Read);
  EXPECT_EQ(std::string_view(config.NetmailDir), "/n");
  // The broken last line is not applied.
  EXPECT_EQ(config.BossList, BossList{Boss("Hans", "", "", "")});
}

// Runs the same reader over a real file, with the CR LF line ends of a DOS text.
TEST(ReadConfiguration, ReadsAFile) {
  test::TempDir dir;
  support::PosixFileSystem files;
  const std::string path = dir.Write("MORVAK.CFG", "NETMAIL /n\r\n[BOSS]\r\nADRESSE 2:240/100\r\n");
  Configuration config;
  ASSERT_EQ(ReadConfiguration(files, path, config), ConfigurationStatus::Read);
  EXPECT_EQ(std::string_view(config.NetmailDir), "/n");
  EXPECT_EQ(config.BossList, BossList{Boss("", "2:240/100", "", "")});
}

TEST(ReadConfiguration, TheInstalledExampleGivesBothFoldersAndItsSection) {
  support::PosixFileSystem files;
  Configuration config;
  // MORVAK_SOURCE_DIR is a string literal that the compiler joins with the one after it. The
  // expected values mirror doc/MORVAK.CFG, so an edit to that example has to be repeated here.
  ASSERT_EQ(ReadConfiguration(files, MORVAK_SOURCE_DIR "/doc/MORVAK.CFG", config), ConfigurationStatus::Read);
  EXPECT_EQ(config.NetmailDir, "/var/spool/fido/netmail");
  EXPECT_EQ(config.OutboundDir, "/var/spool/fido/outbound");
  EXPECT_EQ(config.BossList, (BossList{Boss("Hans Muster", "2:240/100", "GEHEIM", "NODEDIFF")}));
}

TEST(ReadConfiguration, UnopenablePathsLeaveSettingsUnchanged) {
  test::TempDir dir;
  support::PosixFileSystem files;
  // The three paths are a file that does not exist, a directory and an empty path.
  for (const std::string& path :
       {(dir.Path() / "MORVAK.CFG").string(), dir.Path().string(), std::string()}) {
    Configuration config;
    // This entry shows that the list is emptied only once the file is open: after CannotOpen it is
    // still there.
    config.BossList.push_back(Boss("Kept", "", "", ""));
    EXPECT_EQ(ReadConfiguration(files, path, config), ConfigurationStatus::CannotOpen) << path;
    EXPECT_TRUE(std::string_view(config.NetmailDir).empty());
    EXPECT_EQ(config.BossList.size(), 1u);
  }
}

// Only the text for CannotOpen contains the path. The expected texts are code page 437 bytes, so
// the umlauts are compared in that encoding and not as UTF-8. Read is no failure and has an empty
// text.
TEST(ConfigurationFailureText, NamesTheFullPath) {
  EXPECT_EQ(ConfigurationFailureText(ConfigurationStatus::CannotOpen, "/opt/morvak/MORVAK.CFG"),
            "Kann /opt/morvak/MORVAK.CFG nicht öffnen"_cp437);
  EXPECT_EQ(ConfigurationFailureText(ConfigurationStatus::OutOfMemory, "/x"),
            "Nicht genügend Speicher"_cp437);
  EXPECT_EQ(ConfigurationFailureText(ConfigurationStatus::Read, "/x"), "");
}

// Everything behind the last slash is replaced by MORVAK.CFG. That also drops the " (deleted)"
// which Linux appends to the /proc/self/exe target of a removed program, while a blank in a
// directory name stays. Without a slash the result is relative to the current directory.
TEST(ConfigurationPath, IsInTheProgramsDirectory) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/usr/local/bin/morvak", "/usr/local/bin/MORVAK.CFG"},
      {"/morvak", "/MORVAK.CFG"},
      {"bin/morvak", "bin/MORVAK.CFG"},
      {"morvak", "MORVAK.CFG"},
      {"", "MORVAK.CFG"},
      {"/opt/hatch tools/morvak (deleted)", "/opt/hatch tools/MORVAK.CFG"},
      {"/srv/fido/", "/srv/fido/MORVAK.CFG"},
  };
  for (const auto& [program, expected] : cases) {
    EXPECT_EQ(ConfigurationPath(program), expected) << program;
  }
}

// The running program is the test binary itself, so the test can only ask for an absolute path to
// an existing regular file, not for a fixed name.
TEST(ProgramPath, NamesThisRunningProgram) {
  support::PosixFileSystem files;
  const std::filesystem::path path = ProgramPath(files);
  EXPECT_TRUE(path.is_absolute()) << path;
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
}

// The results are compared as addresses of list elements: the function returns a pointer into the
// list it was given, not a copy, so the pointer is good only as long as that list lives and is not
// changed. The third entry repeats the first address and must never be returned.
TEST(FindBossEntry, TakesTheFirstExactMatch) {
  const BossList bosses{Boss("Node", "2:240/100", "a", ""), Boss("Point", "2:240/100.5", "b", ""),
                        Boss("Again", "2:240/100", "c", "")};
  ASSERT_NE(FindBossEntry(bosses, "2:240/100"), nullptr);
  EXPECT_EQ(FindBossEntry(bosses, "2:240/100"), &bosses[0]);
  EXPECT_EQ(FindBossEntry(bosses, "2:240/100.5"), &bosses[1]);
  // Addresses are compared as plain text. An added ".0", a missing last digit or a blank at either
  // end is a different address, and the empty string finds nothing because no entry here has an
  // empty address.
  for (const char* other : {"2:240/100.0", "2:240/10", " 2:240/100", "2:240/100 ", ""}) {
    EXPECT_EQ(FindBossEntry(bosses, other), nullptr) << '"' << other << '"';
  }
}

TEST(ReadConfiguration, RandomBytesNeverBreakTheLimits) {
  test::TempDir dir;
  support::PosixFileSystem files;
  // The fixed seed makes a failing round repeatable with the same standard library.
  std::mt19937 engine(1202);
  const std::vector<std::string> fragments{"NETMAIL ", "OUTBOUND ", "[BOSS]",    "NAME ",
                                           "ADRESSE ", "PASSWORT ", "FILEAREA ", ";",
                                           " ",        "\t",        "\r\n",      "\n"};
  // Both bounds of the distribution are inclusive, hence the last index and not the size.
  std::uniform_int_distribution<std::size_t> pick(0, fragments.size() - 1);
  for (int round = 0; round < 100; ++round) {
    // Raw bytes, and lines built from keys mixed with raw bytes.
    std::string text = test::RandomBytes(engine, 3000);
    for (int piece = 0; piece < 200; ++piece) {
      // Line ends are two of the twelve fragments, so several keys, separators and noise often
      // meet on one line.
      text += fragments[pick(engine)] + test::RandomBytes(engine, 12);
    }
    Configuration config;
    ASSERT_EQ(ReadConfiguration(files, dir.Write("MORVAK.CFG", text), config), ConfigurationStatus::Read);
    // The bounds are the field sizes from the ValuesAreCutToTheirFields case: 79 characters for a
    // directory and 15 for an address. Any mix of bytes has to end in Read, since the reader has
    // no status for a malformed line.
    EXPECT_LE(std::string_view(config.NetmailDir).size(), 79u);
    for (const BossEntry& entry : config.BossList) {
      EXPECT_LE(std::string_view(entry.Address).size(), 15u);
    }
  }
}

}  // namespace
}  // namespace morvak::driver

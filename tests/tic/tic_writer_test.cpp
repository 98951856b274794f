#include "tic/tic_writer.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/clock.h"
#include "support/cp437.h"
#include "support/text_breaks.h"
#include "testing/line_appender.h"
#include "testing/lock_holder.h"
#include "testing/temp_dir.h"
#include "testing/tic_lines.h"
#include "testing/umask_scope.h"
#include "support/file_system_posix.h"
#include "testing/memory_file_system.h"

namespace morvak::tic {
namespace {

using Names = std::vector<std::string>;
using std::chrono::milliseconds;
using test::TempDir;

// The id of a process that has ended.
pid_t EndedProcessId() {
  // fork copies the test runner. _exit ends the child without running exit handlers or flushing
  // the copied stdio buffers, which could print pending test output twice.
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(0);
  }
  // Until its parent waits for it, an ended child stays a zombie whose id still exists, and a
  // check for a living process would find it.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// 17 March, 14:25:36.42: the TIC file is MO71CC95.TIC.
const support::LocalDateTime kHatchTime{1996, 3, 17, 14, 25, 36, 42};

const std::string kHead =
    "Area MYFILES\r\n"
    "Origin 2:240/5\r\n"
    "From 2:240/5\r\n"
    "To 2:240/100\r\n"
    "File HATCH.ZIP\r\n";
const std::string kTail =
    "CRC CBF43926\r\n"
    "Size 9\r\n"
    "Pw GEHEIM\r\n"
    "Created by MOrvak v1.0 by Tarvelin\r\n"
    "Path 2:240/5\r\n"
    "Seenby 2:240/5\r\n"
    "Seenby 2:240/100\r\n";

// Counts from 1: Numbered(2) is Zeile 1 and Zeile 2, each ended by CR LF.
std::string Numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += "Zeile " + std::to_string(i) + "\r\n";
  }
  return text;
}

// The form for the file "<root>/files/hatch.zip" and the outbound "<root>/out".
HatchForm FormIn(const std::string& root) {
  // Replaces keeps its default, so no Replaces line is expected unless a test sets it. Nothing is
  // created on disk here: the caller has to make the file and the outbound.
  HatchForm form;
  form.FileName = root + "/files/hatch.zip";
  form.Description = "Ein Testfile";
  form.RecipientName = "Boss Name";
  form.RecipientAddress = "2:240/100";
  form.FileArea = "MYFILES";
  form.SenderName = "Point Name";
  form.SenderAddress = "2:240/5";
  form.TicPassword = "GEHEIM";
  form.OutboundDir = root + "/out";
  return form;
}

// An outbound and a file to send ("123456789", CRC CBF43926) in a fresh
// directory, and a filled-in form for them.
class WriteTicTest : public ::testing::Test {
// Public: the failure table arranges its cases on the fixture.
 public:
  // Two of the table tests call this again to restore the form and the progress callback; creating
  // a directory that exists is no error. It clears neither errors nor descriptions and leaves
  // files already in the outbound, so those tests reset these themselves.
  void SetUp() override {
    outbound = dir.Join("out");
    std::filesystem::create_directory(outbound);
    std::filesystem::create_directory(dir.Join("files"));
    test::WriteFile(dir.Join("files/hatch.zip"), "123456789");
    form = FormIn(dir.Path().string());
    progress = {};
  }

  TicResult Hatch() {
    BusyWait wait{milliseconds(200), milliseconds(100), [](milliseconds) {}, {}};
    return WriteTic(form, descriptions, clock, files, [this](std::string_view text) { errors.emplace_back(text); },
                    wait, progress);
  }

  // The default is the name for kHatchTime. The date gives 3 * 32 + 17 = 113 = 71h; minute 25,
  // second 36 and 42 hundredths halved give 25 * 2048 + 36 * 32 + 21 = 52373 = CC95h.
  std::string TicPath(const char* name = "MO71CC95.TIC") const { return outbound + "/" + name; }
  // Net 240 is 00F0h and node 100 is 0064h, which together name the flow file. A missing file
  // reads as an empty string here, so it takes Outbound() to show whether the file exists.
  std::string FlowText() const { return test::ReadFile(outbound + "/00F00064.CLO"); }
  Names Outbound() const { return test::NamesIn(outbound); }

  TempDir dir;
  support::PosixFileSystem files;
  std::string outbound;
  HatchForm form;
  DescriptionList descriptions;
  support::FixedClock clock{kHatchTime};
  std::vector<std::string> errors;
  CrcProgress progress;
};

TEST_F(WriteTicTest, WritesTheTicFileAndEntersItInTheCrashFlowFile) {
  descriptions = {"Erste Zeile", "Zweite Zeile"};
  ASSERT_EQ(Hatch(), kTicWritten);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(test::ReadFile(TicPath()),
            kHead +
                "Desc Erste Zeile\r\n"
                "LDesc Erste Zeile\r\n"
                "LDesc Zweite Zeile\r\n" +
                kTail);
  EXPECT_EQ(FlowText(), "^" + TicPath() + "\r\n");
  // Exactly two names: the busy file must be gone again when the hatch returns.
  EXPECT_EQ(Outbound(), (Names{"00F00064.CLO", "MO71CC95.TIC"}));
}

// Imported lines win over a description file, and a file wins over plain text. Imported lines and
// files give a Desc line plus LDesc lines, plain text gives a single Desc line cut to 80
// characters, and an empty file gives no description line at all.
TEST_F(WriteTicTest, TheDescriptionComesFromTheFirstSourceThatApplies) {
  const std::string line79(79, 'b');
  const std::string text100(100, 't');
  const std::string longLine(120, 'l');
  struct Case {
    const char* what;
    DescriptionList imported;
    const char* descriptionFile;  // created when not null
    std::string fileContent;
    std::string descriptionText;  // Description when no file is named
    std::string lines;
  };
  const Case cases[] = {
      {"one imported line of 79", {line79}, nullptr, "", "unused",
       "Desc " + line79 + "\r\nLDesc " + line79 + "\r\n"},
      {"imported lines before a file", {"importiert"}, "desc.txt", "aus der Datei\r\n", "",
       "Desc importiert\r\nLDesc importiert\r\n"},
      {"a file of 40 lines", {}, "desc.txt", Numbered(40), "",
       "Desc Zeile 1\r\n" + [] {
         std::string l;
         for (int i = 1; i <= 31; ++i) l += "LDesc Zeile " + std::to_string(i) + "\r\n";
         return l;
       }()},
      {"an empty file", {}, "empty.txt", "", "", ""},
      {"a file with empty and long lines", {}, "desc.txt", longLine + "\r\n\r\nende", "",
       "Desc " + longLine.substr(0, 80) + "\r\nLDesc " + longLine + "\r\nLDesc \r\nLDesc ende\r\n"},
      {"plain text longer than 80", {}, nullptr, "", text100, "Desc " + text100.substr(0, 80) + "\r\n"},
      {"a directory is no description file", {}, nullptr, "", "DIR", "Desc " + dir.Join("files") + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // In an outbound not emptied, MO71CC95.TIC of the case before would still be there and this
    // hatch would take MO71CC96.TIC.
    std::filesystem::remove_all(outbound);
    std::filesystem::create_directory(outbound);
    descriptions = c.imported;
    // DIR marks the case whose description is the path of an existing directory; that path is
    // expected in the TIC file as plain text.
    form.Description = c.descriptionText == "DIR" ? dir.Join("files") : c.descriptionText;
    // A named file replaces the text set above. It is written even when its content is empty,
    // since an existing empty file is a case of its own.
    if (c.descriptionFile != nullptr) {
      form.Description = dir.Join(c.descriptionFile);
      test::WriteFile(dir.Join(c.descriptionFile), c.fileContent);
    }
    ASSERT_EQ(Hatch(), kTicWritten);
    EXPECT_EQ(test::ReadFile(TicPath()), kHead + c.lines + kTail);
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(WriteTicTest, FileAndReplacesLinesCarryTheUpperCaseNamePart) {
  struct Case {
    std::string fileName;
    std::string replaces;
    std::string lines;
  };
  const Case cases[] = {
      {dir.Join("files/hatch.zip"), "", "File HATCH.ZIP\r\n"},
      {dir.Join("files/hatch.zip"), "alt.zip", "File HATCH.ZIP\r\nReplaces ALT.ZIP\r\n"},
      {dir.Join("files/Hatch.Zip"), "x/Alt.Zip", "File HATCH.ZIP\r\nReplaces ALT.ZIP\r\n"},
  };
  test::WriteFile(dir.Join("files/Hatch.Zip"), "123456789");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileName + " / " + c.replaces);
    std::filesystem::remove_all(outbound);
    std::filesystem::create_directory(outbound);
    form.FileName = c.fileName;
    form.Replaces = c.replaces;
    ASSERT_EQ(Hatch(), kTicWritten);
    std::string tic = test::ReadFile(TicPath());
    // Keeps kHead up to its File line and puts the lines of the case in that line's place.
    std::string expectedHead = kHead.substr(0, kHead.find("File ")) + c.lines;
    EXPECT_EQ(tic.substr(0, expectedHead.size()), expectedHead);
    // The description must follow at once, so an empty or surplus Replaces line in between would
    // fail here.
    EXPECT_EQ(tic.substr(expectedHead.size(), 5), "Desc ");
  }
}

TEST_F(WriteTicTest, TheCrcIsThatOfTheWholeFile) {
  struct Case {
    std::string content;
    const char* crcLine;
  };
  // The CRC has eight digits even for an empty file, whose CRC-32 is 0.
  const Case cases[] = {
      {"", "CRC 00000000\r\n"},
      {"123456789", "CRC CBF43926\r\n"},
      {"a", "CRC E8B7BE43\r\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(outbound);
    std::filesystem::create_directory(outbound);
    test::WriteFile(dir.Join("files/hatch.zip"), c.content);
    ASSERT_EQ(Hatch(), kTicWritten);
    EXPECT_NE(test::ReadFile(TicPath()).find(c.crcLine), std::string::npos) << c.crcLine;
  }
}

// The length the CRC pass counted, past 32 bits too (a sparse file holds
// the 4 GiB without using the disk).
TEST_F(WriteTicTest, TheSizeLineFollowsTheCrcWithTheLengthCounted) {
  struct Case {
    std::uint64_t length;
    const char* lines;
  };
  const Case cases[] = {
      {0, "CRC 00000000\r\nSize 0\r\nPw "},
      {1, "CRC D202EF8D\r\nSize 1\r\nPw "},
      {(std::uint64_t{4} << 30) + 1, "Size 4294967297\r\nPw "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    std::filesystem::remove_all(outbound);
    std::filesystem::create_directory(outbound);
    test::WriteFile(dir.Join("files/hatch.zip"), "");
    std::filesystem::resize_file(dir.Join("files/hatch.zip"), c.length);
    ASSERT_EQ(Hatch(), kTicWritten);
    EXPECT_NE(test::ReadFile(TicPath()).find(c.lines), std::string::npos);
  }
}

TEST_F(WriteTicTest, AnotherTicFileOfTheSameNameIsNeverOverwritten) {
  test::WriteFile(TicPath(), "waiting for the mailer");
  ASSERT_EQ(Hatch(), kTicWritten);
  EXPECT_EQ(test::ReadFile(TicPath()), "waiting for the mailer");
  // The name moves on by one, from CC95 to CC96, and the flow line must name the file really made,
  // not the one first tried.
  EXPECT_EQ(FlowText(), "^" + TicPath("MO71CC96.TIC") + "\r\n");
}

TEST_F(WriteTicTest, AThousandHatchesAtOneInstantMakeAThousandFilesEachEnteredOnce) {
  // The clock stands still, so each hatch has to step past the names already taken, from CC95h up
  // to CC95h + 999 = D07Ch. That stays below FFFFh, so the wrap to 0000h plays no part here.
  constexpr int kHatches = 1000;
  for (int i = 0; i < kHatches; ++i) {
    form.Description = "Nummer " + std::to_string(i);
    ASSERT_EQ(Hatch(), kTicWritten) << i;
  }
  std::istringstream flow(FlowText());
  std::set<std::string> entered;
  std::string line;
  int lines = 0;
  for (; std::getline(flow, line); ++lines) {
    ASSERT_TRUE(line.starts_with("^") && line.ends_with("\r")) << line;
    // getline has already taken the LF; dropping the first character and the last removes ^ and CR
    // and leaves the path.
    entered.insert(line.substr(1, line.size() - 2));
  }
  EXPECT_EQ(lines, kHatches);
  ASSERT_EQ(entered.size(), static_cast<std::size_t>(kHatches));
  // Each hatch has its own number in its description, so fewer distinct texts than hatches would
  // mean that one file replaced another. This set hides the fixture's member of the same name.
  std::set<std::string> descriptions;
  for (const std::string& path : entered) {
    std::string tic = test::ReadFile(path);
    std::size_t at = tic.find("Desc Nummer ");
    ASSERT_NE(at, std::string::npos) << path;
    descriptions.insert(tic.substr(at, tic.find('\r', at) - at));
  }
  EXPECT_EQ(descriptions.size(), static_cast<std::size_t>(kHatches)) << "a TIC file was overwritten";
  // The one extra name is the flow file.
  EXPECT_EQ(Outbound().size(), static_cast<std::size_t>(kHatches) + 1);
}

// A shell loop appends to the recipient's flow file without the busy file
// while hatches run: every line of both is there, whole, and each TIC file
// is entered once.
TEST_F(WriteTicTest, HatchesLoseNoLineOfAnotherProgramAppendingMeanwhile) {
  constexpr int kHatches = 30;
  const std::string flowPath = outbound + "/00F00064.CLO";
  // The other program's paths end in lower-case .tic and those of the hatches in .TIC, which is
  // how the loop below tells whose line it reads.
  test::LineAppender other(flowPath, "^" + outbound + "/other-", ".tic");
  for (int i = 0; i < kHatches; ++i) {
    ASSERT_EQ(Hatch(), kTicWritten) << i;
  }
  // The appender is stopped before the flow file is read, so that the count and the file belong
  // together. A count of 0 would mean that nothing was appended and the test proved nothing.
  const int otherLines = other.Stop();
  ASSERT_GT(otherLines, 0);
  std::istringstream flow(FlowText());
  std::set<std::string> ours;
  std::set<std::string> others;
  std::string line;
  while (std::getline(flow, line)) {
    if (line == "\r") continue;  // an empty line harms none: a mailer skips it
    ASSERT_TRUE(line.starts_with("^" + outbound + "/") && line.ends_with("\r")) << line;
    const std::string path = line.substr(1, line.size() - 2);
    if (path.ends_with(".TIC")) {
      EXPECT_TRUE(ours.insert(path).second) << "entered twice: " << path;
      EXPECT_TRUE(test::ReadFile(path).ends_with(kTail)) << path;
    } else {
      ASSERT_TRUE(path.starts_with(outbound + "/other-") && path.ends_with(".tic")) << line;
      others.insert(path);
    }
  }
  EXPECT_EQ(ours.size(), static_cast<std::size_t>(kHatches));
  // A set counts a repeated path once, so the numbers agree only if every line the other program
  // appended is there and has a path of its own.
  EXPECT_EQ(others.size(), static_cast<std::size_t>(otherLines));
  EXPECT_TRUE(FlowText().ends_with("\r\n"));
}

// The TIC file, a new flow file and the busy file are made as Unix tools
// make files, 0666 less the umask, so that a mailer running as another user
// of the group may mark and remove flow lines.
TEST_F(WriteTicTest, FilesAreMadeWithTheModeLessTheUmask) {
  // 0666 less 002 is 0664, and less 022 it is 0644. The umask belongs to the whole process, so it
  // is changed in a scope that ends with each round.
  for (const auto& [mask, mode] : {std::pair<mode_t, mode_t>{002, 0664}, {022, 0644}}) {
    SCOPED_TRACE(mask);
    std::filesystem::remove_all(outbound);
    std::filesystem::create_directory(outbound);
    test::UmaskScope scope(mask);
    ASSERT_EQ(Hatch(), kTicWritten);
    EXPECT_EQ(test::ModeOf(TicPath()), mode);
    EXPECT_EQ(test::ModeOf(outbound + "/00F00064.CLO"), mode);
    // A hatch leaves no busy file behind, so the test takes the lock itself to look at the mode of
    // its file.
    auto lock = NodeBusyLock::Acquire(files, outbound, "00F00064", {});
    ASSERT_TRUE(lock.has_value());
    EXPECT_EQ(test::ModeOf(lock->Path()), mode);
  }
}

TEST_F(WriteTicTest, FlowFileEntries) {
  struct Case {
    const char* what;
    const char* address;
    const char* flowName;
    std::string before;
    std::string after;  // "@" stands for the new line
  };
  const Case cases[] = {
      {"node", "2:240/100", "00F00064.CLO", "", "@"},
      {"point of the node", "2:240/100.7", "00F00064.CLO", "", "@"},
      // In the sender's zone 2: another zone's flow files lie beside the
      // outbound (zone_outbound_test).
      {"three lines after two", "2:1/1", "00010001.CLO", "^/a.tic\r\n^/b.tic\r\n", "^/a.tic\r\n^/b.tic\r\n@"},
      {"end-of-file character made a line feed", "2:1/1", "00010001.CLO", "^/a.tic\r\n\x1A", "^/a.tic\r\n\n@"},
      {"existing lower-case name", "2:240/100", "00f00064.clo", "^/a.tic\n", "^/a.tic\n@"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(outbound);
    std::filesystem::create_directory(outbound);
    if (!c.before.empty()) {
      test::WriteFile(outbound + "/" + c.flowName, c.before);
    }
    form.RecipientAddress = c.address;
    ASSERT_EQ(Hatch(), kTicWritten);
    std::string after = c.after;
    after.replace(after.find('@'), 1, "^" + TicPath() + "\r\n");
    EXPECT_EQ(test::ReadFile(outbound + "/" + c.flowName), after);
    EXPECT_EQ(Outbound(), (Names{c.flowName, "MO71CC95.TIC"}));
  }
}

// The outbound's zone is the sender's, read from the text before the ":"
// also when the rest names no node.
TEST_F(WriteTicTest, ASenderTextWithoutNetAndNodeStillGivesTheOutboundItsZone) {
  form.SenderAddress = "2:240";
  form.RecipientAddress = "1:105/42";
  ASSERT_EQ(Hatch(), kTicWritten);
  EXPECT_EQ(test::ReadFile(outbound + ".001/0069002A.CLO"), "^" + TicPath() + "\r\n");
}

TEST_F(WriteTicTest, ARelativeOutboundKeepsTheTicThereAndEntersItsAbsolutePath) {
  // A local of the test body, so the old directory is current again before the fixture removes its
  // temporary one.
  test::CurrentDirectory inside(dir.Path());
  form.OutboundDir = "out";
  form.FileName = "files/hatch.zip";
  ASSERT_EQ(Hatch(), kTicWritten);
  EXPECT_TRUE(std::filesystem::exists(TicPath()));
  // Built from current_path() and not from dir.Path(): the two differ when the temporary directory
  // is reached through a symbolic link.
  EXPECT_EQ(FlowText(), "^" + std::filesystem::current_path().string() + "/out/MO71CC95.TIC\r\n");
}

// Temporaries left by runs that ended, in the outbound and in the flow
// file's directory of another zone, go; a live run's stays, however old.
TEST_F(WriteTicTest, RemovesTheTemporariesOfDeadRunsAndKeepsThoseOfLiveOnes) {
  const std::string zoneDir = outbound + ".001";
  std::filesystem::create_directory(zoneDir);
  const std::vector<std::string> dead = {outbound + "/.morvak-tic-dead01", zoneDir + "/.morvak-bsy-dead02"};
  const std::string live = outbound + "/.morvak-bsy-live01";
  for (const std::string& path : {dead[0], dead[1], live}) {
    test::WriteFile(path, "1\n");
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
  test::LockHolder liveRun(live);
  clock.Set(support::SystemClock().Now());
  form.RecipientAddress = "1:1/1";
  ASSERT_EQ(Hatch(), kTicWritten);
  EXPECT_FALSE(std::filesystem::exists(dead[0]));
  EXPECT_FALSE(std::filesystem::exists(dead[1]));
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_EQ(test::NamesIn(zoneDir), Names{"00010001.CLO"});
}

// Every failure: its message, the field to go on with, and what is left in
// the outbound.
TEST_F(WriteTicTest, FailuresAreShownAndLeaveTheOutboundAsDescribed) {
  struct Case {
    const char* what;
    std::function<void(WriteTicTest&)> arrange;
    std::function<std::string(const WriteTicTest&)> message;
    TicResult result;
    Names left;
  };
  const Case cases[] = {
      {"file to send missing",
       [](WriteTicTest& t) { t.form.FileName = t.dir.Join("files/missing.zip"); },
       [](const WriteTicTest& t) {
         return "Kann " + t.dir.Join("files/missing.zip") + std::string(" nicht öffnen"_cp437);
       },
       HatchField::FileName, {}},
      {"file to send is a directory",
       [](WriteTicTest& t) { t.form.FileName = t.dir.Join("files"); },
       [](const WriteTicTest& t) { return "Kann " + t.dir.Join("files") + std::string(" nicht öffnen"_cp437); },
       HatchField::FileName, {}},
      {"file to send cannot be read",
       [](WriteTicTest& t) { t.form.FileName = "/proc/self/mem"; },
       [](const WriteTicTest&) { return std::string("Fehler beim Lesen von /proc/self/mem"); },
       HatchField::FileName, {}},
      {"CRC pass cancelled by the operator",
       [](WriteTicTest& t) { t.progress = [](std::uint64_t, std::uint64_t) { return false; }; },
       [](const WriteTicTest& t) { return "Lesen von " + t.dir.Join("files/hatch.zip") + " abgebrochen"; },
       HatchField::FileName, {}},
      {"TIC file cannot be created",
       [](WriteTicTest& t) { t.form.OutboundDir = t.dir.Join("nowhere"); },
       [](const WriteTicTest& t) { return "Kann " + t.dir.Join("nowhere") + "/MO71CC95.TIC nicht erstellen"; },
       HatchField::FileName, {}},
      // The description file exists but cannot be read: it is read before
      // the TIC file is made, so none is.
      {"description file cannot be read",
       [](WriteTicTest& t) { t.form.Description = "/proc/self/mem"; },
       [](const WriteTicTest&) { return "Kann /proc/self/mem" + std::string(" nicht öffnen"_cp437); },
       HatchField::Description, {}},
      // A TIC file that no flow file names would never be sent nor
      // removed: a failure of the flow file step removes it.
      {"recipient address without a node",
       [](WriteTicTest& t) { t.form.RecipientAddress = "240/100"; },
       [](const WriteTicTest&) { return std::string("Fehler in der Adresse des Emfängers"_cp437); },
       HatchField::FileName, {}},
      {"flow file cannot be written",
       [](WriteTicTest& t) { std::filesystem::create_directory(t.outbound + "/00F00064.CLO"); },
       [](const WriteTicTest& t) { return "Kann " + t.outbound + "/00F00064.CLO nicht erstellen"; },
       HatchField::FileName, {"00F00064.CLO"}},
      {"node busy with another program",
       [](WriteTicTest& t) { test::WriteFile(t.outbound + "/00f00064.bsy", std::to_string(::getpid())); },
       [](const WriteTicTest& t) { return "Node 2:240/100 ist belegt (" + t.outbound + "/00f00064.bsy)"; },
       HatchField::FileName, {"00f00064.bsy"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::filesystem::remove_all(outbound);
    std::filesystem::create_directory(outbound);
    errors.clear();
    c.arrange(*this);
    EXPECT_EQ(Hatch(), c.result);
    EXPECT_EQ(errors, std::vector<std::string>{c.message(*this)});
    EXPECT_EQ(Outbound(), c.left);
  }
}

// A value with a text break and a would-be line after it is sent as the
// value before the break: the TIC file and the flow line are byte for byte
// those of the clean value.
TEST_F(WriteTicTest, NoValueSplitsOrEndsALine) {
  using Set = void (*)(WriteTicTest&, const std::string&);
  struct Case {
    const char* field;
    const char* clean;
    Set set;
    std::string lines;  // between File and CRC for the clean value
  };
  const std::string plain = "Desc Ein Testfile\r\n";
  // For OutboundDir the value in clean is empty because its setter puts the outbound's path in
  // front; cut at the break, the result is that path again.
  const Case cases[] = {
      {"Replaces", "OLD.ZIP", [](WriteTicTest& t, const std::string& v) { t.form.Replaces = v; },
       "Replaces OLD.ZIP\r\n" + plain},
      {"Description", "Ein Testfile", [](WriteTicTest& t, const std::string& v) { t.form.Description = v; },
       plain},
      {"imported description line", "Erste Zeile",
       [](WriteTicTest& t, const std::string& v) { t.descriptions = {DescriptionLine(v), "Zweite"}; },
       "Desc Erste Zeile\r\nLDesc Erste Zeile\r\nLDesc Zweite\r\n"},
      {"FileArea", "MYFILES", [](WriteTicTest& t, const std::string& v) { t.form.FileArea = v; }, plain},
      {"SenderAddress", "2:240/5", [](WriteTicTest& t, const std::string& v) { t.form.SenderAddress = v; },
       plain},
      {"RecipientAddress", "2:240/100",
       [](WriteTicTest& t, const std::string& v) { t.form.RecipientAddress = v; }, plain},
      {"TicPassword", "GEHEIM", [](WriteTicTest& t, const std::string& v) { t.form.TicPassword = v; }, plain},
      {"OutboundDir", "", [](WriteTicTest& t, const std::string& v) { t.form.OutboundDir = t.outbound + v; },
       plain},
  };
  for (const auto& c : cases) {
    for (const std::string& textBreak : test::kTextBreaks) {
      // For FileArea this is MYFILES, the break and then Area EVIL. Cut at the break it is MYFILES
      // again, so the expected file is that of an untouched form.
      const std::string value = c.clean + textBreak + "Area EVIL";
      SCOPED_TRACE(std::string(c.field) + " = " + test::Printable(value));
      form = {};
      SetUp();
      std::filesystem::remove_all(outbound);
      std::filesystem::create_directory(outbound);
      errors.clear();
      // The case of the imported line fills descriptions, which would otherwise take precedence
      // over the form's description in the rounds after it.
      descriptions.clear();
      c.set(*this, value);
      ASSERT_EQ(Hatch(), kTicWritten);
      EXPECT_TRUE(errors.empty());
      const std::string tic = test::ReadFile(TicPath());
      EXPECT_EQ(tic, kHead + c.lines + kTail) << test::Printable(tic);
      test::LineKeywords(tic);
      EXPECT_EQ(FlowText(), "^" + TicPath() + "\r\n");
      EXPECT_EQ(Outbound(), (Names{"00F00064.CLO", "MO71CC95.TIC"}));
    }
  }
}

// The "File" line of such a name would name another file than the one whose
// CRC is taken: it is refused before anything is written.
TEST_F(WriteTicTest, AFileNameWithATextBreakIsRefused) {
  for (const std::string& textBreak : test::kTextBreaks) {
    const std::string name = dir.Join("files/hatch.zip") + textBreak + "Area EVIL";
    SCOPED_TRACE(test::Printable(name));
    if (textBreak.find('\0') == std::string::npos) {
      test::WriteFile(name, "a file of that very name");
    }
    errors.clear();
    form.FileName = name;
    EXPECT_EQ(Hatch(), HatchField::FileName);
    EXPECT_EQ(errors, std::vector<std::string>{std::string("Der Dateiname enthält Steuerzeichen"_cp437)});
    EXPECT_TRUE(Outbound().empty());
  }
}

// Lines of a description file are cut at a NUL or a 1Ah; whatever a line
// break in it starts is one more description line, never a keyword.
TEST_F(WriteTicTest, ADescriptionFileAddsNoKeywordLine) {
  for (const std::string& textBreak : test::kTextBreaks) {
    const std::string content = "Zeile 1" + textBreak + "Pw EVIL" + textBreak + "Area HACKED\r\nZeile 2\r\n";
    SCOPED_TRACE(test::Printable(content));
    std::filesystem::remove_all(outbound);
    std::filesystem::create_directory(outbound);
    test::WriteFile(dir.Join("desc.txt"), content);
    form.Description = dir.Join("desc.txt");
    ASSERT_EQ(Hatch(), kTicWritten);
    const std::string tic = test::ReadFile(TicPath());
    std::vector<std::string> keywords = test::LineKeywords(tic);
    std::erase(keywords, "LDesc");
    EXPECT_EQ(keywords, (Names{"Area", "Origin", "From", "To", "File", "Desc", "CRC", "Size", "Pw", "Created", "Path",
                                "Seenby", "Seenby"}));
    EXPECT_TRUE(tic.starts_with(kHead + "Desc Zeile 1\r\nLDesc Zeile 1\r\n")) << test::Printable(tic);
    EXPECT_TRUE(tic.ends_with(kTail)) << test::Printable(tic);
  }
  EXPECT_TRUE(errors.empty());
}

// Files may not grow beyond 40 bytes: the TIC file cannot be written whole.
// ESC, BEL, BS, DEL and the other bytes a terminal acts on never reach a TIC
// file, whichever value holds them: in a description they go as blanks; a
// file name, replaced name, address, file area or password holding one is
// refused on its field, since a blank there would name another file or send
// another password. Names go into no TIC line; an outbound holding one is
// no directory that exists.
TEST_F(WriteTicTest, NoControlByteReachesATicValue) {
  using Set = void (*)(WriteTicTest&, const std::string&);
  struct Case {
    const char* field;
    Set set;
    std::optional<HatchField> refused;  // the field refused on a terminal control byte
    std::string blanked;                // the line that shows it as a blank
  };
  const auto refusedOn = [](HatchField field) { return std::optional<HatchField>(field); };
  const Case cases[] = {
      {"FileName", [](WriteTicTest& t, const std::string& v) { t.form.FileName = t.dir.Join("files/hatch.zip") + v; },
       refusedOn(HatchField::FileName), ""},
      {"Replaces", [](WriteTicTest& t, const std::string& v) { t.form.Replaces = "OLD" + v + ".ZIP"; },
       refusedOn(HatchField::Replaces), ""},
      {"RecipientAddress", [](WriteTicTest& t, const std::string& v) { t.form.RecipientAddress = "2:240/100" + v; },
       refusedOn(HatchField::RecipientAddress), ""},
      {"FileArea", [](WriteTicTest& t, const std::string& v) { t.form.FileArea = "MY" + v + "FILES"; },
       refusedOn(HatchField::FileArea), ""},
      {"SenderAddress", [](WriteTicTest& t, const std::string& v) { t.form.SenderAddress = "2:240/5" + v; },
       refusedOn(HatchField::SenderAddress), ""},
      {"TicPassword", [](WriteTicTest& t, const std::string& v) { t.form.TicPassword = "GEH" + v + "EIM"; },
       refusedOn(HatchField::TicPassword), ""},
      {"Description", [](WriteTicTest& t, const std::string& v) { t.form.Description = "Ein" + v + "Testfile"; },
       std::nullopt, "\r\nDesc Ein Testfile\r\n"},
      {"imported description line",
       [](WriteTicTest& t, const std::string& v) { t.descriptions = {DescriptionLine("Erste" + v + "Zeile")}; },
       std::nullopt, "\r\nLDesc Erste Zeile\r\n"},
      {"description file line",
       [](WriteTicTest& t, const std::string& v) {
         t.form.Description = t.dir.Write("desc.txt", "Zeile" + v + "eins\r\nZeile zwei\r\n");
       },
       std::nullopt, "\r\nLDesc Zeile eins\r\n"},
      {"RecipientName", [](WriteTicTest& t, const std::string& v) { t.form.RecipientName = "Boss" + v; },
       std::nullopt, ""},
      {"SenderName", [](WriteTicTest& t, const std::string& v) { t.form.SenderName = "Point" + v; }, std::nullopt,
       ""},
      {"OutboundDir", [](WriteTicTest& t, const std::string& v) { t.form.OutboundDir = t.outbound + v; },
       std::nullopt, ""},
  };
  for (const Case& c : cases) {
    for (const char byte : test::ControlBytes()) {
      const std::string value(1, byte);
      SCOPED_TRACE(std::string(c.field) + " with " + test::Printable(value));
      form = FormIn(dir.Path().string());
      descriptions.clear();
      std::filesystem::remove_all(outbound);
      std::filesystem::create_directory(outbound);
      errors.clear();
      c.set(*this, value);
      const bool actedOn = support::IsTerminalControl(byte);
      const TicResult result = Hatch();
      const bool breaksTheFileName = c.refused == HatchField::FileName;
      if (c.refused && (actedOn || breaksTheFileName)) {
        EXPECT_EQ(result, *c.refused);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors.front().ends_with(" enthält Steuerzeichen"_cp437)) << errors.front();
        EXPECT_TRUE(Outbound().empty());
        continue;
      }
      for (const std::string& name : Outbound()) {
        EXPECT_FALSE(test::HoldsControlBytes(test::ReadFile(outbound + "/" + name)))
            << name << ": " << test::Printable(test::ReadFile(outbound + "/" + name));
      }
      if (actedOn && c.field != std::string_view("OutboundDir")) {
        EXPECT_EQ(result, kTicWritten) << (errors.empty() ? "" : errors.front());
      }
      if (actedOn && !c.blanked.empty()) {
        EXPECT_NE(test::ReadFile(TicPath()).find(c.blanked), std::string::npos)
            << test::Printable(test::ReadFile(TicPath()));
      }
    }
  }
}

TEST(WriteTicOnFilesThatCannotGrow, ATicFileThatCannotBeWrittenWholeIsRemovedAndReported) {
  test::MemoryFileSystem files;
  files.AddFile("/hatch/files/hatch.zip", "123456789");
  files.AddDirectory("/hatch/out");
  files.SetFileSizeLimit(40);
  support::FixedClock clock{kHatchTime};
  std::vector<std::string> errors;
  const TicResult field = WriteTic(FormIn("/hatch"), {}, clock, files,
                                      [&](std::string_view text) { errors.emplace_back(text); });
  EXPECT_EQ(field, HatchField::FileName);
  EXPECT_EQ(errors, std::vector<std::string>{"Kann /hatch/out/MO71CC95.TIC nicht erstellen"});
  EXPECT_TRUE(files.NamesIn("/hatch/out").empty());
}

// A description file without line ends, large as a disk image: it is read
// no further than its bound, and before anything is made in the outbound.
TEST(WriteTicOnFilesInMemory, AnEndlessDescriptionFileIsReadBoundedBeforeAnyFileIsMade) {
  test::MemoryFileSystem files;
  files.AddFile("/hatch/files/hatch.zip", "123456789");
  files.AddDirectory("/hatch/out");
  files.AddFile("/hatch/disk.img", std::string(5 * 1024 * 1024, 'x'));
  HatchForm form = FormIn("/hatch");
  form.Description = "/hatch/disk.img";
  bool making = false;
  files.BeforeCall(test::FileOperation::CreateUnique, 1, [&] { making = true; });
  for (int read = 1; read <= 400; ++read) {
    files.BeforeCall(test::FileOperation::ReadAt, read, [&] {
      EXPECT_TRUE(making || files.NamesIn("/hatch/out").empty());
    });
  }
  support::FixedClock clock{kHatchTime};
  std::vector<std::string> errors;
  ASSERT_EQ(WriteTic(form, {}, clock, files, [&](std::string_view text) { errors.emplace_back(text); }),
            kTicWritten);
  EXPECT_TRUE(errors.empty());
  EXPECT_LT(files.Calls(test::FileOperation::ReadAt), 400u);
  EXPECT_EQ(files.Bytes("/hatch/out/MO71CC95.TIC"),
            kHead + "Desc " + std::string(80, 'x') + "\r\nLDesc " + std::string(255, 'x') + "\r\n" + kTail);
}

// Two hatches to the same node find the same stale busy file; the second
// one's whole hatch runs in the middle of the first one's takeover. Each
// holds the node alone, and each TIC file is entered exactly once.
TEST(WriteTicOnFilesInMemory, TwoHatchesRacingForAStaleBusyFileEnterEachTicFileOnce) {
  test::MemoryFileSystem files;
  files.AddFile("/hatch/files/hatch.zip", "123456789");
  files.AddFile("/hatch/out/00f00064.bsy", std::to_string(EndedProcessId()) + "\n");
  support::FixedClock clock{kHatchTime};
  std::vector<std::string> errors;
  const auto show = [&](std::string_view text) { errors.emplace_back(text); };
  HatchForm first = FormIn("/hatch");
  first.Description = "Erster";
  HatchForm second = FormIn("/hatch");
  second.Description = "Zweiter";
  const BusyWait wait{milliseconds(1000), milliseconds(100), [](milliseconds) {}, {}};
  TicResult secondResult = HatchField::FileName;
  files.BeforeCall(test::FileOperation::Exchange, 1,
                   [&] { secondResult = WriteTic(second, {}, clock, files, show, wait); });
  EXPECT_EQ(WriteTic(first, {}, clock, files, show, wait), kTicWritten);
  EXPECT_EQ(secondResult, kTicWritten);
  EXPECT_TRUE(errors.empty());
  const auto outbound = files.FilesIn("/hatch/out");
  ASSERT_EQ(outbound.size(), 3u);
  EXPECT_EQ(outbound.at("00F00064.CLO"), "^/hatch/out/MO71CC96.TIC\r\n^/hatch/out/MO71CC95.TIC\r\n");
  EXPECT_NE(outbound.at("MO71CC95.TIC").find("Desc Erster\r\n"), std::string::npos);
  EXPECT_NE(outbound.at("MO71CC96.TIC").find("Desc Zweiter\r\n"), std::string::npos);
}

// Long enough that a pause not cut short fails the test, however slow the
// machine: the hatch would end by the busy node's message, not the signal.
constexpr milliseconds kLongPause = std::chrono::minutes(10);

constexpr std::string_view kBusyName = "00f00064.bsy";

// A hatch in a child process waits for a node that another program (the
// test process) keeps busy, with the real pause: an outbound, a file to
// send and the form for them.
class BusyOutbound {
 public:
  BusyOutbound() {
    std::filesystem::create_directory(Outbound());
    std::filesystem::create_directory(dir_.Join("files"));
    test::WriteFile(dir_.Join("files/hatch.zip"), "123456789");
    test::WriteFile(BusyPath(), BusyText());
  }

  std::string Outbound() const { return dir_.Join("out"); }
  std::string BusyPath() const { return Outbound() + "/" + std::string(kBusyName); }
  std::string BusyText() const { return std::to_string(::getpid()) + "\n"; }
  HatchForm Form() const { return FormIn(dir_.Path().string()); }

 private:
  TempDir dir_;
};

// How the child ended: the signal, or the exit code (0: TIC written).
struct ChildEnd {
  int Signal = 0;
  int ExitCode = -1;
};

// Hatches in a child whose end signals are at their default action but
// `ignored`, pausing `pause` at a time while the node is busy; it writes a
// byte to the parent before each pause, which hands each one's number to
// `onWaiting`.
ChildEnd HatchInChild(const BusyOutbound& outbound, milliseconds pause, int ignored,
                      const std::function<void(pid_t child, int waiting)>& onWaiting) {
  int notices[2];
  EXPECT_EQ(::pipe(notices), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(notices[0]);
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) ::signal(signal, signal == ignored ? SIG_IGN : SIG_DFL);
    support::PosixFileSystem files;
    support::FixedClock clock(kHatchTime);
    BusyWait wait{kLongPause, pause, {}, [&](const std::string&, milliseconds) {
                    if (::write(notices[1], "w", 1) != 1) ::_exit(3);
                  }};
    const TicResult result = WriteTic(outbound.Form(), {}, clock, files, [](std::string_view) {}, wait);
    ::_exit(result == kTicWritten ? 0 : 1);
  }
  ::close(notices[1]);
  char c = 0;
  for (int waiting = 1; ::read(notices[0], &c, 1) == 1; ++waiting) onWaiting(child, waiting);
  ::close(notices[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ChildEnd end;
  if (WIFSIGNALED(status)) end.Signal = WTERMSIG(status);
  if (WIFEXITED(status)) end.ExitCode = WEXITSTATUS(status);
  return end;
}

TEST(EndSignalDuringTheBusyWait, EndsTheRunAtOnceWithTheTicFileRemoved) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    const BusyOutbound outbound;
    const ChildEnd end = HatchInChild(outbound, kLongPause, 0, [signal](pid_t child, int waiting) {
      if (waiting == 1) ::kill(child, signal);
    });
    EXPECT_EQ(end.Signal, signal);
    // No TIC file, no temporary, no busy file of ours; the holder's as it was.
    EXPECT_EQ(test::NamesIn(outbound.Outbound()), Names{std::string(kBusyName)});
    EXPECT_EQ(test::ReadFile(outbound.BusyPath()), outbound.BusyText());
  }
}

// Under nohup, SIGHUP is no end: the wait goes on, and once the holder lets
// go the hatch is made.
TEST(EndSignalDuringTheBusyWait, AnIgnoredSignalLetsTheWaitGoOn) {
  const BusyOutbound outbound;
  const ChildEnd end = HatchInChild(outbound, milliseconds(20), SIGHUP, [&](pid_t child, int waiting) {
    if (waiting == 1) ::kill(child, SIGHUP);
    // A pause began after the signal was sent: the wait went on.
    if (waiting == 2) std::filesystem::remove(outbound.BusyPath());
  });
  EXPECT_EQ(end.ExitCode, 0);
  EXPECT_EQ(test::NamesIn(outbound.Outbound()), (Names{"00F00064.CLO", "MO71CC95.TIC"}));
}

}  // namespace
}  // namespace morvak::tic

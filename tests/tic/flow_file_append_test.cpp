#include "tic/flow_file_append.h"

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "testing/line_appender.h"
#include "testing/temp_dir.h"
#include "support/file_system_posix.h"
#include "testing/memory_file_system.h"
#include "support/raw_file.h"

namespace morvak::tic {
namespace {

using test::TempDir;

constexpr std::string_view kLine = "^/out/MO71CC95.TIC\r\n";

// Appends `line` to `path` as another program does, without the busy file.
void AppendAsAnotherProgram(support::FileSystem& files, const std::string& path, std::string_view line) {
  support::RawFile other(files);
  support::OpenOptions options;
  options.Access = support::FileAccess::Write;
  options.Append = true;
  ASSERT_EQ(other.Open(path, options), support::kIoOk);
  std::uint64_t at = 0;
  std::size_t written = 0;
  EXPECT_EQ(other.Append(line, at, written), support::kIoOk);
}

TEST(AppendFlowLine, AddsTheLineAfterWhatTheFileHolds) {
  const std::string padding(200, 'x');
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"empty file", "", std::string(kLine)},
      {"two lines", "^/a\r\n^/b\r\n", "^/a\r\n^/b\r\n" + std::string(kLine)},
      // Each end-of-file character in the last 128 bytes becomes a line
      // feed in place; nothing after it is cut away.
      {"end-of-file character", "^/a\r\n\x1A", "^/a\r\n\n" + std::string(kLine)},
      {"a line after it", "^/old/one.tic\r\n\x1A^/other/mailer.tic\r\n",
       "^/old/one.tic\r\n\n^/other/mailer.tic\r\n" + std::string(kLine)},
      {"bytes after it", "^/a\r\n\x1A\x1Ajunk", "^/a\r\n\n\njunk\r\n" + std::string(kLine)},
      {"only the character", "\x1A", "\n" + std::string(kLine)},
      {"line feeds only", "^/a\n", "^/a\n" + std::string(kLine)},
      {"last line unended", "^/a", "^/a\r\n" + std::string(kLine)},
      {"unended before the character", "^/a\x1A", "^/a\n" + std::string(kLine)},
      // Only the last 128 bytes are searched for the end-of-file character.
      {"character far from the end", "\x1A" + padding + "\r\n",
       "\x1A" + padding + "\r\n" + std::string(kLine)},
      {"character just before the last 128 bytes", "^/a\x1A" + std::string(128, 'x'),
       "^/a\x1A" + std::string(128, 'x') + "\r\n" + std::string(kLine)},
      {"character first of the last 128 bytes", "^/a\x1A" + std::string(127, 'x'),
       "^/a\n" + std::string(127, 'x') + "\r\n" + std::string(kLine)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    support::PosixFileSystem files;
    std::string path = dir.Join("00010001.CLO");
    test::WriteFile(path, c.before);
    EXPECT_TRUE(AppendFlowLine(files, path, kLine));
    EXPECT_EQ(test::ReadFile(path), c.after);
  }
}

TEST(AppendFlowLine, CreatesAMissingFlowFile) {
  TempDir dir;
  support::PosixFileSystem files;
  std::string path = dir.Join("00F00064.CLO");
  ASSERT_TRUE(AppendFlowLine(files, path, kLine));
  ASSERT_TRUE(AppendFlowLine(files, path, "^/out/second\r\n"));
  EXPECT_EQ(test::ReadFile(path), std::string(kLine) + "^/out/second\r\n");
}

TEST(AppendFlowLine, FailsWhereNoFileCanBe) {
  TempDir dir;
  support::PosixFileSystem files;
  EXPECT_FALSE(AppendFlowLine(files, dir.Path().string(), kLine));
  EXPECT_FALSE(AppendFlowLine(files, dir.Join("missing/00F00064.CLO"), kLine));
}

// Files may not grow beyond `limit` bytes, so that the write of the line
// comes out short.
TEST(AppendFlowLine, AWriteThatComesOutShortLeavesTheFileAsItWas) {
  struct Case {
    const char* what;
    std::string before;
  };
  const Case cases[] = {
      {"plain lines", "^/a\r\n^/b\r\n"},
      {"end-of-file character", "^/a\r\n\x1A"},
      {"end-of-file characters before a line", "^/a\r\n\x1A\x1A^/b\r\n"},
      {"unended last line", "^/a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::MemoryFileSystem files;
    const std::string path = "/out/00010001.CLO";
    files.AddFile(path, c.before);
    files.SetFileSizeLimit(c.before.size() + 4);
    EXPECT_FALSE(AppendFlowLine(files, path, kLine));
    EXPECT_EQ(files.Bytes(path), c.before);
  }
}

// Another program appends its line without the busy file right before ours
// is written: both stay whole, ours after it.
TEST(AppendFlowLine, ALineAnotherProgramAppendsMeanwhileStaysWhole) {
  constexpr std::string_view kOther = "^/out/other.tic\r\n";
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"empty file", "", std::string(kOther) + std::string(kLine)},
      {"two lines", "^/a\r\n^/b\r\n", "^/a\r\n^/b\r\n" + std::string(kOther) + std::string(kLine)},
      {"end-of-file character", "^/a\r\n\x1A", "^/a\r\n\n" + std::string(kOther) + std::string(kLine)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::MemoryFileSystem files;
    const std::string path = "/out/00010001.CLO";
    files.AddFile(path, c.before);
    files.BeforeCall(test::FileOperation::Append, 1, [&] { AppendAsAnotherProgram(files, path, kOther); });
    EXPECT_TRUE(AppendFlowLine(files, path, kLine));
    EXPECT_EQ(files.Bytes(path), c.after);
  }
}

// Our append fails after the end-of-file characters became line feeds. They
// are put back only while the file is as long as before: a line another
// program appended meanwhile would be hidden again behind them.
TEST(AppendFlowLine, AFailedAppendRestoresTheEndOfFileOnlyWhenNothingFollows) {
  constexpr std::string_view kOther = "^/out/other.tic\r\n";
  const std::string before = "^/a\r\n\x1A";
  struct Case {
    const char* what;
    bool otherAppends;
    std::string after;
  };
  const Case cases[] = {
      {"nothing appended meanwhile", false, before},
      {"another program's line appended meanwhile", true, "^/a\r\n\n" + std::string(kOther)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::MemoryFileSystem files;
    const std::string path = "/out/00010001.CLO";
    files.AddFile(path, before);
    files.Inject(test::FileFault::Fail(test::FileOperation::Append, support::kIoDiskFull));
    if (c.otherAppends) {
      files.BeforeCall(test::FileOperation::Append, 1, [&] { AppendAsAnotherProgram(files, path, kOther); });
    }
    EXPECT_FALSE(AppendFlowLine(files, path, kLine));
    EXPECT_EQ(files.Bytes(path), c.after);
  }
}

// A flow file that is a link is neither followed nor written.
TEST(AppendFlowLine, NeverWritesThroughALink) {
  TempDir dir;
  support::PosixFileSystem files;
  test::WriteFile(dir.Join("elsewhere"), "keep\r\n");
  std::filesystem::create_symlink(dir.Join("elsewhere"), dir.Join("00010001.CLO"));
  std::filesystem::create_symlink(dir.Join("nowhere"), dir.Join("00010002.CLO"));
  EXPECT_FALSE(AppendFlowLine(files, dir.Join("00010001.CLO"), kLine));
  EXPECT_FALSE(AppendFlowLine(files, dir.Join("00010002.CLO"), kLine));
  EXPECT_EQ(test::ReadFile(dir.Join("elsewhere")), "keep\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Join("nowhere")));
}

// The whole lines of each of the two writers in `text`, and the lines that
// are neither. An empty line (CR LF, or a lone line feed that was an
// end-of-file character) is no one's and harms none: a mailer skips it.
struct FlowLines {
  std::set<std::string> Ours;
  std::set<std::string> Others;
  std::vector<std::string> Broken;
};

FlowLines SortLines(const std::string& text) {
  FlowLines lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("^/out/MO") && line.ends_with(".TIC\r") && line.size() == 19) {
      lines.Ours.insert(line);
    } else if (line.starts_with("^/out/other-") && line.ends_with(".tic\r")) {
      lines.Others.insert(line);
    } else if (line != "\r" && !line.empty()) {
      lines.Broken.push_back(line);
    }
  }
  if (!text.empty() && text.back() != '\n') lines.Broken.push_back("(unended)");
  return lines;
}

// Adds `count` lines of ours to the flow file at `path` while `other`
// appends to it; then expects every line of both there, whole, in `text`
// as `read` makes it of the file.
void ExpectEveryLineKept(const std::string& path, test::LineAppender& other, int count,
                         const std::function<std::string(std::string)>& read) {
  support::PosixFileSystem files;
  for (int i = 0; i < count; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "^/out/MO%06X.TIC\r\n", i);
    ASSERT_TRUE(AppendFlowLine(files, path, name));
  }
  const int otherLines = other.Stop();
  ASSERT_GT(otherLines, 0);
  const FlowLines lines = SortLines(read(test::ReadFile(path)));
  EXPECT_EQ(lines.Ours.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(lines.Others.size(), static_cast<std::size_t>(otherLines));
  EXPECT_TRUE(lines.Broken.empty()) << lines.Broken.size() << " broken, first: " << lines.Broken.front();
}

// A shell loop appends to the flow file, without the busy file, all the
// while lines are added here: every line of both is there, whole.
TEST(AppendFlowLine, KeepsEveryLineOfAnotherProgramAppendingAtTheSameTime) {
  TempDir dir;
  const std::string path = dir.Join("00010001.CLO");
  test::LineAppender other(path, "^/out/other-", ".tic");
  ExpectEveryLineKept(path, other, 2000, [](std::string text) { return text; });
}

// A DOS tool that ends the file with an end-of-file character after each
// line it appends, all the while lines are added here: no line of either
// is lost, since the file is never cut at such a character.
TEST(AppendFlowLine, KeepsEveryLineOfAnotherProgramThatEndsTheFileWithAnEndOfFileCharacter) {
  TempDir dir;
  const std::string path = dir.Join("00010001.CLO");
  test::LineAppender other(path, "^/out/other-", ".tic", "\r\n\x1A");
  // Characters that stood too far back to be seen stay where they are.
  ExpectEveryLineKept(path, other, 2000, [](std::string text) {
    std::erase(text, '\x1A');
    return text;
  });
}

TEST(AppendFlowLine, ANewFlowFileWhoseLineCannotBeWrittenIsRemoved) {
  test::MemoryFileSystem files;
  files.AddDirectory("/out");
  files.SetFileSizeLimit(4);
  EXPECT_FALSE(AppendFlowLine(files, "/out/00010001.CLO", kLine));
  EXPECT_EQ(files.KindOf("/out/00010001.CLO"), support::EntryKind::None);
  EXPECT_EQ(files.OpenHandles(), 0u);
}

}  // namespace
}  // namespace morvak::tic

#include "tic/flow_file_append.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "support/file_system_posix.h"
#include "support/memory_file_system.h"

namespace morvak::tic {
namespace {

using test::TempDir;

constexpr std::string_view kLine = "^/out/MO71CC95.TIC\r\n";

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
      {"end-of-file character", "^/a\r\n\x1A", "^/a\r\n" + std::string(kLine)},
      {"bytes after it", "^/a\r\n\x1A\x1Ajunk", "^/a\r\n" + std::string(kLine)},
      {"only the character", "\x1A", std::string(kLine)},
      {"line feeds only", "^/a\n", "^/a\n" + std::string(kLine)},
      {"last line unended", "^/a", "^/a\r\n" + std::string(kLine)},
      {"unended before the character", "^/a\x1A", "^/a\r\n" + std::string(kLine)},
      // Only the last 128 bytes are searched for the end-of-file character.
      {"character far from the end", "\x1A" + padding + "\r\n",
       "\x1A" + padding + "\r\n" + std::string(kLine)},
      // The character opens the last 128 bytes: the text before it still
      // gets its line break.
      {"character first of the last 128 bytes", "^/a\x1A" + std::string(127, 'x'),
       "^/a\r\n" + std::string(kLine)},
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
      {"unended last line", "^/a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    support::MemoryFileSystem files;
    const std::string path = "/out/00010001.CLO";
    files.AddFile(path, c.before);
    files.SetFileSizeLimit(c.before.size() + 4);
    EXPECT_FALSE(AppendFlowLine(files, path, kLine));
    EXPECT_EQ(files.Bytes(path), c.before);
  }
}

TEST(AppendFlowLine, ANewFlowFileWhoseLineCannotBeWrittenIsRemoved) {
  support::MemoryFileSystem files;
  files.AddDirectory("/out");
  files.SetFileSizeLimit(4);
  EXPECT_FALSE(AppendFlowLine(files, "/out/00010001.CLO", kLine));
  EXPECT_EQ(files.KindOf("/out/00010001.CLO"), support::EntryKind::None);
  EXPECT_EQ(files.OpenHandles(), 0u);
}

}  // namespace
}  // namespace morvak::tic

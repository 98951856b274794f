#include "tic/description_file.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "support/file_system_posix.h"
#include "testing/memory_file_system.h"

namespace morvak::tic {
namespace {

using Lines = std::vector<std::string>;
using test::TempDir;

std::string Numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += "Zeile " + std::to_string(i) + "\r\n";
  }
  return text;
}

TEST(ReadDescriptionFile, SplitsTheFirstLines) {
  const std::string longLine(300, 'L');
  struct Case {
    const char* what;
    std::string content;
    Lines lines;
  };
  Lines first31;
  for (int i = 1; i <= 31; ++i) {
    first31.push_back("Zeile " + std::to_string(i));
  }
  // The excess of a long line is dropped, not carried into the next: 300 letters give 255, then
  // "zwei". In the mixed case CR LF counts as one end, and the lone CR after it closes an empty
  // line, hence the "" before "d". The inputs of 31 and 40 lines expect the same list, which fixes
  // the limit at exactly 31.
  const Case cases[] = {
      {"empty file", "", {}},
      {"CR LF lines", "eins\r\nzwei\r\n", {"eins", "zwei"}},
      {"LF lines", "eins\nzwei\n", {"eins", "zwei"}},
      {"last line unended", "eins\r\nzwei", {"eins", "zwei"}},
      {"empty lines kept", "\r\neins\r\n\r\n", {"", "eins", ""}},
      {"end-of-file character", "eins\r\n\x1Anicht mehr\r\n", {"eins"}},
      {"unended line before it", "eins\x1A", {"eins"}},
      {"long line cut", longLine + "\r\nzwei\r\n", {std::string(255, 'L'), "zwei"}},
      {"line of 255", std::string(255, 'x') + "\r\n", {std::string(255, 'x')}},
      {"a CR alone ends a line too", "a\rb\r\n", {"a", "b"}},
      {"CR, LF and CR LF mixed", "a\rb\nc\r\n\rd", {"a", "b", "c", "", "d"}},
      {"40 lines give 31", Numbered(40), first31},
      {"31 lines", Numbered(31), first31},
  };
  TempDir dir;
  support::PosixFileSystem files;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir.Join("desc.txt");
    test::WriteFile(path, c.content);
    auto lines = ReadDescriptionFile(files, path);
    // Stops here when there is no value, as the next line dereferences it.
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, c.lines);
  }
}

// A file of endless lines (a disk image named by mistake) is read no
// further than the bound, which then counts as its end.
TEST(ReadDescriptionFile, ReadsNoFurtherThanItsBound) {
  struct Case {
    const char* what;
    std::string content;
    Lines lines;
  };
  const std::string endless(5 * kMaxDescriptionFileBytes, 'x');
  const std::string beyond(kMaxDescriptionFileBytes - 4, 'y');
  const Case cases[] = {
      {"one endless line", endless, {std::string(255, 'x')}},
      {"lines before it", "eins\r\nzwei\r\n" + endless + "\r\ndrei\r\n",
       {"eins", "zwei", std::string(255, 'x')}},
      {"a line that ends at the bound", beyond + "\r\ndrei\r\n", {std::string(255, 'y'), "dr"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::MemoryFileSystem files;
    files.AddFile("/desc.txt", c.content);
    EXPECT_EQ(ReadDescriptionFile(files, "/desc.txt"), c.lines);
    // Blocks of 4096 bytes: the bound and one more read that finds it.
    EXPECT_LE(files.Calls(test::FileOperation::ReadAt), kMaxDescriptionFileBytes / 4096 + 1);
  }
}

// The operator names the file; a link to it is followed.
TEST(ReadDescriptionFile, FollowsALink) {
  TempDir dir;
  support::PosixFileSystem files;
  test::WriteFile(dir.Join("desc.txt"), "eins\r\nzwei\r\n");
  std::filesystem::create_symlink(dir.Join("desc.txt"), dir.Join("link.txt"));
  EXPECT_EQ(ReadDescriptionFile(files, dir.Join("link.txt")), (Lines{"eins", "zwei"}));
}

TEST(ReadDescriptionFile, IsEmptyWhenTheFileCannotBeRead) {
  test::MemoryFileSystem files;
  files.AddDirectory("/dir");
  EXPECT_FALSE(ReadDescriptionFile(files, "/dir/missing").has_value());
  EXPECT_FALSE(ReadDescriptionFile(files, "/dir").has_value());
  const std::string path = "/dir/desc.txt";
  files.AddFile(path, "eins\r\n");
  // No file can be opened any more.
  files.Inject(test::FileFault::Fail(test::FileOperation::Open, support::kIoTooManyOpenFiles));
  EXPECT_FALSE(ReadDescriptionFile(files, path).has_value());
  // A read that fails.
  files.Inject(test::FileFault::Fail(test::FileOperation::ReadAt, support::kIoGeneralFailure));
  EXPECT_FALSE(ReadDescriptionFile(files, path).has_value());
  EXPECT_EQ(files.OpenHandles(), 0u);
}

}  // namespace
}  // namespace morvak::tic

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_services.h"
#include "support/directory_services.h"
#include "support/file_system_posix.h"
#include "testing/temp_dir.h"

namespace morvak::support {
namespace {

using test::CurrentDirectory;
using test::TempDir;

class DirectoryServices : public ::testing::Test {
 protected:
  TempDir dir_;
  PosixFileSystem files_;
};

TEST_F(DirectoryServices, DirExistsOnlyForDirectories) {
  std::filesystem::create_directory(dir_.Join("sub"));
  dir_.Write("file", "x");
  // The current directory is compared again at the end, since a check made by changing into the
  // directory would leave the whole process somewhere else.
  const std::filesystem::path before = std::filesystem::current_path();
  EXPECT_TRUE(DirExists(files_, dir_.Path().string()));
  EXPECT_TRUE(DirExists(files_, dir_.Join("sub")));
  EXPECT_TRUE(DirExists(files_, dir_.Join("sub") + "/"));
  EXPECT_TRUE(DirExists(files_, "/"));
  EXPECT_FALSE(DirExists(files_, dir_.Join("file")));
  EXPECT_FALSE(DirExists(files_, dir_.Join("missing")));
  EXPECT_FALSE(DirExists(files_, ""));
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(DirectoryServices, MakePathCreatesEveryLevel) {
  const std::string deep = dir_.Join("a/b/c");
  EXPECT_TRUE(MakePath(files_, deep));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Join("a")));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Join("a/b")));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(MakePath(files_, deep + "/"));  // already there
  // Here "a" exists and "x" does not, so existing levels are passed over and the missing one is
  // created. The trailing slash adds no further level.
  EXPECT_TRUE(MakePath(files_, dir_.Join("a/x/")));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Join("a/x")));
}

TEST_F(DirectoryServices, MakePathOfARelativePathWorksFromTheCurrentDirectory) {
  CurrentDirectory inside(dir_.Path().string());
  EXPECT_TRUE(MakePath(files_, "one/two"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Join("one/two")));
}

TEST_F(DirectoryServices, MakePathFailsWhenAFileIsInTheWay) {
  dir_.Write("file", "x");
  // The file blocks the path once as a middle level and once as its last part. An existing entry
  // counts as success only if it is a directory.
  EXPECT_FALSE(MakePath(files_, dir_.Join("file/sub")));
  EXPECT_FALSE(MakePath(files_, dir_.Join("file")));
  EXPECT_EQ(dir_.Read("file"), "x");
}

TEST_F(DirectoryServices, UniqueFileNameInAGivenDirectory) {
  // The second form ends in a slash, which must not be doubled when the name is joined on.
  for (const std::string& given : {dir_.Path().string(), dir_.Path().string() + "/"}) {
    const std::string name = UniqueFileName(files_, given);
    ASSERT_FALSE(name.empty()) << given;
    const std::filesystem::path path(name);
    EXPECT_EQ(path.parent_path(), std::filesystem::path(dir_.Path().string())) << name;
    EXPECT_EQ(name.find("//"), std::string::npos) << name;
    EXPECT_FALSE(std::filesystem::exists(path)) << name;
    // The name is free: it can be created as a new file.
    EXPECT_EQ(WriteBlock(files_, name, "x", 1), 0);
  }
}

TEST_F(DirectoryServices, UniqueFileNameInTheCurrentDirectory) {
  CurrentDirectory inside(dir_.Path().string());
  const std::string name = UniqueFileName(files_, "");
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(name.find('/'), std::string::npos) << name;
  EXPECT_FALSE(std::filesystem::exists(dir_.Join(name)));
  // Asking for a name must not leave a file behind; creating it is up to the caller.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path().string()));
}

TEST_F(DirectoryServices, UniqueFileNameOfAMissingDirectoryIsEmpty) {
  EXPECT_EQ(UniqueFileName(files_, dir_.Join("missing")), "");
}

TEST_F(DirectoryServices, FindFileIgnoreCasePrefersTheExactName) {
  dir_.Write("8.MSG", "upper");
  dir_.Write("9.Msg", "mixed");
  dir_.Write("9.msg", "lower");
  std::filesystem::create_directory(dir_.Join("10.msg"));
  const struct {
    const char* wanted;
    std::optional<std::string> found;
  } cases[] = {
      {"8.msg", "8.MSG"}, {"8.MSG", "8.MSG"}, {"9.msg", "9.msg"}, {"9.MSG", "9.Msg"},
      {"10.MSG", std::nullopt}, {"7.msg", std::nullopt}, {"", std::nullopt}, {"../8.msg", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FindFileIgnoreCase(files_, dir_.Path().string(), c.wanted), c.found) << c.wanted;
  EXPECT_EQ(FindFileIgnoreCase(files_, dir_.Join("missing"), "8.msg"), std::nullopt);
}

TEST_F(DirectoryServices, FindFileIgnoreCaseLeavesCodePage437LettersAlone) {
  dir_.Write("\x84rger.txt", "x");  // ärger
  EXPECT_EQ(FindFileIgnoreCase(files_, dir_.Path().string(), "\x84RGER.TXT"), "\x84rger.txt");
  // Ignoring case covers A to Z only. The bytes 8E and 84 are the two cases of one letter in code
  // page 437, but they count as different names.
  EXPECT_EQ(FindFileIgnoreCase(files_, dir_.Path().string(), "\x8ErGER.TXT"), std::nullopt);  // Ä is not ä here
}

TEST_F(DirectoryServices, ListFileNamesGivesRegularFilesInOrder) {
  dir_.Write("b.msg", "");
  dir_.Write("a.msg", "");
  dir_.Write(".hidden", "");
  std::filesystem::create_directory(dir_.Join("sub"));
  // Byte order puts '.' before the letters. Hidden files are listed like others, and the directory
  // is left out.
  EXPECT_EQ(ListFileNames(files_, dir_.Path().string()), (std::vector<std::string>{".hidden", "a.msg", "b.msg"}));
  EXPECT_TRUE(ListFileNames(files_, dir_.Join("missing")).empty());
  CurrentDirectory inside(dir_.Path().string());
  EXPECT_EQ(ListFileNames(files_, "").size(), 3u);
}

TEST_F(DirectoryServices, AbsolutePathPutsTheCurrentDirectoryBeforeARelativePath) {
  const struct {
    const char* path;
    const char* fromCurrent;  // appended to the current directory; nullptr: unchanged
  } cases[] = {
      {"/out/1A2B3C4D.TIC", nullptr}, {"/", nullptr},         {"1A2B3C4D.TIC", "/1A2B3C4D.TIC"},
      {"out/x.tic", "/out/x.tic"},    {"../x.tic", "/../x.tic"}, {"", "/"},
  };
  CurrentDirectory inside(dir_.Path().string());
  // The expected value comes from the system and not from dir_, because the current directory is
  // reported with symbolic links resolved and may be spelled differently.
  const std::string current = std::filesystem::current_path().string();
  for (const auto& c : cases) {
    const std::string expected = c.fromCurrent == nullptr ? c.path : current + c.fromCurrent;
    EXPECT_EQ(AbsolutePath(files_, c.path), expected) << c.path;
  }
}

TEST_F(DirectoryServices, AbsolutePathInTheRootHasOneSlash) {
  // The root already ends in the slash that is otherwise put between the two parts, so simple
  // joining would give "//x.tic".
  CurrentDirectory inside("/");
  EXPECT_EQ(AbsolutePath(files_, "x.tic"), "/x.tic");
}

TEST_F(DirectoryServices, AbsolutePathOfALongCurrentDirectory) {
  std::string deep = dir_.Path().string();
  // The forty levels add 350 characters (10 * 8 + 30 * 9), which shows that the current directory
  // is not cut at a small fixed length.
  for (int level = 0; level < 40; ++level) deep += "/level-" + std::to_string(level);
  ASSERT_TRUE(MakePath(files_, deep));
  CurrentDirectory inside(deep);
  EXPECT_EQ(AbsolutePath(files_, "x.tic"), std::filesystem::current_path().string() + "/x.tic");
}

TEST_F(DirectoryServices, AbsolutePathOfARemovedCurrentDirectoryIsNothing) {
  std::filesystem::create_directory(dir_.Join("gone"));
  CurrentDirectory inside(dir_.Join("gone"));
  // The process still stands in the removed directory, so its path can no longer be determined. An
  // absolute path does not need it and still works.
  std::filesystem::remove(dir_.Join("gone"));
  EXPECT_EQ(AbsolutePath(files_, "x.tic"), std::nullopt);
  EXPECT_EQ(AbsolutePath(files_, "/out/x.tic"), "/out/x.tic");
}


// Only regular files are names of files: a link is none, whatever it leads
// to, so that no file of a folder is reached through one.
TEST_F(DirectoryServices, ListingTakesRegularFilesOnlyAndNoLinks) {
  dir_.Write("a.msg", "x");
  std::filesystem::create_directory(dir_.Join("sub"));
  std::filesystem::create_symlink(dir_.Join("a.msg"), dir_.Join("link.msg"));
  std::filesystem::create_symlink(dir_.Join("sub"), dir_.Join("dirlink.msg"));
  std::filesystem::create_symlink(dir_.Join("gone"), dir_.Join("dangling.msg"));
  // Opening a FIFO for reading can block until a writer comes, so an entry of this kind must be
  // told apart by its type.
  ASSERT_EQ(mkfifo(dir_.Join("fifo.msg").c_str(), 0600), 0);
  const std::vector<std::string> expected = {"a.msg"};
  EXPECT_EQ(ListFileNames(files_, dir_.Path().string()), expected);
  EXPECT_EQ(FindFileIgnoreCase(files_, dir_.Path().string(), "LINK.MSG"), std::nullopt);
  EXPECT_TRUE(PlainFileExists(files_, dir_.Join("a.msg")));
  EXPECT_FALSE(PlainFileExists(files_, dir_.Join("link.msg")));
  // FileExists follows the link to "a.msg", while PlainFileExists judges the link itself.
  EXPECT_TRUE(FileExists(files_, dir_.Join("link.msg")));
  std::vector<std::string> visited;
  EXPECT_TRUE(ForEachFileName(files_, dir_.Path().string(), [&](std::string_view name) { visited.emplace_back(name); }));
  // The visiting order is left to the directory, so the names are sorted before the comparison.
  std::sort(visited.begin(), visited.end());
  EXPECT_EQ(visited, expected);
  // The false result tells a missing directory from an empty one, which the empty list of
  // ListFileNames does not.
  EXPECT_FALSE(ForEachFileName(files_, dir_.Join("missing"), [&](std::string_view) { ADD_FAILURE(); }));
}

TEST_F(DirectoryServices, FindFileIgnoreCaseTakesTheFirstInByteOrderWhateverTheDirectoryOrder) {
  // The names are created in an order other than their byte order, which is X.A, X.a, x.A, x.a,
  // x.b. They differ in case alone, so the test needs a file system that tells case apart.
  const std::vector<std::string> names = {"x.a", "x.A", "X.a", "X.A", "x.b"};
  for (const std::string& name : names) dir_.Write(name, name);
  const struct {
    const char* wanted;
    const char* found;
  } cases[] = {{"x.a", "x.a"}, {"X.A", "X.A"}, {"x.A", "x.A"}, {"X.B", "x.b"}};
  for (const auto& c : cases) EXPECT_EQ(FindFileIgnoreCase(files_, dir_.Path().string(), c.wanted), c.found) << c.wanted;
  std::filesystem::remove(dir_.Join("x.a"));
  // With the exact name gone, three candidates remain, and "X.A" is the first of them in byte
  // order.
  EXPECT_EQ(FindFileIgnoreCase(files_, dir_.Path().string(), "x.a"), "X.A");
}

}  // namespace
}  // namespace morvak::support

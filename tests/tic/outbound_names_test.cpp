/*
 * Checks how a directory and a file name are joined, and how the spellings of one name are found
 * in a real directory, which needs a file system that tells upper from lower case.
 */
#include "tic/outbound_names.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "support/file_system_posix.h"

namespace morvak::tic {
namespace {

using Names = std::vector<std::string>;

TEST(JoinPath, AddsASlashOnlyWhereOneIsMissing) {
  struct Case {
    const char* dir;
    const char* joined;
  };
  const Case cases[] = {
      {"/var/out", "/var/out/MO71CC95.TIC"},
      {"/var/out/", "/var/out/MO71CC95.TIC"},
      {"out", "out/MO71CC95.TIC"},
      {"", "MO71CC95.TIC"},
      {"/", "/MO71CC95.TIC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinPath(c.dir, "MO71CC95.TIC"), c.joined) << c.dir;
  }
}

TEST(FindNamesIgnoringCase, FindsTheFilesOfTheNameInAnyCase) {
  test::TempDir dir;
  support::PosixFileSystem files;
  for (const char* name : {"00F00064.BSY", "00f00064.bsy", "00F00064.CLO", "00f00065.bsy"}) {
    test::WriteFile(dir.Join(name), "");
  }
  std::filesystem::create_directory(dir.Join("00F00064.Bsy"));  // directories are no busy files
  std::filesystem::create_symlink(dir.Join("nowhere"), dir.Join("00f00064.BSY"));  // a link keeps the node busy
  // The vector comparison fixes the order too: byte order, with F before f and B before b.
  EXPECT_EQ(FindNamesIgnoringCase(files, dir.Path().string(), "00f00064.bsy"),
            (Names{"00F00064.BSY", "00f00064.BSY", "00f00064.bsy"}));
  // A directory that does not exist counts as one with no matching names.
  EXPECT_TRUE(FindNamesIgnoringCase(files, dir.Join("missing"), "00f00064.bsy").empty());
}

}  // namespace
}  // namespace morvak::tic

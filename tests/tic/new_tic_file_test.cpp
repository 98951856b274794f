#include "tic/new_tic_file.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "support/file_system_posix.h"

namespace morvak::tic {
namespace {

using Names = std::vector<std::string>;
using test::TempDir;

TEST(NewTicFile, TakesTheFirstFreeNameAndLeavesWaitingFilesAlone) {
  TempDir dir;
  support::PosixFileSystem files;
  test::WriteFile(dir.Join("MO71CC95.TIC"), "waiting");
  test::WriteFile(dir.Join("MO71CC96.TIC"), "waiting too");
  NewTicFile tic = NewTicFile::Create(files, dir.Path().string(), {0x0271, 0xCC95});
  ASSERT_TRUE(tic.IsOpen());
  EXPECT_EQ(tic.Path(), dir.Join("MO71CC97.TIC"));
  EXPECT_TRUE(tic.Write("Area X\r\n"));
  EXPECT_TRUE(tic.Close());
  EXPECT_EQ(test::ReadFile(dir.Join("MO71CC95.TIC")), "waiting");
  EXPECT_EQ(test::ReadFile(dir.Join("MO71CC96.TIC")), "waiting too");
  EXPECT_EQ(test::ReadFile(dir.Join("MO71CC97.TIC")), "Area X\r\n");
}

TEST(NewTicFile, TheTimeWordWrapsWithinItsSixteenBits) {
  TempDir dir;
  support::PosixFileSystem files;
  test::WriteFile(dir.Join("MO71FFFF.TIC"), "");
  NewTicFile tic = NewTicFile::Create(files, dir.Path().string(), {0x0271, 0xFFFF});
  ASSERT_TRUE(tic.IsOpen());
  EXPECT_EQ(tic.Path(), dir.Join("MO710000.TIC"));
}

TEST(NewTicFile, AnOutboundThatCannotTakeTheFileReportsTheFirstName) {
  TempDir dir;
  support::PosixFileSystem files;
  NewTicFile tic = NewTicFile::Create(files, dir.Join("missing"), {0x0271, 0xCC95});
  EXPECT_FALSE(tic.IsOpen());
  EXPECT_EQ(tic.Path(), dir.Join("missing") + "/MO71CC95.TIC");
  EXPECT_FALSE(tic.Write("x"));
}

TEST(NewTicFile, RemoveDeletesWhatWasWritten) {
  TempDir dir;
  support::PosixFileSystem files;
  NewTicFile tic = NewTicFile::Create(files, dir.Path().string(), {0x0271, 0xCC95});
  ASSERT_TRUE(tic.Write("half"));
  tic.Remove();
  EXPECT_TRUE(test::NamesIn(dir.Path()).empty());
}

TEST(NewTicFile, AnEmptyOutboundMeansTheCurrentDirectory) {
  TempDir dir;
  support::PosixFileSystem files;
  test::CurrentDirectory inside(dir.Path());
  NewTicFile tic = NewTicFile::Create(files, "", {0x0271, 0xCC95});
  ASSERT_TRUE(tic.IsOpen());
  EXPECT_EQ(tic.Path(), "MO71CC95.TIC");
  tic.Close();
  EXPECT_EQ(test::NamesIn(dir.Path()), Names{"MO71CC95.TIC"});
}

}  // namespace
}  // namespace morvak::tic

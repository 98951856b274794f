#include "tic/new_tic_file.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/file_services.h"
#include "testing/temp_dir.h"
#include "support/file_system_posix.h"
#include "testing/memory_file_system.h"
#include "support/text_helpers.h"

namespace morvak::tic {
namespace {

using Names = std::vector<std::string>;
using test::FileOperation;
using test::TempDir;

// Gives MO71CC95.TIC: the last two hex digits of 0x0271, then all four of 0xCC95.
constexpr TicStamp kStamp{0x0271, 0xCC95};

// The second word counts up by one for each name taken: CC95 and CC96 are in use, so the file
// becomes CC97.
TEST(PlaceTicFile, TakesTheFirstFreeNameAndLeavesWaitingFilesAlone) {
  TempDir dir;
  support::PosixFileSystem files;
  test::WriteFile(dir.Join("MO71CC95.TIC"), "waiting");
  test::WriteFile(dir.Join("MO71CC96.TIC"), "waiting too");
  const PlacedTic tic = PlaceTicFile(files, dir.Path().string(), kStamp, "Area X\r\n");
  ASSERT_TRUE(tic.Placed);
  EXPECT_EQ(tic.Path, dir.Join("MO71CC97.TIC"));
  EXPECT_EQ(test::ReadFile(dir.Join("MO71CC95.TIC")), "waiting");
  EXPECT_EQ(test::ReadFile(dir.Join("MO71CC96.TIC")), "waiting too");
  EXPECT_EQ(test::ReadFile(dir.Join("MO71CC97.TIC")), "Area X\r\n");
  EXPECT_EQ(test::NamesIn(dir.Path()), (Names{"MO71CC95.TIC", "MO71CC96.TIC", "MO71CC97.TIC"}));
}

// FFFF is taken and the next value wraps to 0000. Nothing carries into the 71 before it.
TEST(PlaceTicFile, TheTimeWordWrapsWithinItsSixteenBits) {
  TempDir dir;
  support::PosixFileSystem files;
  test::WriteFile(dir.Join("MO71FFFF.TIC"), "");
  const PlacedTic tic = PlaceTicFile(files, dir.Path().string(), {0x0271, 0xFFFF}, "x");
  ASSERT_TRUE(tic.Placed);
  EXPECT_EQ(tic.Path, dir.Join("MO710000.TIC"));
}

TEST(PlaceTicFile, AnOutboundThatCannotTakeTheFileReportsTheFirstName) {
  TempDir dir;
  support::PosixFileSystem files;
  const PlacedTic tic = PlaceTicFile(files, dir.Join("missing"), kStamp, "x");
  EXPECT_FALSE(tic.Placed);
  // The path is filled in on failure as well, so a caller has a name to report.
  EXPECT_EQ(tic.Path, dir.Join("missing") + "/MO71CC95.TIC");
}

TEST(PlaceTicFile, AnEmptyOutboundMeansTheCurrentDirectory) {
  TempDir dir;
  support::PosixFileSystem files;
  test::CurrentDirectory inside(dir.Path());
  const PlacedTic tic = PlaceTicFile(files, "", kStamp, "x");
  ASSERT_TRUE(tic.Placed);
  // No slash is put before the name, since "/MO71CC95.TIC" would mean the root directory.
  EXPECT_EQ(tic.Path, "MO71CC95.TIC");
  EXPECT_EQ(test::NamesIn(dir.Path()), Names{"MO71CC95.TIC"});
}

// Whenever a mailer or tosser looks, the outbound holds no TIC file of ours
// that is not whole: the text is written under a name that is no TIC name,
// and that file gets its name only once it is complete.
TEST(PlaceTicFile, NoPartOfTheFileIsEverSeenUnderATicName) {
  const std::string text = "Area MYFILES\r\nFile HATCH.ZIP\r\nCRC CBF43926\r\n";
  test::MemoryFileSystem files;
  files.AddDirectory("/out");
  std::vector<std::string> seen;
  const auto look = [&] {
    for (const auto& [name, bytes] : files.FilesIn("/out")) {
      const bool ticName = name.size() > 4 && support::UpperStr(name.substr(name.size() - 4)) == ".TIC";
      EXPECT_TRUE(!ticName || bytes == text) << name << " holds " << bytes.size() << " bytes";
      EXPECT_TRUE(ticName || name.starts_with(".")) << name;
      seen.push_back(name);
    }
  };
  files.BeforeCall(FileOperation::WriteAt, 1, look);
  files.BeforeCall(FileOperation::Close, 1, look);
  files.BeforeCall(FileOperation::Rename, 1, look);
  const PlacedTic tic = PlaceTicFile(files, "/out", kStamp, text);
  ASSERT_TRUE(tic.Placed);
  EXPECT_EQ(files.FilesIn("/out"), (std::map<std::string, std::string>{{"MO71CC95.TIC", text}}));
  EXPECT_EQ(seen.size(), 3u) << "the temporary file was not there to be seen";
}

// Another run takes the name between our write and our naming: ours takes
// the next one and theirs stays as it is.
TEST(PlaceTicFile, ANameTakenMeanwhileIsNeverReplaced) {
  test::MemoryFileSystem files;
  files.AddDirectory("/out");
  files.BeforeCall(FileOperation::Rename, 1, [&] { files.AddFile("/out/MO71CC95.TIC", "theirs"); });
  const PlacedTic tic = PlaceTicFile(files, "/out", kStamp, "ours");
  ASSERT_TRUE(tic.Placed);
  EXPECT_EQ(tic.Path, "/out/MO71CC96.TIC");
  EXPECT_EQ(files.FilesIn("/out"),
            (std::map<std::string, std::string>{{"MO71CC95.TIC", "theirs"}, {"MO71CC96.TIC", "ours"}}));
}

// A file that cannot be written whole, closed or named leaves nothing.
TEST(PlaceTicFile, AFileThatCannotBePlacedWholeLeavesNothing) {
  using Fault = std::function<void(test::MemoryFileSystem&)>;
  const struct {
    const char* what;
    Fault fault;
  } cases[] = {
      {"disk full", [](test::MemoryFileSystem& f) { f.SetFreeSpace(5); }},
      {"size limit", [](test::MemoryFileSystem& f) { f.SetFileSizeLimit(5); }},
      {"close fails",
       [](test::MemoryFileSystem& f) {
         f.Inject(test::FileFault::Fail(FileOperation::Close, support::kIoGeneralFailure));
       }},
      {"naming refused",
       [](test::MemoryFileSystem& f) {
         f.Inject(test::FileFault::Fail(FileOperation::Rename, support::kIoAccessDenied));
       }},
      {"no temporary file",
       [](test::MemoryFileSystem& f) {
         f.Inject(test::FileFault::Fail(FileOperation::CreateUnique, support::kIoAccessDenied));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::MemoryFileSystem files;
    files.AddDirectory("/out");
    c.fault(files);
    const PlacedTic tic = PlaceTicFile(files, "/out", kStamp, "Area MYFILES\r\nFile HATCH.ZIP\r\n");
    EXPECT_FALSE(tic.Placed);
    EXPECT_EQ(tic.Path, "/out/MO71CC95.TIC");
    EXPECT_TRUE(files.NamesIn("/out").empty());
    EXPECT_EQ(files.OpenHandles(), 0u);
  }
}

}  // namespace
}  // namespace morvak::tic

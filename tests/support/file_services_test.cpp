#include "support/file_services.h"
#include "support/directory_services.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "support/file_system_posix.h"
#include "support/module_settings_scope.h"

namespace morvak::support {
namespace {

using testing::ModuleSettingsScope;
using test::TempDir;

// Several errno values fold into one code. Those that become 5 matter most, because 5 is the code
// RetryShared tries again, while a 2 ends it at once.
TEST(IoCodeFromErrno, MapsToTheDosCodes) {
  const struct {
    int error;
    std::uint16_t code;
  } cases[] = {
      {0, 0},       {ENOENT, 2},   {ENOTDIR, 3}, {EMFILE, 4},   {ENFILE, 4},   {EACCES, 5},
      {EPERM, 5},   {EBUSY, 5},    {ETXTBSY, 5}, {EAGAIN, 5},   {EBADF, 6},    {ENOMEM, 8},
      {ENOSPC, 101}, {EROFS, 150}, {EIO, 162},   {EISDIR, 5},   {ENAMETOOLONG, 3}, {EDQUOT, 101},
  };
  for (const auto& c : cases) EXPECT_EQ(IoCodeFromErrno(c.error), c.code) << "errno " << c.error;
}

class RetryingPrimitive : public ::testing::Test {
 protected:
  // An operation that returns the given codes in turn, then the last one forever.
  std::function<std::uint16_t()> Returning(std::vector<std::uint16_t> codes) {
    // The list is captured by value because the parameter is gone by the time the operation runs;
    // the counter is reached through the fixture, which must outlive the operation. The list needs
    // at least one code, or size() - 1 would wrap around. With {5, 5, 0} the calls give 5, 5, 0
    // and then 0 again.
    return [this, codes] {
      const std::size_t index = std::min(tries_, codes.size() - 1);
      ++tries_;
      return codes[index];
    };
  }
  ModuleSettingsScope settings_;
  std::size_t tries_ = 0;
};

TEST_F(RetryingPrimitive, GivesUpAfter150TriesOnALastingShareViolation) {
  EXPECT_EQ(ShareRetries, 150);
  EXPECT_FALSE(RetryShared(Returning({5})));
  // The limit counts the first call too: 150 calls in all, not one call and 150 repeats.
  EXPECT_EQ(tries_, 150u);
  EXPECT_EQ(LastIoError, 5);
}

TEST_F(RetryingPrimitive, StopsAtOnceOnAnyOtherCode) {
  EXPECT_FALSE(RetryShared(Returning({2})));
  EXPECT_EQ(tries_, 1u);
  EXPECT_EQ(LastIoError, 2);
}

TEST_F(RetryingPrimitive, SucceedsWhenTheViolationEnds) {
  EXPECT_TRUE(RetryShared(Returning({5, 5, 0})));
  EXPECT_EQ(tries_, 3u);
  // The two violations on the way leave no trace in the last code once a try succeeds.
  EXPECT_EQ(LastIoError, 0);
}

TEST_F(RetryingPrimitive, FollowsTheSetting) {
  // With no tries allowed the operation is not called, even though it would succeed, and the
  // result is still a failure with code 5.
  ShareRetries = 0;
  EXPECT_FALSE(RetryShared(Returning({0})));
  EXPECT_EQ(tries_, 0u);
  EXPECT_EQ(LastIoError, 5);
  ShareRetries = 3;
  EXPECT_FALSE(RetryShared(Returning({5})));
  EXPECT_EQ(tries_, 3u);
}

// Test bodies keep their FileVar objects as locals, so these are destroyed before the file system
// they were built on, and that one before the directory.
class FileServices : public ::testing::Test {
 protected:
  TempDir dir_;
  PosixFileSystem files_;
  ModuleSettingsScope settings_;
};

TEST_F(FileServices, RetryingPrimitivesReadAndWriteAnOpenFile) {
  dir_.Write("a.bin", "0123456789");
  FileVar file(files_);
  ASSERT_TRUE(AssignFile(file, dir_.Join("a.bin")));
  ASSERT_TRUE(ResetRetry(file, 1, kOpenReadWrite));
  // Position 8 of 10 bytes leaves two to read, fewer than the eight asked for.
  ASSERT_TRUE(SeekFile(file, 8));
  char buffer[8] = {};
  // A start value that cannot be the right answer shows that the call sets the count.
  std::uint16_t got = 99;
  EXPECT_TRUE(BlockReadRetry(file, buffer, 8, got));
  EXPECT_EQ(got, 2);  // fewer at the end of the file is no error
  EXPECT_EQ(std::string(buffer, 2), "89");
  // The write goes on where the read stopped, at position 10, so the file grows to 12 bytes.
  EXPECT_TRUE(BlockWriteRetry(file, "ab", 2));
  EXPECT_EQ(OpenFileSize(file), 12);
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(dir_.Read("a.bin"), "0123456789ab");
}

TEST_F(FileServices, RecordSizeCountsWholeRecords) {
  dir_.Write("r.bin", "abcdefg");
  FileVar file(files_);
  AssignFile(file, dir_.Join("r.bin"));
  // With records of 3 bytes, counts are in records: asking for 3 needs a buffer of 9 bytes. The 7
  // bytes hold two whole records, and the odd last byte is neither counted nor an error.
  ASSERT_TRUE(ResetRetry(file, 3, kOpenReadOnly));
  char buffer[9] = {};
  std::uint16_t got = 0;
  EXPECT_TRUE(BlockReadRetry(file, buffer, 3, got));
  EXPECT_EQ(got, 2);
}

TEST_F(FileServices, PrimitivesReportTheirFailures) {
  const struct {
    const char* what;
    std::uint8_t mode;
    bool read;
    std::uint16_t code;
  } cases[] = {
      {"read from a write-only file", kOpenWriteOnly, true, kIoNotOpenForInput},
      {"write to a read-only file", kOpenReadOnly, false, kIoNotOpenForOutput},
  };
  dir_.Write("f", "xyz");
  for (const auto& c : cases) {
    FileVar file(files_);
    AssignFile(file, dir_.Join("f"));
    // The open itself succeeds in either mode; the refusal comes with the transfer.
    ASSERT_TRUE(ResetRetry(file, 1, c.mode)) << c.what;
    char buffer[3];
    std::uint16_t got = 0;
    const bool ok = c.read ? BlockReadRetry(file, buffer, 3, got) : BlockWriteRetry(file, "abc", 3);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(LastIoError, c.code) << c.what;
  }
  EXPECT_EQ(dir_.Read("f"), "xyz");
}

TEST_F(FileServices, OpeningFailsForMissingFilesDirectoriesAndBadModes) {
  FileVar file(files_);
  AssignFile(file, dir_.Join("missing"));
  EXPECT_FALSE(ResetRetry(file, 1, kOpenReadOnly));
  EXPECT_EQ(LastIoError, kIoFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(dir_.Join("missing")));

  // A missing directory above the file gives the same code as a missing file, not the path code.
  AssignFile(file, dir_.Join("missing/deeper"));
  EXPECT_FALSE(ResetRetry(file, 1, kOpenReadOnly));
  EXPECT_EQ(LastIoError, kIoFileNotFound);

  std::filesystem::create_directory(dir_.Join("sub"));
  AssignFile(file, dir_.Join("sub"));
  EXPECT_FALSE(ResetRetry(file, 1, kOpenReadOnly));
  EXPECT_EQ(LastIoError, kIoAccessDenied);

  dir_.Write("f", "x");
  AssignFile(file, dir_.Join("f"));
  // The file exists here, so the mode alone is what the open refuses.
  EXPECT_FALSE(ResetRetry(file, 1, 0x47));
  EXPECT_EQ(LastIoError, kIoInvalidAccess);
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileServices, ClosedFileRefusesEveryOperation) {
  FileVar file(files_);
  AssignFile(file, dir_.Join("never"));
  // Naming a file that does not exist is no error; its absence would show when it is opened.
  EXPECT_EQ(LastIoError, 0);
  char buffer[4];
  std::uint16_t got = 7;
  EXPECT_FALSE(BlockReadRetry(file, buffer, 4, got));
  // A refused read sets the count to 0, so the caller does not see the old 7.
  EXPECT_EQ(got, 0);
  EXPECT_EQ(LastIoError, kIoFileNotOpen);
  EXPECT_FALSE(BlockWriteRetry(file, "ab", 2));
  EXPECT_EQ(LastIoError, kIoFileNotOpen);
  EXPECT_FALSE(SeekFile(file, 0));
  EXPECT_EQ(CloseFile(file), kIoFileNotOpen);
  // An empty optional tells a closed file from an open one of size 0.
  EXPECT_EQ(OpenFileSize(file), std::nullopt);
}

TEST_F(FileServices, SeekRefusesANegativePosition) {
  dir_.Write("f", "abc");
  FileVar file(files_);
  AssignFile(file, dir_.Join("f"));
  ASSERT_TRUE(ResetRetry(file, 1, kOpenReadOnly));
  EXPECT_FALSE(SeekFile(file, -1));
  // Going past the end is allowed; a later read there simply gets nothing.
  EXPECT_TRUE(SeekFile(file, 1000));
}

TEST_F(FileServices, RewriteCreatesOrEmptiesTheFile) {
  dir_.Write("old", "content");
  FileVar file(files_);
  AssignFile(file, dir_.Join("old"));
  EXPECT_EQ(RewriteFile(file, 1), 0);
  EXPECT_EQ(OpenFileSize(file), 0);
  // The variable is still open on the first file here; it takes the new name and can be rewritten
  // without a CloseFile in between.
  AssignFile(file, dir_.Join("new"));
  EXPECT_EQ(RewriteFile(file, 1), 0);
  EXPECT_TRUE(BlockWriteRetry(file, "n", 1));
  CloseFile(file);
  EXPECT_EQ(dir_.Read("new"), "n");
}

TEST_F(FileServices, MovedFileVarKeepsTheOpenFile) {
  dir_.Write("f", "abc");
  FileVar first(files_);
  AssignFile(first, dir_.Join("f"));
  ASSERT_TRUE(ResetRetry(first, 1, kOpenReadOnly));
  FileVar second = std::move(first);
  // The moved-from variable counts as closed, so the open file has one owner.
  EXPECT_FALSE(first.IsOpen());
  ASSERT_TRUE(second.IsOpen());
  char buffer[3];
  std::uint16_t got = 0;
  EXPECT_TRUE(BlockReadRetry(second, buffer, 3, got));
  EXPECT_EQ(got, 3);
}

TEST_F(FileServices, ReadBlockAtReadsAPart) {
  // The explicit length is needed because the bytes contain zeros, at which a plain C string would
  // end.
  dir_.Write("LastRead", std::string("\x01\x00\x02\x00", 4));
  char word[2] = {};
  EXPECT_EQ(ReadBlockAt(files_, dir_.Join("LastRead"), word, 2, 2), 0);
  EXPECT_EQ(word[0], 2);
  EXPECT_EQ(word[1], 0);
}

TEST_F(FileServices, ReadBlockAtAMissingFileIs8888AndCreatesNothing) {
  char buffer[4] = {'k', 'e', 'e', 'p'};
  // A missing file has a result of its own, 8888, and the buffer keeps what it held.
  EXPECT_EQ(ReadBlockAt(files_, dir_.Join("none"), buffer, 4, 0), 8888);
  EXPECT_FALSE(std::filesystem::exists(dir_.Join("none")));
  EXPECT_EQ(std::string(buffer, 4), "keep");
  // A directory is no file either.
  std::filesystem::create_directory(dir_.Join("sub"));
  EXPECT_EQ(ReadBlockAt(files_, dir_.Join("sub"), buffer, 4, 0), 8888);
}

TEST_F(FileServices, ReadBlockAtOrBeyondTheEndReadsNothing) {
  dir_.Write("f", "abc");
  // 3 is exactly the end and 100 is beyond it. Both return 0 like a full read, so the untouched
  // buffer is the one sign that nothing was read.
  for (const std::int32_t pos : {3, 100}) {
    char buffer[2] = {'k', 'k'};
    EXPECT_EQ(ReadBlockAt(files_, dir_.Join("f"), buffer, 2, pos), 0) << pos;
    EXPECT_EQ(std::string(buffer, 2), "kk") << pos;
  }
  char buffer[2];
  EXPECT_EQ(ReadBlockAt(files_, dir_.Join("f"), buffer, 2, -5), kIoSeekError);
}

TEST_F(FileServices, WriteBlockOfNothingOnlyCreatesAMissingFile) {
  // A null pointer is accepted along with the length 0.
  EXPECT_EQ(WriteBlock(files_, dir_.Join("new"), nullptr, 0), 0);
  EXPECT_TRUE(FileExists(files_, dir_.Join("new")));
  EXPECT_EQ(FileSizeOf(files_, dir_.Join("new")), 0);
  dir_.Write("old", "content");
  EXPECT_EQ(WriteBlock(files_, dir_.Join("old"), nullptr, 0), 0);
  EXPECT_EQ(dir_.Read("old"), "content");
}

TEST_F(FileServices, WriteBlockAtOverwritesInPlace) {
  dir_.Write("f", "abcdef");
  EXPECT_EQ(WriteBlockAt(files_, dir_.Join("f"), "XY", 2, 2), 0);
  EXPECT_EQ(dir_.Read("f"), "abXYef");
  // The file has 6 bytes, so writing at 8 fills positions 6 and 7 with zeros and ends at 9.
  EXPECT_EQ(WriteBlockAt(files_, dir_.Join("f"), "Z", 1, 8), 0);
  EXPECT_EQ(dir_.Read("f"), std::string("abXYef\0\0Z", 9));
  EXPECT_EQ(WriteBlockAt(files_, dir_.Join("no/such/dir"), "Z", 1, 0), kIoFileNotFound);
}

// The file is grown but not cut: 6 bytes stay 6 when 3 are asked for, and -1 changes nothing. The
// larger sizes lie on, just past and between multiples of 8000.
TEST_F(FileServices, ExtendFileAppendsZerosUpToTheSize) {
  const struct {
    std::string_view before;
    std::int32_t newSize;
    std::size_t after;
  } cases[] = {
      {"", 20000, 20000}, {"", 8000, 8000}, {"", 8001, 8001}, {"", 16000, 16000},
      {"abc", 5, 5},      {"abcdef", 3, 6}, {"abc", 3, 3},    {"abc", -1, 3},
  };
  for (const auto& c : cases) {
    dir_.Write("f", c.before);
    EXPECT_EQ(ExtendFile(files_, dir_.Join("f"), c.newSize), 0) << c.newSize;
    const std::string content = dir_.Read("f");
    ASSERT_EQ(content.size(), c.after) << c.newSize;
    EXPECT_EQ(content.substr(0, c.before.size()), c.before);
    // The search starts after the old bytes, so it covers just what was appended.
    EXPECT_EQ(content.find_first_not_of('\0', c.before.size()), std::string::npos) << c.newSize;
  }
}

TEST_F(FileServices, ExtendFileCreatesAMissingFile) {
  EXPECT_EQ(ExtendFile(files_, dir_.Join("LastRead"), 4), 0);
  EXPECT_EQ(dir_.Read("LastRead"), std::string(4, '\0'));
}

TEST_F(FileServices, ExistenceAndSizeOfEntries) {
  dir_.Write("empty", "");
  dir_.Write(".hidden", "12345");
  dir_.Write("file", std::string(123, 'x'));
  std::filesystem::create_directory(dir_.Join("sub"));
  // A directory has size 0 but does not count as a file, and a missing entry has size -1, so the
  // size alone does not say whether a file is there.
  const struct {
    const char* name;
    bool exists;
    std::int32_t size;
  } cases[] = {
      {"empty", true, 0}, {".hidden", true, 5}, {"file", true, 123},
      {"sub", false, 0},  {"missing", false, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileExists(files_, dir_.Join(c.name)), c.exists) << c.name;
    EXPECT_EQ(FileSizeOf(files_, dir_.Join(c.name)), c.size) << c.name;
  }
  EXPECT_FALSE(FileExists(files_, ""));
  EXPECT_EQ(FileSizeOf(files_, ""), -1);
}

TEST_F(FileServices, EraseAndRenameNeverReplaceAFile) {
  dir_.Write("a", "A");
  dir_.Write("b", "B");
  // A taken target name is reported as access denied, and both files keep their bytes.
  EXPECT_EQ(RenameFile(files_, dir_.Join("a"), dir_.Join("b")), kIoAccessDenied);
  EXPECT_EQ(dir_.Read("a"), "A");
  EXPECT_EQ(dir_.Read("b"), "B");
  EXPECT_EQ(RenameFile(files_, dir_.Join("a"), dir_.Join("c")), 0);
  EXPECT_EQ(dir_.Read("c"), "A");
  EXPECT_FALSE(FileExists(files_, dir_.Join("a")));
  EXPECT_EQ(RenameFile(files_, dir_.Join("a"), dir_.Join("d")), kIoFileNotFound);
  EXPECT_EQ(EraseFile(files_, dir_.Join("c")), 0);
  EXPECT_FALSE(FileExists(files_, dir_.Join("c")));
  EXPECT_EQ(EraseFile(files_, dir_.Join("c")), kIoFileNotFound);
}


// A message folder's file is never reached through a link: neither read nor
// written nor created where a link points, even one that leads nowhere.
TEST_F(FileServices, NoFileIsOpenedOrCreatedThroughALink) {
  dir_.Write("elsewhere", "not a message");
  std::filesystem::create_symlink(dir_.Join("elsewhere"), dir_.Join("7.msg"));
  std::filesystem::create_symlink(dir_.Join("nowhere"), dir_.Join("lastread"));
  FileVar file(files_);
  AssignFile(file, dir_.Join("7.msg"));
  EXPECT_FALSE(ResetRetry(file, 1, kOpenReadWrite));
  // The link is refused with the path code, which sets it apart from a missing file.
  EXPECT_EQ(LastIoError, kIoPathNotFound);
  EXPECT_EQ(ResetOnce(file, 1, kOpenReadOnly), kIoPathNotFound);
  AssignFile(file, dir_.Join("lastread"));
  EXPECT_EQ(RewriteFile(file, 1), kIoPathNotFound);
  char word[2] = {'x', 'y'};
  // The helpers need only fail here; which code they give is left open.
  EXPECT_NE(WriteBlockAt(files_, dir_.Join("7.msg"), word, 2, 0), kIoOk);
  EXPECT_NE(WriteBlockAt(files_, dir_.Join("lastread"), word, 2, 0), kIoOk);
  EXPECT_NE(ExtendFile(files_, dir_.Join("lastread"), 10), kIoOk);
  EXPECT_NE(ReadBlockAt(files_, dir_.Join("7.msg"), word, 2, 0), kIoOk);
  EXPECT_EQ(dir_.Read("elsewhere"), "not a message");
  EXPECT_FALSE(std::filesystem::exists(dir_.Join("nowhere")));
}

TEST_F(FileServices, ResetOnceTriesOnceAndLeavesTheLastCodeAlone) {
  dir_.Write("f", "abc");
  std::filesystem::create_directory(dir_.Join("sub"));
  const struct {
    const char* what;
    const char* name;
    std::uint8_t mode;
    std::uint16_t retries;
    std::uint16_t code;
  } cases[] = {
      {"existing file", "f", kOpenReadOnly, 150, kIoOk},
      {"missing file", "missing", kOpenReadOnly, 150, kIoFileNotFound},
      {"directory", "sub", kOpenReadOnly, 150, kIoAccessDenied},
      {"bad mode", "f", 0x47, 150, kIoInvalidAccess},
      {"no tries allowed", "f", kOpenReadOnly, 0, kIoAccessDenied},
  };
  for (const auto& c : cases) {
    FileVar file(files_);
    AssignFile(file, dir_.Join(c.name));
    // The limit of 0 blocks even the single try and gives access denied, as it does in the
    // retrying calls.
    ShareRetries = c.retries;
    // A marker that is none of the expected codes shows any write to LastIoError, on success as
    // well as on failure.
    LastIoError = 77;
    EXPECT_EQ(ResetOnce(file, 1, c.mode), c.code) << c.what;
    EXPECT_EQ(file.IsOpen(), c.code == kIoOk) << c.what;
    EXPECT_EQ(LastIoError, 77) << c.what;
  }
}

TEST_F(FileServices, LastKnownSizeFollowsTheOpenWritesAndReadsOnly) {
  dir_.Write("f", "0123456789");
  FileVar file(files_);
  EXPECT_EQ(LastKnownFileSize(file), std::nullopt);
  AssignFile(file, dir_.Join("f"));
  ASSERT_TRUE(ResetRetry(file, 1, kOpenReadWrite));
  EXPECT_EQ(LastKnownFileSize(file), 10);
  ASSERT_TRUE(SeekFile(file, 8));
  ASSERT_TRUE(BlockWriteRetry(file, "abcde", 5));
  // Writing 5 bytes at position 8 moves the known end from 10 to 13.
  EXPECT_EQ(LastKnownFileSize(file), 13);
  // Another program cuts the file: only asking the system tells, until a
  // read meets the new end.
  std::filesystem::resize_file(dir_.Join("f"), 4);
  EXPECT_EQ(LastKnownFileSize(file), 13);
  EXPECT_EQ(OpenFileSize(file), 4);
  ASSERT_TRUE(SeekFile(file, 0));
  char buffer[100];
  std::uint16_t got = 0;
  // Getting 4 of the 100 bytes asked for shows where the end is now, and the known size follows.
  ASSERT_TRUE(BlockReadRetry(file, buffer, sizeof buffer, got));
  EXPECT_EQ(got, 4);
  EXPECT_EQ(LastKnownFileSize(file), 4);
  ASSERT_TRUE(SeekFile(file, 1000));
  ASSERT_TRUE(BlockReadRetry(file, buffer, sizeof buffer, got));
  EXPECT_EQ(got, 0);
  // A read that starts past the end gets nothing and so cannot tell where the end is; the known
  // size must not become 1000.
  EXPECT_EQ(LastKnownFileSize(file), 4);
}

TEST_F(FileServices, FileGrownUnderAnOpenFileIsReadToItsNewEnd) {
  dir_.Write("f", "0123456789");
  FileVar file(files_);
  AssignFile(file, dir_.Join("f"));
  ASSERT_TRUE(ResetRetry(file, 1, kOpenReadOnly));
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the read. The read is not bound by the 10 bytes seen at the open.
  std::ofstream(dir_.Join("f"), std::ios::binary | std::ios::app) << "abcde";
  char buffer[100] = {};
  std::uint16_t got = 0;
  ASSERT_TRUE(BlockReadRetry(file, buffer, sizeof buffer, got));
  EXPECT_EQ(std::string(buffer, got), "0123456789abcde");
  EXPECT_EQ(LastKnownFileSize(file), 15);
}

}  // namespace
}  // namespace morvak::support

#include "support/raw_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/file_services.h"
#include "support/file_system_posix.h"
#include "testing/memory_file_system.h"
#include "testing/temp_dir.h"

namespace morvak::support {
namespace {

using test::MemoryFileSystem;
using test::TempDir;

// The bytes the file holds from `offset`, up to `count`, read through ReadAt.
std::string ReadBack(const RawFile& file, std::uint64_t offset, std::size_t count) {
  std::string bytes(count, '?');
  std::size_t got = 0;
  EXPECT_EQ(file.ReadAt(offset, bytes.data(), count, got), kIoOk) << "at " << offset;
  // Cut to the count reported, so that a short read shows as a shorter string.
  bytes.resize(got);
  return bytes;
}

class RawFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("file", "0123456789");
    ASSERT_EQ(::mkfifo(dir_.Join("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir_.Join("sub"));
    // The target is never created, so the name is taken while following it leads nowhere.
    std::filesystem::create_symlink(dir_.Join("nowhere"), dir_.Join("dangling"));
  }
  TempDir dir_;
  PosixFileSystem files_;
};

TEST_F(RawFileTest, OpensOnlyExistingRegularFiles) {
  using Open = std::uint16_t (RawFile::*)(std::string_view);
  // A parent that does not exist counts as file not found, one that is no directory as path not
  // found; POSIX open tells them apart as ENOENT and ENOTDIR.
  const struct {
    const char* name;
    std::uint16_t code;
  } cases[] = {
      {"file", kIoOk},
      {"missing", kIoFileNotFound},
      {"missing/x", kIoFileNotFound},
      {"file/x", kIoPathNotFound},
      {"sub", kIoAccessDenied},
      {"pipe", kIoAccessDenied},  // a FIFO without a writer must not hang the open
      {"dangling", kIoFileNotFound},
      {"", kIoFileNotFound},
  };
  for (Open open : {&RawFile::OpenRead, &RawFile::OpenReadWrite}) {
    for (const auto& c : cases) {
      RawFile file(files_);
      // Joining an empty name to the directory would test the directory itself, so the empty path
      // goes in as it is.
      const std::string path = *c.name == '\0' ? std::string() : dir_.Join(c.name);
      EXPECT_EQ((file.*open)(path), c.code) << c.name;
      EXPECT_EQ(file.IsOpen(), c.code == kIoOk) << c.name;
    }
  }
  // OpenReadWrite has succeeded on this file too and must not have cut it.
  EXPECT_EQ(dir_.Read("file"), "0123456789");
}

TEST_F(RawFileTest, CreateExclusiveNeverTakesANameInUse) {
  for (const char* name : {"file", "pipe", "sub", "dangling"}) {
    RawFile file(files_);
    EXPECT_EQ(file.CreateExclusive(dir_.Join(name)), kIoFileExists) << name;
    EXPECT_FALSE(file.IsOpen()) << name;
  }
  EXPECT_EQ(dir_.Read("file"), "0123456789");
  // Following the dangling link would have created its target.
  EXPECT_FALSE(std::filesystem::exists(dir_.Join("nowhere")));
  RawFile file(files_);
  EXPECT_EQ(file.CreateExclusive(dir_.Join("missing/x")), kIoFileNotFound);
  EXPECT_EQ(file.CreateExclusive(dir_.Join("file/x")), kIoPathNotFound);
}

TEST_F(RawFileTest, CreateExclusiveMakesAnEmptyFileToReadAndWrite) {
  RawFile file(files_);
  ASSERT_EQ(file.CreateExclusive(dir_.Join("new")), kIoOk);
  EXPECT_EQ(file.Size(), 0u);
  EXPECT_EQ(file.WriteAll("abc"), kIoOk);
  EXPECT_EQ(ReadBack(file, 0, 8), "abc");
  EXPECT_EQ(file.Close(), kIoOk);
  EXPECT_EQ(dir_.Read("new"), "abc");
  struct stat info {};
  ASSERT_EQ(::stat(dir_.Join("new").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0600, 0600u);
  EXPECT_EQ(info.st_mode & 0133, 0u);  // no one else writes, no one runs it
}

// An end of file inside or before the range is no error: 5 bytes from offset 8 of 10 give the two
// that exist, and offset 20 gives none, both with kIoOk.
TEST_F(RawFileTest, ReadAtReadsAnywhereAndStopsOnlyAtTheEnd) {
  const struct {
    std::uint64_t offset;
    std::size_t count;
    const char* bytes;
  } cases[] = {
      {0, 4, "0123"}, {3, 7, "3456789"}, {8, 5, "89"}, {10, 3, ""}, {20, 1, ""}, {4, 0, ""},
  };
  RawFile file(files_);
  ASSERT_EQ(file.OpenRead(dir_.Join("file")), kIoOk);
  for (const auto& c : cases) {
    EXPECT_EQ(ReadBack(file, c.offset, c.count), c.bytes) << c.offset << "+" << c.count;
  }
}

// WriteAll keeps a position that starts at 0 and moves by what it writes. If WriteAt or ReadAt
// moved it too, A would land at 5 or 7, behind the bytes written at 3 or read at 5; here A and B
// replace bytes 0 and 1.
TEST_F(RawFileTest, PositionedWritesLeaveThePositionOfWriteAllAlone) {
  RawFile file(files_);
  ASSERT_EQ(file.OpenReadWrite(dir_.Join("file")), kIoOk);
  EXPECT_EQ(file.Size(), 10u);
  EXPECT_EQ(file.WriteAt(3, "xy"), kIoOk);
  EXPECT_EQ(ReadBack(file, 5, 2), "56");
  EXPECT_EQ(file.WriteAll("A"), kIoOk);
  EXPECT_EQ(file.WriteAll("B"), kIoOk);
  EXPECT_EQ(file.WriteAt(12, "end"), kIoOk);  // past the end: a hole of zeros
  EXPECT_EQ(file.Close(), kIoOk);
  // The length is given because the text holds zero bytes: 10 old places, the hole at 10 and 11,
  // then 3 new bytes.
  EXPECT_EQ(dir_.Read("file"), std::string("AB2xy56789\0\0end", 15));
}

TEST_F(RawFileTest, TruncateToCutsOrExtendsWithZeros) {
  RawFile file(files_);
  ASSERT_EQ(file.OpenReadWrite(dir_.Join("file")), kIoOk);
  EXPECT_EQ(file.TruncateTo(4), kIoOk);
  EXPECT_EQ(file.Size(), 4u);
  // Growing again must not bring back the old bytes 4 and 5.
  EXPECT_EQ(file.TruncateTo(6), kIoOk);
  EXPECT_EQ(ReadBack(file, 0, 10), std::string("0123\0\0", 6));
  EXPECT_EQ(file.TruncateTo(0), kIoOk);
  EXPECT_EQ(file.Size(), 0u);
}

TEST_F(RawFileTest, PositionsBeyondFourGibibytes) {
  constexpr std::uint64_t kFar = (5ull << 30) + 7;  // stays sparse: nothing is written before it
  RawFile file(files_);
  ASSERT_EQ(file.OpenReadWrite(dir_.Join("file")), kIoOk);
  ASSERT_EQ(file.TruncateTo(kFar), kIoOk);
  EXPECT_EQ(file.Size(), kFar);
  // Ends exactly at the size, so the file does not grow and the next read gets 3 of the 8 bytes it
  // asks for.
  EXPECT_EQ(file.WriteAt(kFar - 2, "ok"), kIoOk);
  EXPECT_EQ(ReadBack(file, kFar - 3, 8), std::string("\0ok", 3));
  EXPECT_EQ(ReadBack(file, kFar - (4ull << 30), 2), std::string("\0\0", 2));
  EXPECT_EQ(ReadBack(file, 0, 2), "01");  // not the bytes at kFar mod 2^32
  // Cut first, because the comparison below takes in the whole file, which is over 5 GiB long
  // until then.
  EXPECT_EQ(file.TruncateTo(3), kIoOk);
  EXPECT_EQ(file.Close(), kIoOk);
  EXPECT_EQ(dir_.Read("file"), "012");
}

TEST_F(RawFileTest, ThreadsReadTheirOwnPartsOfOneFileAtOnce) {
  std::string content;
  // The letters repeat every 26 bytes, so the four parts begin with a, k, u and e, and bytes from
  // a wrong part show.
  for (int i = 0; i < 4096; ++i) content += static_cast<char>('a' + i % 26);
  dir_.Write("big", content);
  RawFile file(files_);
  ASSERT_EQ(file.OpenRead(dir_.Join("big")), kIoOk);
  constexpr std::size_t kParts = 4;
  constexpr std::size_t kPartLength = 1024;
  // Sized before the threads start: each thread changes just its own string, so no lock is needed.
  std::vector<std::string> parts(kParts);
  std::vector<std::thread> readers;
  for (std::size_t i = 0; i < kParts; ++i) {
    readers.emplace_back([&, i] {
      // Small reads, so that the threads' reads interleave.
      for (std::size_t at = 0; at < kPartLength; at += 7) {
        std::string bytes(std::min<std::size_t>(7, kPartLength - at), '\0');
        std::size_t got = 0;
        // A failed read ends the thread and leaves its part short, which the comparison after the
        // joins reports.
        if (file.ReadAt(i * kPartLength + at, bytes.data(), bytes.size(), got) != kIoOk) return;
        parts[i] += bytes.substr(0, got);
      }
    });
  }
  for (auto& reader : readers) reader.join();
  for (std::size_t i = 0; i < kParts; ++i) {
    EXPECT_EQ(parts[i], content.substr(i * kPartLength, kPartLength)) << "part " << i;
  }
}

TEST_F(RawFileTest, AFileOpenForReadingRefusesWrites) {
  RawFile file(files_);
  ASSERT_EQ(file.OpenRead(dir_.Join("file")), kIoOk);
  EXPECT_EQ(file.WriteAll("x"), kIoInvalidHandle);
  EXPECT_EQ(file.WriteAt(0, "x"), kIoInvalidHandle);
  EXPECT_NE(file.TruncateTo(2), kIoOk);
  EXPECT_EQ(file.Close(), kIoOk);
  EXPECT_EQ(dir_.Read("file"), "0123456789");
}

TEST_F(RawFileTest, EveryOperationOfAClosedFileReportsIt) {
  RawFile file(files_);
  ASSERT_EQ(file.OpenRead(dir_.Join("file")), kIoOk);
  ASSERT_EQ(file.Close(), kIoOk);
  char byte = 0;
  // Starts at 1, so that the 0 below shows that ReadAt sets it even when it fails.
  std::size_t got = 1;
  EXPECT_EQ(file.ReadAt(0, &byte, 1, got), kIoFileNotOpen);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(file.WriteAll("x"), kIoFileNotOpen);
  EXPECT_EQ(file.WriteAt(0, "x"), kIoFileNotOpen);
  EXPECT_EQ(file.TruncateTo(0), kIoFileNotOpen);
  EXPECT_EQ(file.Size(), std::nullopt);
  EXPECT_EQ(file.Close(), kIoFileNotOpen);
  file.AdviseSequentialRead();
  EXPECT_EQ(dir_.Read("file"), "0123456789");
}

TEST_F(RawFileTest, MovingHandsTheOpenFileOver) {
  RawFile first(files_);
  ASSERT_EQ(first.OpenRead(dir_.Join("file")), kIoOk);
  RawFile second(std::move(first));
  EXPECT_FALSE(first.IsOpen());
  EXPECT_EQ(ReadBack(second, 0, 2), "01");
  RawFile third(files_);
  // The target of the assignment already has a file open. That file is empty, so the 89 read below
  // must come from the one taken over.
  ASSERT_EQ(third.CreateExclusive(dir_.Join("other")), kIoOk);
  third = std::move(second);
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(ReadBack(third, 8, 2), "89");
  EXPECT_EQ(third.Close(), kIoOk);
}

// Files may not grow beyond 4 bytes, so that a write comes out short.
TEST(RawFileOnFilesThatCannotGrow, AWriteThatStopsShortIsDiskFull) {
  MemoryFileSystem files;
  files.SetFileSizeLimit(4);
  RawFile atFile(files);
  RawFile allFile(files);
  ASSERT_EQ(atFile.CreateExclusive("/positioned"), kIoOk);
  ASSERT_EQ(allFile.CreateExclusive("/appended"), kIoOk);
  // The caller gets an error, not a count of the 4 bytes that went in.
  EXPECT_EQ(atFile.WriteAt(0, "0123456789"), kIoDiskFull);
  EXPECT_EQ(allFile.WriteAll("0123456789"), kIoDiskFull);
  EXPECT_EQ(files.Bytes("/positioned"), "0123");  // what fitted stays
  EXPECT_EQ(files.Bytes("/appended"), "0123");
}

}  // namespace
}  // namespace morvak::support

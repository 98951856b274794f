#include "tic/file_crc.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/file_services.h"
#include "support/raw_file.h"
#include "tic/crc32.h"
#include "testing/temp_dir.h"
#include "support/file_system_posix.h"

namespace morvak::tic {
namespace {

using test::TempDir;

std::uint32_t Reference(const std::string& data) {
  return ReferenceCrc32(0, {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
}

TEST(ComputeFileCrc, SumsEveryByteOfFilesAroundTheBlockSize) {
  TempDir dir;
  support::PosixFileSystem files;
  // Sizes one below, at and one above 8192 and 65536 would show a byte lost or counted twice at a
  // block's edge; 0 is the file without any block.
  for (std::size_t size : {0u, 1u, 8191u, 8192u, 8193u, 65535u, 65536u, 65537u, 300001u}) {
    std::string data = test::RandomBytes(size, static_cast<std::uint32_t>(size) + 3);
    std::string path = dir.Join("file" + std::to_string(size));
    test::WriteFile(path, data);
    FileCrcResult result = ComputeFileCrc(files, path.c_str());
    ASSERT_EQ(result.Status, FileCrcStatus::Ok) << size;
    EXPECT_EQ(result.Crc, Reference(data)) << size;
    EXPECT_EQ(result.Length, size);
  }
}

TEST(ComputeFileCrc, KnownValuesOfSmallFiles) {
  TempDir dir;
  support::PosixFileSystem files;
  test::WriteFile(dir.Join("digits"), "123456789");
  test::WriteFile(dir.Join("empty"), "");
  EXPECT_EQ(ComputeFileCrc(files, dir.Join("digits").c_str()).Crc, 0xCBF43926u);
  FileCrcResult empty = ComputeFileCrc(files, dir.Join("empty").c_str());
  // The right CRC of an empty file is 0, which alone could not be told from a result that was
  // never filled in.
  EXPECT_EQ(empty.Status, FileCrcStatus::Ok);
  EXPECT_EQ(empty.Crc, 0u);
}

TEST(ComputeFileCrc, FilesReadInSeveralPartsGiveTheSameCrc) {
  TempDir dir;
  support::PosixFileSystem files;
  struct Layout {
    std::size_t size;
    std::size_t blockSize;
    unsigned maxParts;
    std::uint64_t minPartLength;
  };
  // Four parts of 10000 bytes are 2500 each, which is 39 blocks of 64 and 4 bytes over. 10001
  // bytes in three parts are 3333 each with 2 left. 999 bytes stay below the minimum part length
  // of 1000.
  const Layout layouts[] = {
      {10000, 64, 4, 1000},   // four parts, blocks not dividing them
      {10001, 1, 3, 1},       // odd remainder lands in the last part
      {4001, 4096, 4, 1000},  // parts shorter than a block
      {999, 100, 4, 1000},    // too small to split
  };
  for (const auto& layout : layouts) {
    std::string data = test::RandomBytes(layout.size, 99);
    std::string path = dir.Join("parts");
    // Each round replaces the file of the round before, so a wrong length would also reveal old
    // content.
    test::WriteFile(path, data);
    FileCrcOptions options;
    options.BlockSize = layout.blockSize;
    options.MaxParts = layout.maxParts;
    options.MinPartLength = layout.minPartLength;
    FileCrcResult result = ComputeFileCrc(files, path.c_str(), options);
    ASSERT_EQ(result.Status, FileCrcStatus::Ok) << layout.size;
    EXPECT_EQ(result.Crc, Reference(data)) << layout.size;
    EXPECT_EQ(result.Length, layout.size);
  }
}

// Drops the pages of `path` from `from` to its end out of the page cache;
// written pages go to the device first, as only clean pages can be dropped.
bool Evict(const std::string& path, off_t from) {
  const int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) return false;
  const bool done = ::fsync(fd) == 0 && ::posix_fadvise(fd, from, 0, POSIX_FADV_DONTNEED) == 0;
  ::close(fd);
  return done;
}

// Whether the last byte of the file is in memory. Asked of the last byte
// alone: a probe may read ahead where it looks, and the pass looks first at
// the start.
bool LastByteResident(support::FileSystem& files, const std::string& path, std::uint64_t size) {
  support::RawFile file(files);
  return file.OpenRead(path) == support::kIoOk && file.IsResidentAt(size - 1);
}

// A file of several parts' length and the options that would read it in
// up to four parts.
struct ResidencyFixture {
  static constexpr std::size_t kSize = 16 << 20;
  TempDir dir;
  support::PosixFileSystem files;
  FileCrcOptions options;
  const std::string data = test::RandomBytes(kSize, 23);
  const std::string path = dir.Join("file");

  ResidencyFixture() {
    options.MaxParts = 4;
    options.MinPartLength = 1 << 20;
    test::WriteFile(path, data);
  }
  void ExpectPass(unsigned parts) {
    const FileCrcResult result = ComputeFileCrc(files, path.c_str(), options);
    ASSERT_EQ(result.Status, FileCrcStatus::Ok);
    EXPECT_EQ(result.Crc, Reference(data));
    EXPECT_EQ(result.Length, kSize);
    EXPECT_EQ(result.Parts, parts);
  }
};

TEST(ComputeFileCrc, ReadsAFileWhollyInMemoryInParts) {
  ResidencyFixture fixture;
  if (!LastByteResident(fixture.files, fixture.path, ResidencyFixture::kSize)) {
    GTEST_SKIP() << "the system cannot tell what is in memory";
  }
  fixture.ExpectPass(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
}

TEST(ComputeFileCrc, ReadsAFileNotAllInMemoryAsOneStream) {
  ResidencyFixture fixture;
  struct Case {
    const char* name;
    off_t evictFrom;
  };
  const Case cases[] = {{"evicted", 0}, {"second half evicted", ResidencyFixture::kSize / 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(fixture.path, fixture.data);
    ASSERT_TRUE(Evict(fixture.path, c.evictFrom));
    // tmpfs and the like keep every page: nothing to see there.
    if (LastByteResident(fixture.files, fixture.path, ResidencyFixture::kSize)) {
      GTEST_SKIP() << "the file stayed in memory";
    }
    fixture.ExpectPass(1);
  }
}

TEST(ComputeFileCrc, ProgressComesOnTheCallingThreadAndNeverPassesTheSize) {
  TempDir dir;
  support::PosixFileSystem files;
  const std::string data = test::RandomBytes(200000, 7);
  const std::string path = dir.Join("progress");
  test::WriteFile(path, data);
  FileCrcOptions options;
  options.BlockSize = 4096;
  options.MinPartLength = 1000;
  // The same promises must hold for a pass in one part and for one split into up to four.
  for (unsigned parts : {1u, 4u}) {
    options.MaxParts = parts;
    std::vector<std::uint64_t> reports;
    bool otherThread = false;
    const std::thread::id caller = std::this_thread::get_id();
    const FileCrcResult result = ComputeFileCrc(files, path.c_str(), options, [&](std::uint64_t done, std::uint64_t total) {
      // The flag keeps a single call from another thread on record until the check after the pass.
      // The vector of reports has no lock and relies on the calls coming from one thread.
      otherThread = otherThread || std::this_thread::get_id() != caller;
      EXPECT_EQ(total, data.size());
      reports.push_back(done);
      return true;
    });
    ASSERT_EQ(result.Status, FileCrcStatus::Ok) << parts;
    EXPECT_EQ(result.Crc, Reference(data)) << parts;
    EXPECT_FALSE(otherThread) << parts;
    ASSERT_FALSE(reports.empty()) << parts;
    // Equal neighbours are allowed, since only a step backwards is wrong. With the order proven,
    // comparing the last report with the size covers the earlier ones too.
    for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_LE(reports[i - 1], reports[i]) << parts;
    EXPECT_LE(reports.back(), data.size()) << parts;
  }
}

TEST(ComputeFileCrc, AProgressThatSaysStopCancelsThePassAndIsNotAskedAgain) {
  TempDir dir;
  support::PosixFileSystem files;
  const std::string path = dir.Join("cancelled");
  test::WriteFile(path, test::RandomBytes(400000, 8));
  FileCrcOptions options;
  options.BlockSize = 1024;
  options.MinPartLength = 1000;
  for (unsigned parts : {1u, 4u}) {
    options.MaxParts = parts;
    int calls = 0;
    const FileCrcResult result = ComputeFileCrc(files, path.c_str(), options, [&](std::uint64_t, std::uint64_t) {
      // The first two calls return true and the third false. A count still at 3 after the pass
      // shows that no call followed the refusal, also with several parts at work.
      return ++calls < 3;
    });
    EXPECT_EQ(result.Status, FileCrcStatus::Cancelled) << parts;
    EXPECT_EQ(calls, 3) << parts;
  }
}

TEST(ComputeFileCrc, WhatCannotBeOpenedAsAFileIsReportedSo) {
  TempDir dir;
  support::PosixFileSystem files;
  std::string fifo = dir.Join("pipe");
  // Opening a FIFO for reading normally blocks until a writer comes, and this one never gets any.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string missing = dir.Join("missing");
  // A FIFO without a writer must neither hang nor count as a file.
  for (const std::string& path : {missing, dir.Path().string(), fifo}) {
    EXPECT_EQ(ComputeFileCrc(files, path.c_str()).Status, FileCrcStatus::CannotOpen) << path;
  }
}

TEST(ComputeFileCrc, AFailingReadIsAReadError) {
  // Reading this process's memory at offset 0 fails with an I/O error.
  support::PosixFileSystem files;
  // The file itself opens, so the failure comes from the read and must be told apart from
  // CannotOpen. The path exists on Linux.
  EXPECT_EQ(ComputeFileCrc(files, "/proc/self/mem").Status, FileCrcStatus::ReadError);
}

}  // namespace
}  // namespace morvak::tic

#include "tic/outbound_temporaries.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/file_services.h"
#include "support/file_system_posix.h"
#include "testing/lock_holder.h"
#include "testing/temp_dir.h"

namespace morvak::tic {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Whether another open of `path` can take its lock now.
bool CanLock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (fd >= 0) ::close(fd);
  return locked;
}

// Gives `path` (not a link it may be) a time of change `seconds` ago.
void MakeOlder(const std::string& path, int seconds) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

TEST(RemoveDeadTemporaries, RemovesOnlyOurOldTemporariesThatNoOneHolds) {
  enum class Kind { File, Directory, Link };
  struct Case {
    const char* name;
    Kind kind;
    bool old;
    bool held;  // by another live process
    bool removed;
  };
  const Case cases[] = {
      {".morvak-tic-aB3xY9", Kind::File, true, false, true},
      {".morvak-bsy-Qw12Er", Kind::File, true, false, true},
      {".morvak-tic-Zz99Zz", Kind::File, true, true, false},   // a live run's
      {".morvak-bsy-Kk55Kk", Kind::File, false, false, false},  // made a moment ago
      {".morvak-tic-short", Kind::File, true, false, false},
      {".morvak-tic-aB3xY9x", Kind::File, true, false, false},
      {".morvak-msg-aB3xY9", Kind::File, true, false, false},
      {"MO71CC95.TIC", Kind::File, true, false, false},
      {".morvak-tic-Dir001", Kind::Directory, true, false, false},
      {".morvak-tic-Link01", Kind::Link, true, false, false},
  };
  TempDir dir;
  const std::string elsewhere = dir.Join("elsewhere");
  test::WriteFile(elsewhere, "not ours");
  MakeOlder(elsewhere, 3600);
  fs::create_directory(dir.Join("out"));
  std::vector<std::unique_ptr<test::LockHolder>> holders;
  for (const Case& c : cases) {
    const std::string path = dir.Join("out/" + std::string(c.name));
    if (c.kind == Kind::File) test::WriteFile(path, "1234\n");
    if (c.kind == Kind::Directory) fs::create_directory(path);
    if (c.kind == Kind::Link) fs::create_symlink(elsewhere, path);
    if (c.old && c.kind != Kind::Link) MakeOlder(path, kDeadTemporarySeconds + 60);
    if (c.held) holders.push_back(std::make_unique<test::LockHolder>(path));
  }
  support::PosixFileSystem files;
  RemoveDeadTemporaries(files, dir.Join("out"), static_cast<std::int64_t>(std::time(nullptr)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(!fs::exists(fs::symlink_status(dir.Join("out/" + std::string(c.name)))), c.removed);
  }
  EXPECT_TRUE(fs::exists(elsewhere));
}

// A temporary holds its lock as long as it lives, however old it looks by
// the clock; a run then removes it only once its maker is gone.
TEST(LockedTemporary, HoldsItsLockForItsWholeLife) {
  TempDir dir;
  support::PosixFileSystem files;
  std::string path;
  {
    std::optional<LockedTemporary> temporary = LockedTemporary::Create(files, dir.Path().string(), kTicTemporaryPrefix);
    ASSERT_TRUE(temporary.has_value());
    path = temporary->Path();
    EXPECT_TRUE(fs::path(path).filename().string().starts_with(".morvak-tic-"));
    EXPECT_EQ(fs::path(path).filename().string().size(), kTicTemporaryPrefix.size() + 6);
    // Closing what was written keeps the lock.
    EXPECT_EQ(temporary->File().WriteAll("Area X\r\n"), support::kIoOk);
    EXPECT_EQ(temporary->File().Close(), support::kIoOk);
    EXPECT_FALSE(CanLock(path));
    const std::optional<LockedTemporary> moved = std::move(temporary);
    EXPECT_FALSE(CanLock(path));
    RemoveDeadTemporaries(files, dir.Path().string(), static_cast<std::int64_t>(std::time(nullptr)) + 86400);
    EXPECT_TRUE(fs::exists(path));
  }
  EXPECT_TRUE(CanLock(path));
  RemoveDeadTemporaries(files, dir.Path().string(), static_cast<std::int64_t>(std::time(nullptr)) + 86400);
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace morvak::tic

#include "tic/node_busy_lock.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "testing/child_process.h"
#include "testing/temp_dir.h"
#include "support/file_system_posix.h"

namespace morvak::tic {
namespace {

using std::chrono::milliseconds;
using test::EndedProcessId;
using test::TempDir;

// What the operator is told before one pause.
struct Notice {
  std::string busyPath;
  milliseconds left;
  friend bool operator==(const Notice&, const Notice&) = default;
};

struct Sleeps {
  int count = 0;
  std::function<void()> onSleep;
  std::vector<Notice> notices;
  BusyWait Wait(milliseconds timeout = milliseconds(1000)) {
    return BusyWait{timeout, milliseconds(100),
                    [this](milliseconds) {
                      ++count;
                      if (onSleep) {
                        onSleep();
                      }
                    },
                    [this](const std::string& path, milliseconds left) { notices.push_back({path, left}); }};
  }
};

// A busy file in the way all through a wait of 1000 ms in steps of 100 ms.
std::vector<Notice> NoticesOfAWholeWait(const std::string& busyPath) {
  std::vector<Notice> notices;
  for (int left = 1000; left > 0; left -= 100) {
    notices.push_back({busyPath, milliseconds(left)});
  }
  return notices;
}

TEST(NodeBusyLock, HoldsALowerCaseBusyFileWithOurProcessIdUntilDestroyed) {
  TempDir dir;
  support::PosixFileSystem files;
  Sleeps sleeps;
  std::string path = dir.Join("00f00064.bsy");
  {
    auto lock = NodeBusyLock::Acquire(files, dir.Path().string(), "00F00064", sleeps.Wait());
    ASSERT_TRUE(lock.has_value());
    EXPECT_EQ(lock->Path(), path);
    EXPECT_EQ(test::ReadFile(path), std::to_string(::getpid()) + "\n");
    NodeBusyLock moved = std::move(*lock);
    lock.reset();
    EXPECT_TRUE(std::filesystem::exists(path)) << "a moved-from lock removed the file";
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(sleeps.count, 0);
}

TEST(NodeBusyLock, HonoursOrTakesOverAnotherProgramsBusyFile) {
  struct Case {
    const char* name;
    std::string content;
    bool takenOver;
  };
  const Case cases[] = {
      {"00f00064.bsy", std::to_string(::getpid()) + "\n", false},  // running process
      {"00F00064.BSY", std::to_string(::getpid()), false},         // other letter case
      {"00F00064.bsy", "", false},                                 // no id to check
      {"00f00064.bsy", "binkd\n", false},
      {"00f00064.bsy", std::to_string(EndedProcessId()) + "\n", true},
      {"00F00064.BSY", " " + std::to_string(EndedProcessId()) + "\r\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " holding '" + c.content + "'");
    TempDir dir;
    support::PosixFileSystem files;
    test::WriteFile(dir.Join(c.name), c.content);
    Sleeps sleeps;
    std::string busyPath;
    auto lock = NodeBusyLock::Acquire(files, dir.Path().string(), "00F00064", sleeps.Wait(), &busyPath);
    EXPECT_EQ(lock.has_value(), c.takenOver);
    // A wait of 1000 ms in steps of 100 ms: ten pauses, then give up.
    EXPECT_EQ(sleeps.count, c.takenOver ? 0 : 10);
    EXPECT_EQ(sleeps.notices, c.takenOver ? std::vector<Notice>{} : NoticesOfAWholeWait(dir.Join(c.name)));
    EXPECT_EQ(busyPath, c.takenOver ? "" : dir.Join(c.name));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      left.push_back(entry.path().filename().string());
    }
    if (c.takenOver) {
      EXPECT_EQ(left, std::vector<std::string>{"00f00064.bsy"});
      EXPECT_EQ(test::ReadFile(dir.Join("00f00064.bsy")), std::to_string(::getpid()) + "\n");
    } else {
      EXPECT_EQ(left, std::vector<std::string>{c.name});
      EXPECT_EQ(test::ReadFile(dir.Join(c.name)), c.content);
    }
  }
}

TEST(NodeBusyLock, TakesTheLockOnceTheOtherProgramReleasesIt) {
  TempDir dir;
  support::PosixFileSystem files;
  std::string foreign = dir.Join("00F00064.BSY");
  test::WriteFile(foreign, std::to_string(::getpid()));
  Sleeps sleeps;
  sleeps.onSleep = [&] {
    if (sleeps.count == 3) {
      std::filesystem::remove(foreign);
    }
  };
  std::string busyPath;
  auto lock = NodeBusyLock::Acquire(files, dir.Path().string(), "00F00064", sleeps.Wait(), &busyPath);
  ASSERT_TRUE(lock.has_value());
  EXPECT_EQ(sleeps.count, 3);
  EXPECT_EQ(sleeps.notices, (std::vector<Notice>{{foreign, milliseconds(1000)},
                                                 {foreign, milliseconds(900)},
                                                 {foreign, milliseconds(800)}}));
  EXPECT_EQ(busyPath, "");
  EXPECT_TRUE(std::filesystem::exists(dir.Join("00f00064.bsy")));
}

TEST(NodeBusyLock, FailsAtOnceWhereNoBusyFileCanBeMade) {
  TempDir dir;
  support::PosixFileSystem files;
  Sleeps sleeps;
  std::string busyPath;
  auto lock = NodeBusyLock::Acquire(files, dir.Join("missing"), "00F00064", sleeps.Wait(), &busyPath);
  EXPECT_FALSE(lock.has_value());
  EXPECT_EQ(sleeps.count, 0);
  EXPECT_TRUE(sleeps.notices.empty());
  EXPECT_EQ(busyPath, "") << "no busy file was in the way";
}

TEST(NodeBusyLock, LocksOnlyTheNodeAsked) {
  TempDir dir;
  support::PosixFileSystem files;
  test::WriteFile(dir.Join("00010001.bsy"), std::to_string(::getpid()));
  Sleeps sleeps;
  auto lock = NodeBusyLock::Acquire(files, dir.Path().string(), "00F00064", sleeps.Wait());
  EXPECT_TRUE(lock.has_value());
  EXPECT_EQ(sleeps.count, 0);
}

}  // namespace
}  // namespace morvak::tic

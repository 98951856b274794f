#include "tic/node_busy_lock.h"

#include <chrono>
#include <map>
#include <optional>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "testing/child_process.h"
#include "testing/temp_dir.h"
#include "support/file_system_posix.h"
#include "testing/memory_file_system.h"
#include "support/raw_file.h"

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

// Stale busy files in two letter cases: one is taken over at each try.
TEST(NodeBusyLock, TakesOverStaleBusyFilesInEveryLetterCase) {
  TempDir dir;
  support::PosixFileSystem files;
  test::WriteFile(dir.Join("00F00064.BSY"), std::to_string(EndedProcessId()));
  test::WriteFile(dir.Join("00f00064.bsy"), std::to_string(EndedProcessId()));
  Sleeps sleeps;
  auto lock = NodeBusyLock::Acquire(files, dir.Path().string(), "00F00064", sleeps.Wait());
  ASSERT_TRUE(lock.has_value());
  EXPECT_EQ(sleeps.count, 1);
  EXPECT_EQ(test::NamesIn(dir.Path()), std::vector<std::string>{"00f00064.bsy"});
  EXPECT_EQ(test::ReadFile(dir.Join("00f00064.bsy")), std::to_string(::getpid()) + "\n");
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

// The races of a takeover, forced on the file system in memory. Two runs,
// A and B, both find the same stale busy file; A's steps run between two
// of B's. Both runs are this process, so each sees the other's id alive.
class BusyLockRace : public ::testing::Test {
 protected:
  static constexpr const char* kPath = "/out/00f00064.bsy";

  BusyLockRace() { files.AddFile(kPath, std::to_string(EndedProcessId()) + "\n"); }

  std::optional<NodeBusyLock> Acquire(Sleeps& sleeps) {
    return NodeBusyLock::Acquire(files, "/out", "00F00064", sleeps.Wait());
  }
  // The identity of the file at the busy file's name now.
  support::FileIdentity AtTheName() {
    support::RawFile file(files);
    EXPECT_EQ(file.OpenRead(kPath), support::kIoOk);
    return file.Identity();
  }

  test::MemoryFileSystem files;
  Sleeps sleepsA;
  Sleeps sleepsB;
  std::optional<NodeBusyLock> lockA;
  support::FileIdentity lockFileA;
};

// A takes the stale file over after B proved it stale and before B
// replaces it: B displaces A's fresh lock, finds it is not the stale file,
// puts it back and waits. A holds the node alone until it lets go; then B.
TEST_F(BusyLockRace, ALockMadeMeanwhileIsPutBackAndWaitedFor) {
  files.BeforeCall(test::FileOperation::Exchange, 1, [&] {
    lockA = Acquire(sleepsA);
    ASSERT_TRUE(lockA.has_value());
    lockFileA = AtTheName();
  });
  sleepsB.onSleep = [&] {
    ASSERT_TRUE(lockA.has_value()) << "B waited after A let go";
    EXPECT_EQ(AtTheName(), lockFileA) << "A's busy file is not at its name while A holds the node";
    EXPECT_EQ(files.NamesIn("/out"), std::vector<std::string>{"00f00064.bsy"});
    lockA.reset();
  };
  auto lockB = Acquire(sleepsB);
  ASSERT_TRUE(lockB.has_value());
  EXPECT_EQ(sleepsB.count, 1);
  EXPECT_EQ(sleepsA.count, 0);
  EXPECT_EQ(files.NamesIn("/out"), std::vector<std::string>{"00f00064.bsy"});
  EXPECT_EQ(files.Bytes(kPath), std::to_string(::getpid()) + "\n");
}

// A lets go of its lock in the very moment B has displaced it: A's release
// removes B's lock by name, B's exchange back finds the name gone, and B
// removes the released file and takes the free node at once.
TEST_F(BusyLockRace, ALockReleasedWhileDisplacedLeavesTheNodeFreeForTheNextTry) {
  files.BeforeCall(test::FileOperation::Exchange, 1, [&] {
    lockA = Acquire(sleepsA);
    ASSERT_TRUE(lockA.has_value());
  });
  // B's exchange back, after A's exchange and B's first one.
  files.BeforeCall(test::FileOperation::Exchange, 3, [&] { lockA.reset(); });
  auto lockB = Acquire(sleepsB);
  ASSERT_TRUE(lockB.has_value());
  EXPECT_FALSE(lockA.has_value());
  EXPECT_EQ(sleepsB.count, 0);
  EXPECT_EQ(files.NamesIn("/out"), std::vector<std::string>{"00f00064.bsy"});
  EXPECT_EQ(files.Bytes(kPath), std::to_string(::getpid()) + "\n");
  lockB.reset();
  EXPECT_TRUE(files.NamesIn("/out").empty());
}

// A takes over and lets go before B's exchange: the stale file is gone,
// B's exchange finds no busy file and B takes the free name.
TEST_F(BusyLockRace, AStaleFileTakenAndReleasedMeanwhileLeavesTheNodeFree) {
  files.BeforeCall(test::FileOperation::Exchange, 1, [&] {
    lockA = Acquire(sleepsA);
    ASSERT_TRUE(lockA.has_value());
    lockA.reset();
  });
  auto lockB = Acquire(sleepsB);
  ASSERT_TRUE(lockB.has_value());
  EXPECT_EQ(sleepsB.count, 0);
  EXPECT_EQ(files.NamesIn("/out"), std::vector<std::string>{"00f00064.bsy"});
}

// Where two names cannot be exchanged, a stale busy file cannot be replaced
// safely: it is honoured as a live one and left as it is.
TEST_F(BusyLockRace, WithoutExchangeAStaleFileIsHonoured) {
  files.Inject(test::FileFault::Fail(test::FileOperation::Exchange, support::kIoGeneralFailure).Always());
  const std::string before = *files.Bytes(kPath);
  std::string busyPath;
  auto lock = NodeBusyLock::Acquire(files, "/out", "00F00064", sleepsB.Wait(), &busyPath);
  EXPECT_FALSE(lock.has_value());
  EXPECT_EQ(busyPath, kPath);
  EXPECT_EQ(sleepsB.count, 10);
  EXPECT_EQ(files.FilesIn("/out"), (std::map<std::string, std::string>{{"00f00064.bsy", before}}));
}

// No run ever reads a busy file of ours half written: the name appears with
// the whole id in it.
TEST(NodeBusyLock, TheBusyFileAppearsWhole) {
  test::MemoryFileSystem files;
  files.AddDirectory("/out");
  int looks = 0;
  const auto look = [&] {
    ++looks;
    EXPECT_EQ(files.KindOf("/out/00f00064.bsy"), support::EntryKind::None);
  };
  files.BeforeCall(test::FileOperation::WriteAt, 1, look);
  files.BeforeCall(test::FileOperation::Close, 1, look);
  files.BeforeCall(test::FileOperation::Rename, 1, look);
  Sleeps sleeps;
  auto lock = NodeBusyLock::Acquire(files, "/out", "00F00064", sleeps.Wait());
  ASSERT_TRUE(lock.has_value());
  EXPECT_EQ(looks, 3);
  EXPECT_EQ(files.FilesIn("/out"),
            (std::map<std::string, std::string>{{"00f00064.bsy", std::to_string(::getpid()) + "\n"}}));
}

// A link named like the busy file keeps the node busy and is not followed.
TEST(NodeBusyLock, ALinkNamedLikeTheBusyFileIsHonouredAndNotFollowed) {
  for (const char* name : {"00f00064.bsy", "00F00064.BSY"}) {
    SCOPED_TRACE(name);
    test::MemoryFileSystem files;
    const std::string stale = std::to_string(EndedProcessId()) + "\n";
    files.AddFile("/elsewhere", stale);
    files.AddLink(std::string("/out/") + name, "/elsewhere");
    Sleeps sleeps;
    std::string busyPath;
    auto lock = NodeBusyLock::Acquire(files, "/out", "00F00064", sleeps.Wait(), &busyPath);
    EXPECT_FALSE(lock.has_value());
    EXPECT_EQ(busyPath, std::string("/out/") + name);
    EXPECT_EQ(files.Bytes("/elsewhere"), stale);
    EXPECT_EQ(files.NamesIn("/out"), std::vector<std::string>{name});
  }
}

}  // namespace
}  // namespace morvak::tic

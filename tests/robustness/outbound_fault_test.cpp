// Hatching into an outbound that fails: read-only, full, or with the flow
// file held by another program. Each failure shows its German text, keeps
// every earlier file of the outbound byte for byte, and never leaves part of
// a flow line or our busy file behind. The file system in memory makes the
// faults; a read-only mount, another user's outbound and a full tmpfs are
// also made for real in an isolated child, to prove the POSIX file system.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "robustness/hatch_scene.h"
#include "testing/memory_file_system.h"
#include "testing/child_process.h"

namespace morvak::robustness {
namespace {

using test::RunIsolated;
using test::ChildReport;
using test::EnterPrivateMounts;
using test::MountSmallTmpfs;
using test::BindReadOnly;
using test::BecomeNobody;
using test::OtherProcess;

// Breaks the scene's outbound inside the isolated child, after its content
// is in place; false when this machine cannot.
using Fault = std::function<bool(const HatchScene&)>;

struct FaultWay {
  const char* what;
  Fault fault;
};

// Breaks the outbound of a scene on the file system in memory.
using MemoryFault = std::function<void(test::MemoryFileSystem&, const HatchScene&)>;

struct MemoryFaultWay {
  const char* what;
  MemoryFault fault;
};

// Runs the hatch in a child after `fault`; none when the fault cannot be
// made here.
std::optional<HatchOutcome> HatchWithFault(const HatchScene& scene, const Fault& fault) {
  ChildReport report = RunIsolated([&]() -> std::optional<std::string> {
    if (!fault(scene)) {
      return std::nullopt;
    }
    return Encode(scene.Hatch());
  });
  if (report.What == ChildReport::Status::SeamUnavailable) {
    return std::nullopt;
  }
  EXPECT_EQ(report.What, ChildReport::Status::Ran) << "the child crashed or failed";
  auto outcome = Decode(report.Output);
  EXPECT_TRUE(outcome.has_value()) << "the child's report is broken";
  return outcome;
}

// The TIC file a hatch writes into a sound outbound.
std::string SoundTicFile() {
  test::MemoryFileSystem files;
  HatchScene scene(files);
  HatchOutcome outcome = scene.Hatch();
  EXPECT_EQ(outcome.Result, -1);
  return outcome.After[std::string(kTicName)];
}

std::string CannotCreate(const std::string& path) { return "Kann " + path + " nicht erstellen"; }

FolderFiles WithFlowLine(FolderFiles files, const HatchScene& scene) {
  files[std::string(kFlowName)] += scene.FlowLine();
  files[std::string(kTicName)] = SoundTicFile();
  return files;
}

// The outbound refuses every change, as on a read-only mount (code 150) or
// in another user's folder (code 5).
TEST(ReadOnlyOutbound, RefusesTheTicFileAndKeepsTheFlowFile) {
  const MemoryFaultWay ways[] = {
      {"mounted read-only", [](test::MemoryFileSystem& f, const HatchScene& s) { f.MakeReadOnly(s.Outbound()); }},
      {"without write permission",
       [](test::MemoryFileSystem& f, const HatchScene& s) {
         f.MakeReadOnly(s.Outbound(), support::kIoAccessDenied);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    test::MemoryFileSystem files;
    HatchScene scene(files);
    scene.FillOutbound(EarlierFlowLines(2));
    way.fault(files, scene);
    const HatchOutcome outcome = scene.Hatch();
    EXPECT_EQ(outcome.Result, 0);
    EXPECT_EQ(outcome.Shown, std::vector<std::string>{CannotCreate(scene.InOutbound(kTicName))});
    EXPECT_EQ(outcome.After, outcome.Before);
  }
}

TEST(ReadOnlyOutboundForReal, RefusesTheTicFileAndKeepsTheFlowFile) {
  const FaultWay ways[] = {
      {"mounted read-only", [](const HatchScene& s) { return EnterPrivateMounts() && BindReadOnly(s.Outbound()); }},
      {"owned by another user", [](const HatchScene&) { return BecomeNobody(); }},
  };
  int ran = 0;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    HatchScene scene;
    scene.FillOutbound(EarlierFlowLines(2));
    auto outcome = HatchWithFault(scene, way.fault);
    if (!outcome) {
      continue;
    }
    ++ran;
    EXPECT_EQ(outcome->Result, 0);
    EXPECT_EQ(outcome->Shown, std::vector<std::string>{CannotCreate(scene.InOutbound(kTicName))});
    EXPECT_EQ(outcome->After, outcome->Before);
  }
  if (ran == 0) {
    GTEST_SKIP() << "no read-only mount and no other user on this machine";
  }
}

TEST(ReadOnlyFlowFile, KeepsItsLinesAndLeavesNoTicFile) {
  const MemoryFaultWay ways[] = {
      {"mounted read-only",
       [](test::MemoryFileSystem& f, const HatchScene& s) { f.MakeReadOnly(s.InOutbound(kFlowName)); }},
      {"without write permission",
       [](test::MemoryFileSystem& f, const HatchScene& s) {
         f.MakeReadOnly(s.InOutbound(kFlowName), support::kIoAccessDenied);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    test::MemoryFileSystem files;
    HatchScene scene(files);
    scene.FillOutbound(EarlierFlowLines(2));
    way.fault(files, scene);
    const HatchOutcome outcome = scene.Hatch();
    EXPECT_EQ(outcome.Result, 0);
    EXPECT_EQ(outcome.Shown, std::vector<std::string>{CannotCreate(scene.InOutbound(kFlowName))});
    EXPECT_EQ(outcome.After, outcome.Before);
  }
}

TEST(ReadOnlyFlowFileForReal, KeepsItsLinesAndLeavesNoTicFile) {
  const FaultWay ways[] = {
      {"mounted read-only",
       [](const HatchScene& s) { return EnterPrivateMounts() && BindReadOnly(s.InOutbound(kFlowName)); }},
      {"owned by another user",
       [](const HatchScene& s) { return ::chmod(s.Outbound().c_str(), 0777) == 0 && BecomeNobody(); }},
  };
  int ran = 0;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    HatchScene scene;
    scene.FillOutbound(EarlierFlowLines(2));
    auto outcome = HatchWithFault(scene, way.fault);
    if (!outcome) {
      continue;
    }
    ++ran;
    EXPECT_EQ(outcome->Result, 0);
    EXPECT_EQ(outcome->Shown, std::vector<std::string>{CannotCreate(scene.InOutbound(kFlowName))});
    EXPECT_EQ(outcome->After, outcome->Before);
  }
  if (ran == 0) {
    GTEST_SKIP() << "no read-only mount and no other user on this machine";
  }
}

enum class Expect { TicRefused, FlowRefused, Written };

// What a hatch into a full outbound must have done.
void ExpectFullOutbound(const HatchOutcome& outcome, const HatchScene& scene, const std::string& flow,
                        Expect expect) {
  const auto before = outcome.Before.find(std::string(kFlowName));
  EXPECT_EQ(before == outcome.Before.end() ? "" : before->second, flow);
  switch (expect) {
    case Expect::TicRefused:
      EXPECT_EQ(outcome.Result, 0);
      EXPECT_EQ(outcome.Shown, std::vector<std::string>{CannotCreate(scene.InOutbound(kTicName))});
      EXPECT_EQ(outcome.After, outcome.Before);
      break;
    case Expect::FlowRefused:
      EXPECT_EQ(outcome.Result, 0);
      EXPECT_EQ(outcome.Shown, std::vector<std::string>{CannotCreate(scene.InOutbound(kFlowName))});
      EXPECT_EQ(outcome.After, outcome.Before);
      break;
    case Expect::Written:
      EXPECT_EQ(outcome.Result, -1);
      EXPECT_TRUE(outcome.Shown.empty());
      EXPECT_EQ(outcome.After, WithFlowLine(outcome.Before, scene));
      break;
  }
}

// The disk fills after a number of bytes, counted from the files the hatch
// writes (the TIC file, our busy file with the process id, the flow line),
// or no file may grow beyond a size, as under a file-size limit.
TEST(FullOutbound, FailsWithoutHalfWrittenFiles) {
  struct Case {
    const char* what;
    std::string flow;  // the flow file before; empty: none
    MemoryFault fault;
    Expect expect;
  };
  const std::string twoLines = EarlierFlowLines(2);
  const std::string pageOfLines = EarlierFlowLines(128);
  const std::uint64_t tic = SoundTicFile().size();
  const std::uint64_t busy = std::to_string(::getpid()).size() + 1;
  const auto room = [](std::uint64_t bytes) {
    return [bytes](test::MemoryFileSystem& f, const HatchScene&) { f.SetFreeSpace(bytes); };
  };
  const auto roomForAllBut = [tic, busy](std::uint64_t missing) {
    return [tic, busy, missing](test::MemoryFileSystem& f, const HatchScene& s) {
      f.SetFreeSpace(tic + busy + s.FlowLine().size() - missing);
    };
  };
  const auto sizeLimit = [](std::uint64_t bytes) {
    return [bytes](test::MemoryFileSystem& f, const HatchScene&) { f.SetFileSizeLimit(bytes); };
  };
  const Case cases[] = {
      {"no room for the TIC file", twoLines, room(0), Expect::TicRefused},
      {"room for half the TIC file", twoLines, room(tic / 2), Expect::TicRefused},
      {"no room for our busy file", twoLines, room(tic), Expect::FlowRefused},
      {"no room for the flow line", twoLines, roomForAllBut(1), Expect::FlowRefused},
      {"no room for a new flow file", "", roomForAllBut(1), Expect::FlowRefused},
      {"just enough room", twoLines, roomForAllBut(0), Expect::Written},
      {"just enough room for a new flow file", "", roomForAllBut(0), Expect::Written},
      {"TIC file beyond the size limit", twoLines, sizeLimit(100), Expect::TicRefused},
      {"flow line beyond the size limit", pageOfLines, sizeLimit(pageOfLines.size() + 10), Expect::FlowRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::MemoryFileSystem files;
    HatchScene scene(files);
    if (!c.flow.empty()) {
      scene.FillOutbound(c.flow);
    }
    c.fault(files, scene);
    ExpectFullOutbound(scene.Hatch(), scene, c.flow, c.expect);
    EXPECT_EQ(files.OpenHandles(), 0u);
  }
}

// A small tmpfs over the outbound holding the flow file and a filler that
// leaves exactly `freePages` pages of room.
bool FullTmpfs(const HatchScene& scene, const std::string& flow, long freePages) {
  const long page = ::sysconf(_SC_PAGESIZE);
  if (!EnterPrivateMounts() || !MountSmallTmpfs(scene.Outbound(), static_cast<std::size_t>(page) * 16)) {
    return false;
  }
  if (!flow.empty()) {
    scene.FillOutbound(flow);
  }
  struct statvfs room {};
  if (::statvfs(scene.Outbound().c_str(), &room) != 0) {
    return false;
  }
  const long available = static_cast<long>(room.f_bavail * room.f_frsize);
  test::WriteFile(scene.InOutbound(kFillerName),
                  std::string(static_cast<std::size_t>(available - freePages * page), 'x'));
  return ::statvfs(scene.Outbound().c_str(), &room) == 0 &&
         static_cast<long>(room.f_bavail * room.f_frsize) == freePages * page;
}

// A small tmpfs, mounted for real, with a given number of free pages.
TEST(FullOutboundForReal, FailsWithoutHalfWrittenFiles) {
  struct Case {
    const char* what;
    std::string flow;  // the flow file before; empty: none
    long freePages;
    Expect expect;
  };
  const long page = ::sysconf(_SC_PAGESIZE);
  // 4096 bytes: the next byte of the flow file needs a new page.
  const std::string pageOfLines = EarlierFlowLines(static_cast<int>(page / 32));
  const std::string twoLines = EarlierFlowLines(2);
  const Case cases[] = {
      {"no room for the TIC file", twoLines, 0, Expect::TicRefused},
      {"no room for our busy file", twoLines, 1, Expect::FlowRefused},
      {"no room for the flow line", pageOfLines, 2, Expect::FlowRefused},
      {"no room for a new flow file", "", 2, Expect::FlowRefused},
      {"just enough room", pageOfLines, 3, Expect::Written},
  };
  int ran = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HatchScene scene;
    if (!c.flow.empty()) {
      scene.FillOutbound(c.flow);
    }
    auto outcome = HatchWithFault(scene, [&c](const HatchScene& s) { return FullTmpfs(s, c.flow, c.freePages); });
    if (!outcome) {
      continue;
    }
    ++ran;
    ExpectFullOutbound(*outcome, scene, c.flow, c.expect);
  }
  if (ran == 0) {
    GTEST_SKIP() << "no tmpfs can be mounted on this machine";
  }
}

TEST(BusyFlowFile, IsHonouredWhileItsHolderLives) {
  enum class Holder { Live, Ended, WritesNoId, ReleasesSoon };
  struct Case {
    const char* what;
    const char* busyName;
    Holder holder;
    bool written;
  };
  const Case cases[] = {
      {"a live mailer's busy file", "00F00064.BSY", Holder::Live, false},
      {"a live program's busy file of our spelling", "00f00064.bsy", Holder::Live, false},
      {"a busy file without a process id", "00F00064.BSY", Holder::WritesNoId, false},
      {"a busy file left by an ended process", "00F00064.BSY", Holder::Ended, true},
      {"a busy file removed while we wait", "00F00064.BSY", Holder::ReleasesSoon, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HatchScene scene;
    scene.FillOutbound(EarlierFlowLines(2));
    const std::string busyPath = scene.InOutbound(c.busyName);
    OtherProcess holder;
    test::WriteFile(busyPath, c.holder == Holder::WritesNoId ? "" : std::to_string(holder.Id()) + "\n");
    if (c.holder == Holder::Ended) {
      holder.Stop();
    }
    // The holder lets go at the third pause of the wait, as it would at any
    // moment; the hatch takes the node at its next try.
    int pauses = 0;
    auto release = [&] {
      if (++pauses == 3) {
        std::filesystem::remove(busyPath);
      }
    };

    HatchOutcome outcome =
        c.holder == Holder::ReleasesSoon ? scene.Hatch(300, release) : scene.Hatch();
    FolderFiles expected = outcome.Before;
    if (c.written) {
      expected.erase(c.busyName);
      EXPECT_EQ(outcome.Result, -1);
      EXPECT_TRUE(outcome.Shown.empty());
      EXPECT_EQ(outcome.After, WithFlowLine(expected, scene));
    } else {
      EXPECT_EQ(outcome.Result, 0);
      EXPECT_EQ(outcome.Shown, std::vector<std::string>{"Node 2:240/100 ist belegt (" + busyPath + ")"});
      // The TIC file placed before the wait is removed: no flow file names it.
      EXPECT_EQ(outcome.After, expected);
    }
  }
}

}  // namespace
}  // namespace morvak::robustness

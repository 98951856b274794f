// Hatching into an outbound that fails: read-only, full, or with the flow
// file held by another program. Each failure shows its German text, keeps
// every earlier file of the outbound byte for byte, and never leaves part of
// a flow line or our busy file behind.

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
#include "robustness/isolated_child.h"

namespace morvak::robustness {
namespace {

// Breaks the scene's outbound inside the isolated child, after its content
// is in place; false when this machine cannot.
using Fault = std::function<bool(const HatchScene&)>;

struct FaultWay {
  const char* what;
  Fault fault;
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
  HatchScene scene;
  HatchOutcome outcome = scene.Hatch();
  EXPECT_EQ(outcome.Result, -1);
  return outcome.After[std::string(kTicName)];
}

std::string CannotCreate(const std::string& path) { return "Kann " + path + " nicht erstellen"; }

// What the outbound holds when only the flow-file step failed: everything
// as it was, and the complete TIC file, entered nowhere.
FolderFiles WithTicFile(FolderFiles files) {
  files[std::string(kTicName)] = SoundTicFile();
  return files;
}

FolderFiles WithFlowLine(FolderFiles files, const HatchScene& scene) {
  files[std::string(kFlowName)] += scene.FlowLine();
  files[std::string(kTicName)] = SoundTicFile();
  return files;
}

bool IsRoot() { return ::geteuid() == 0; }

TEST(ReadOnlyOutbound, RefusesTheTicFileAndKeepsTheFlowFile) {
  const FaultWay ways[] = {
      {"mounted read-only", [](const HatchScene& s) { return EnterPrivateMounts() && BindReadOnly(s.Outbound()); }},
      {"owned by another user", [](const HatchScene&) { return BecomeNobody(); }},
      {"without write permission",
       [](const HatchScene& s) { return !IsRoot() && ::chmod(s.Outbound().c_str(), 0555) == 0; }},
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
  EXPECT_GE(ran, 1) << "no way to make a read-only outbound on this machine";
}

TEST(ReadOnlyFlowFile, KeepsItsLinesAndLeavesTheTicFileUnentered) {
  const FaultWay ways[] = {
      {"mounted read-only",
       [](const HatchScene& s) { return EnterPrivateMounts() && BindReadOnly(s.InOutbound(kFlowName)); }},
      {"owned by another user",
       [](const HatchScene& s) { return ::chmod(s.Outbound().c_str(), 0777) == 0 && BecomeNobody(); }},
      {"without write permission",
       [](const HatchScene& s) { return !IsRoot() && ::chmod(s.InOutbound(kFlowName).c_str(), 0444) == 0; }},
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
    EXPECT_EQ(outcome->After, WithTicFile(outcome->Before));
  }
  EXPECT_GE(ran, 1) << "no way to make a read-only flow file on this machine";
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
  WriteBytes(scene.InOutbound(kFillerName), std::string(static_cast<std::size_t>(available - freePages * page), 'x'));
  return ::statvfs(scene.Outbound().c_str(), &room) == 0 &&
         static_cast<long>(room.f_bavail * room.f_frsize) == freePages * page;
}

TEST(FullOutbound, FailsWithoutHalfWrittenFiles) {
  enum class Expect { TicRefused, FlowRefused, Written };
  struct Case {
    const char* what;
    std::string flow;  // the flow file before; empty: none
    Fault fault;
    Expect expect;
  };
  const long page = ::sysconf(_SC_PAGESIZE);
  // 4096 bytes: the next byte of the flow file needs a new page.
  const std::string pageOfLines = EarlierFlowLines(static_cast<int>(page / 32));
  const std::string twoLines = EarlierFlowLines(2);
  const auto tmpfs = [](const std::string& flow, long freePages) {
    return [flow, freePages](const HatchScene& s) { return FullTmpfs(s, flow, freePages); };
  };
  const auto sizeLimit = [](std::size_t bytes) {
    return [bytes](const HatchScene&) {
      LimitFileSize(bytes);
      return true;
    };
  };
  const Case cases[] = {
      {"no room for the TIC file", twoLines, tmpfs(twoLines, 0), Expect::TicRefused},
      {"no room for our busy file", twoLines, tmpfs(twoLines, 1), Expect::FlowRefused},
      {"no room for the flow line", pageOfLines, tmpfs(pageOfLines, 2), Expect::FlowRefused},
      {"no room for a new flow file", "", tmpfs("", 2), Expect::FlowRefused},
      {"just enough room", pageOfLines, tmpfs(pageOfLines, 3), Expect::Written},
      {"TIC file beyond the size limit", twoLines, sizeLimit(100), Expect::TicRefused},
      {"flow line beyond the size limit", pageOfLines, sizeLimit(pageOfLines.size() + 10), Expect::FlowRefused},
  };
  int ran = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HatchScene scene;
    if (!c.flow.empty()) {
      scene.FillOutbound(c.flow);
    }
    auto outcome = HatchWithFault(scene, c.fault);
    if (!outcome) {
      continue;
    }
    ++ran;
    EXPECT_EQ(outcome->Before.count(std::string(kFlowName)) ? outcome->Before[std::string(kFlowName)] : "", c.flow);
    switch (c.expect) {
      case Expect::TicRefused:
        EXPECT_EQ(outcome->Result, 0);
        EXPECT_EQ(outcome->Shown, std::vector<std::string>{CannotCreate(scene.InOutbound(kTicName))});
        EXPECT_EQ(outcome->After, outcome->Before);
        break;
      case Expect::FlowRefused:
        EXPECT_EQ(outcome->Result, 0);
        EXPECT_EQ(outcome->Shown, std::vector<std::string>{CannotCreate(scene.InOutbound(kFlowName))});
        EXPECT_EQ(outcome->After, WithTicFile(outcome->Before));
        break;
      case Expect::Written:
        EXPECT_EQ(outcome->Result, -1);
        EXPECT_TRUE(outcome->Shown.empty());
        EXPECT_EQ(outcome->After, WithFlowLine(outcome->Before, scene));
        break;
    }
  }
  EXPECT_GE(ran, 2) << "the size-limit cases run everywhere";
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
    WriteBytes(busyPath, c.holder == Holder::WritesNoId ? "" : std::to_string(holder.Id()) + "\n");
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
      EXPECT_EQ(outcome.After, WithTicFile(expected));
    }
  }
}

}  // namespace
}  // namespace morvak::robustness

// Whole runs of the program under a monkey: random keys and mouse gestures
// from the start (number prompt or not) through the entry screen, its error
// boxes and the hatch, on real folders; in some runs the file to hatch
// vanishes at a random moment. Every run ends with exit code 0 or 1 and
// leaves the folders sound: no message lost or added, no temporary or busy
// file behind, every flow line naming a complete TIC file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "driver/hatch_run.h"
#include "msgbase/msg_header.h"
#include "robustness/hatch_scene.h"
#include "robustness/monkey.h"
#include "robustness/watchdog.h"
#include "support/clock.h"
#include "support/file_system_posix.h"
#include "support/interval_timer.h"
#include "tui/views/toolkit.h"

namespace morvak::robustness {
namespace {

namespace fs = std::filesystem;

// The program's files for one run: MORVAK.CFG, three netmails of which the
// second names the file to hatch, an exported text naming that one, an
// empty outbound.
class RunFolders {
 public:
  RunFolders() {
    fs::create_directory(Netmail());
    fs::create_directory(Outbound());
    test::WriteFile(FileToHatch(), "Nodediff der Woche 12\r\n");
    for (int number = 1; number <= 3; ++number) {
      test::WriteFile((Netmail() / (std::to_string(number) + ".msg")).string(),
                      StoredNetmail(number, number, number == 2 ? FileToHatch() : "Netmail"));
    }
    test::WriteFile(ConfigPath(), "NETMAIL " + Netmail().string() + "\r\nOUTBOUND " + Outbound().string() +
                                      "\r\n[BOSS]\r\nNAME Hans Muster\r\nADRESSE 2:240/100\r\n"
                                      "PASSWORT GEHEIM\r\nFILEAREA NODEDIFF\r\n");
    test::WriteFile(Exported(), "Von: Absender 2\r\n\x01MSGID: 2:240/5 2\r\nText\r\n");
  }

  fs::path Netmail() const { return root_.Path() / "netmail"; }
  fs::path Outbound() const { return root_.Path() / "out"; }
  std::string FileToHatch() const { return root_.Join("NODEDIFF.A12"); }
  std::string ConfigPath() const { return root_.Join("MORVAK.CFG"); }
  std::string Exported() const { return root_.Join("exported.txt"); }

 private:
  test::TempDir root_{"morvak-robust", test::TempDir::Access::OthersMayEnter};
};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

void ExpectSoundNetmailFolder(const RunFolders& folders, const FolderFiles& before) {
  const FolderFiles after = FilesIn(folders.Netmail().string());
  ASSERT_EQ(after.size(), before.size()) << "a message was lost or a file was left behind";
  for (const auto& [name, bytes] : before) {
    ASSERT_TRUE(after.count(name)) << name;
    const std::string& now = after.at(name);
    if (now != bytes) {
      // The taken netmail, rewritten: still a message with its header and a
      // text that ends with its NUL.
      EXPECT_GT(now.size(), msgbase::kHeaderSize) << name;
      EXPECT_NE(now.find('\0', msgbase::kHeaderSize), std::string::npos) << name;
    }
  }
}

void ExpectSoundOutbound(const RunFolders& folders) {
  const FolderFiles files = FilesIn(folders.Outbound().string());
  for (const auto& [name, bytes] : files) {
    const fs::path path = folders.Outbound() / name;
    EXPECT_NE(path.extension(), ".bsy") << "busy file left behind";
    if (path.extension() != ".CLO") {
      continue;
    }
    for (const std::string& line : LinesOf(bytes)) {
      ASSERT_TRUE(line.starts_with("^")) << line;
      const fs::path tic = line.substr(1);
      EXPECT_EQ(tic.parent_path(), folders.Outbound()) << line;
      ASSERT_TRUE(files.count(tic.filename().string())) << "flow line names no TIC file: " << line;
      const std::string& ticText = files.at(tic.filename().string());
      EXPECT_NE(ticText.find("\r\nCreated by MOrvak v1.0 by Tarvelin\r\nPath 2:240/5\r\n"), std::string::npos)
          << "incomplete TIC file " << tic;
    }
    EXPECT_TRUE(bytes.ends_with("\r\n")) << "half a flow line";
  }
}

TEST(MonkeyOnWholeRuns, EveryRunEndsAndLeavesSoundFolders) {
  constexpr long kEvents = 6000;
  long events = 0;
  for (std::uint32_t seed = 1; events < kEvents; ++seed) {
    RunFolders folders;
    test::ScriptedBackend backend;
    Monkey monkey(backend, 5000 + seed, 60 + static_cast<int>(seed * 29 % 300), {4, 3, 76, 21}, 1);
    const std::string name = "whole run with monkey seed " + std::to_string(monkey.Seed());
    SCOPED_TRACE(name);
    Watchdog watchdog(180, name);
    if (seed % 3 == 0) {
      backend.DoBefore(1 + static_cast<int>(seed * 17 % 40), [&] { fs::remove(folders.FileToHatch()); });
    }
    const FolderFiles netmailBefore = FilesIn(folders.Netmail().string());

    support::FixedClock clock({2024, 3, 17, 14, 25, 36, 42});
    support::ManualTimer timer(0, 1193182 / 50);
    tui::Toolkit toolkit(backend, timer);
    toolkit.SetDelay({});
    std::optional<std::string> exported;
    if (seed % 2 == 0) {
      exported = folders.Exported();
    }
    support::PosixFileSystem files;
    driver::HatchRun run(toolkit, clock, files, {folders.ConfigPath(), exported});
    const int exitCode = run.Run();
    EXPECT_TRUE(exitCode == driver::kExitDone || exitCode == driver::kExitFatal) << exitCode;

    ExpectSoundNetmailFolder(folders, netmailBefore);
    ExpectSoundOutbound(folders);
    events += monkey.Delivered();
  }
}

}  // namespace
}  // namespace morvak::robustness

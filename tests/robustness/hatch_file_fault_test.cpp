// The file to hatch changes after the entry screen checked it and before
// WriteTic reads it. The hatch stops at its first step with "Kann <name>
// nicht öffnen": nothing is written to the outbound, nothing hangs. The
// changes happen on the real file system; a file that cannot be read is
// made on the one in memory, where root's rights do not count.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "robustness/hatch_scene.h"
#include "support/cp437.h"
#include "testing/memory_file_system.h"

namespace morvak::robustness {
namespace {

TEST(FileToHatchGoneAfterItsCheck, StopsBeforeTheOutboundIsTouched) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> change;
  };
  const Case cases[] = {
      {"removed", [](const std::string& p) { std::filesystem::remove(p); }},
      {"replaced by a folder",
       [](const std::string& p) {
         std::filesystem::remove(p);
         std::filesystem::create_directory(p);
       }},
      {"replaced by a dangling link",
       [](const std::string& p) {
         std::filesystem::remove(p);
         std::filesystem::create_symlink(p + ".gone", p);
       }},
      // Opening a pipe without a writer must not wait for one.
      {"replaced by a pipe",
       [](const std::string& p) {
         std::filesystem::remove(p);
         ::mkfifo(p.c_str(), 0644);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HatchScene scene;
    scene.FillOutbound(EarlierFlowLines(2));
    ASSERT_TRUE(std::filesystem::is_regular_file(scene.FileToSend()));
    c.change(scene.FileToSend());

    const HatchOutcome outcome = scene.Hatch();
    EXPECT_EQ(outcome.Result, 0);
    EXPECT_EQ(outcome.Shown,
              std::vector<std::string>{"Kann " + scene.FileToSend() + std::string(" nicht öffnen"_cp437)});
    EXPECT_EQ(outcome.After, outcome.Before);
  }
}

TEST(FileToHatchMadeUnreadableAfterItsCheck, StopsBeforeTheOutboundIsTouched) {
  test::MemoryFileSystem files;
  HatchScene scene(files);
  scene.FillOutbound(EarlierFlowLines(2));
  ASSERT_EQ(files.KindOf(scene.FileToSend()), support::EntryKind::Regular);
  files.Inject(test::FileFault::Fail(test::FileOperation::Open, support::kIoAccessDenied)
                   .Always()
                   .On(scene.FileToSend()));

  const HatchOutcome outcome = scene.Hatch();
  EXPECT_EQ(outcome.Result, 0);
  EXPECT_EQ(outcome.Shown,
            std::vector<std::string>{"Kann " + scene.FileToSend() + std::string(" nicht öffnen"_cp437)});
  EXPECT_EQ(outcome.After, outcome.Before);
}

}  // namespace
}  // namespace morvak::robustness

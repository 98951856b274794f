// The file to hatch changes after the entry screen checked it and before
// WriteTic reads it. The hatch stops at its first step with "Kann <name>
// nicht öffnen": nothing is written to the outbound, nothing hangs.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "robustness/hatch_scene.h"
#include "robustness/isolated_child.h"
#include "support/cp437.h"

namespace morvak::robustness {
namespace {

TEST(FileToHatchGoneAfterItsCheck, StopsBeforeTheOutboundIsTouched) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> change;
    bool rootReadsIt;  // as root the hatch runs as "nobody" in a child
  };
  const Case cases[] = {
      {"removed", [](const std::string& p) { std::filesystem::remove(p); }, false},
      {"replaced by a folder",
       [](const std::string& p) {
         std::filesystem::remove(p);
         std::filesystem::create_directory(p);
       },
       false},
      {"replaced by a dangling link",
       [](const std::string& p) {
         std::filesystem::remove(p);
         std::filesystem::create_symlink(p + ".gone", p);
       },
       false},
      // Opening a pipe without a writer must not wait for one.
      {"replaced by a pipe",
       [](const std::string& p) {
         std::filesystem::remove(p);
         ::mkfifo(p.c_str(), 0644);
       },
       false},
      {"made unreadable", [](const std::string& p) { ::chmod(p.c_str(), 0); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HatchScene scene;
    scene.FillOutbound(EarlierFlowLines(2));
    ASSERT_TRUE(std::filesystem::is_regular_file(scene.FileToSend()));
    c.change(scene.FileToSend());

    std::optional<HatchOutcome> outcome;
    if (c.rootReadsIt && ::geteuid() == 0) {
      ChildReport report = RunIsolated([&]() -> std::optional<std::string> {
        if (!BecomeNobody()) {
          return std::nullopt;
        }
        return Encode(scene.Hatch());
      });
      if (report.What == ChildReport::Status::SeamUnavailable) {
        continue;
      }
      outcome = Decode(report.Output);
    } else {
      outcome = scene.Hatch();
    }
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->Result, 0);
    EXPECT_EQ(outcome->Shown,
              std::vector<std::string>{"Kann " + scene.FileToSend() + std::string(" nicht öffnen"_cp437)});
    EXPECT_EQ(outcome->After, outcome->Before);
  }
}

}  // namespace
}  // namespace morvak::robustness

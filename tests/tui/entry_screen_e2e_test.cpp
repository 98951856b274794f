// End to end: the entry screen on a real terminal (tmux, 80x25, UTF-8).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/temp_dir.h"
#include "testing/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using morvak::test::ShellQuote;
using morvak::test::TmuxInstalled;
using morvak::test::TmuxSession;
using morvak::test::WaitUntil;

TEST(EntryScreenEndToEnd, TypedUmlautsAreStoredAsCodePage437) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const morvak::test::TempDir scratch;
  const fs::path& dir = scratch.Path();
  const fs::path result = dir / "field.hex";

  {
    TmuxSession tmux(dir, ShellQuote(ENTRY_DEMO_PATH) + " " + ShellQuote(result.string()));
    ASSERT_TRUE(tmux.Started());
    ASSERT_TRUE(WaitUntil([&] { return tmux.Screen().find("Eingabe") != std::string::npos; }))
        << tmux.Screen();

    // "€" has no code page 437 form: refused with the bell, nothing stored.
    ASSERT_TRUE(tmux.Literal("äöüß€Ä"));
    ASSERT_TRUE(WaitUntil([&] { return tmux.Screen().find("äöüßÄ") != std::string::npos; }))
        << tmux.Screen();
    ASSERT_TRUE(tmux.Keys({"Enter"}));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(result) && fs::file_size(result) > 0; }))
        << tmux.Screen();
  }

  EXPECT_EQ(morvak::test::ReadFile(result), "84 94 81 E1 8E\n");
}

}  // namespace

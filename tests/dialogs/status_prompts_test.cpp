#include "dialogs/status_prompts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cp437.h"

namespace morvak::dialogs {
namespace {

// The pieces between the switch codes, shown as UTF-8 glyphs.
std::vector<std::string> Pieces(std::string_view prompt) {
  std::vector<std::string> pieces;
  // The loop drops one byte per round unseen, so a prompt without a leading code would lose its
  // first letter.
  EXPECT_EQ(prompt.substr(0, 1), "\x01");
  while (!prompt.empty()) {
    prompt.remove_prefix(1);
    const std::size_t next = prompt.find('\x01');
    pieces.push_back(support::Cp437ToUtf8(prompt.substr(0, next)));
    // The code found stays at the front for the next round to drop: "\x01Esc\x01 Hoppla" gives
    // "Esc", then " Hoppla".
    prompt = next == std::string_view::npos ? std::string_view{} : prompt.substr(next);
  }
  return pieces;
}

TEST(StatusPrompts, AlternateHighlightedAndNormalPieces) {
  struct Case {
    std::string_view prompt;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {kKeyboardResizePrompt,
       {"Shift←↑↓→", " Größe verändern  ", "←↑↓→", " Verschieben  ", "Enter", " Ok  ", "Esc",
        " Hoppla"}},
      {kKeyboardMovePrompt, {"←↑↓→", " Verschieben  ", "Enter", " Ok  ", "Esc", " Hoppla"}},
      {kMouseMovePrompt,
       {"Mausbewegung", " verschiebt das Fenster bis ", "Linke Taste", " losgelassen wird"}},
      {kMouseSizePrompt,
       {"Mausbewegung", " verändert die Größe bis ", "Linke Taste", " losgelassen wird"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Pieces(c.prompt), c.pieces);
}

TEST(StatusPrompts, ArrowsAreTheCodePageControlGlyphs) {
  EXPECT_EQ(kKeyboardMovePrompt.substr(1, 4), "\x1B\x18\x19\x1A");
}

}  // namespace
}  // namespace morvak::dialogs

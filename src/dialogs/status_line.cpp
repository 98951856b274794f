#include "dialogs/status_line.h"

#include "support/text_helpers.h"
#include "tui/views/toolkit.h"

namespace morvak::dialogs {

bool ShowStatusLine(tui::Screen& screen, std::string_view text, SavedStatusLine& saved) {
  saved = screen.Save({1, StatusRow, tui::kScreenWidth, StatusRow});
  if (!saved) return false;
  screen.WriteSwitched(1, StatusRow, support::CenterVisible(text, tui::kScreenWidth), StatusAttrs);
  return true;
}

void RestoreStatusLine(tui::Screen& screen, SavedStatusLine& saved) {
  if (saved) screen.Restore(*saved);
  saved.reset();
}

namespace {

// Runs change with the window off the screen and then shows it again.
template <typename Change>
void WithWindowLifted(tui::Window& window, Change change) {
  if (!window.IsOpen()) {
    change();
    return;
  }
  const tui::WindowOptions options = window.Options();
  window.SetOptions(options & ~tui::kWinExplode);
  window.Erase();
  change();
  window.Open();
  window.SetOptions(options);
}

}  // namespace

bool ShowStatusLineUnder(tui::Window& window, std::string_view text, SavedStatusLine& saved) {
  bool shown = false;
  WithWindowLifted(window, [&] { shown = ShowStatusLine(window.GetToolkit().GetScreen(), text, saved); });
  return shown;
}

void RestoreStatusLineUnder(tui::Window& window, SavedStatusLine& saved) {
  WithWindowLifted(window, [&] { RestoreStatusLine(window.GetToolkit().GetScreen(), saved); });
}

}  // namespace morvak::dialogs

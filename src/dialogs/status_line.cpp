#include "dialogs/status_line.h"

#include <string>

#include "support/text_helpers.h"
#include "tui/views/toolkit.h"

namespace morvak::dialogs {

bool ShowStatusLine(tui::Screen& screen, std::string_view text, SavedStatusLine& saved) {
  const int row = StatusRow(screen);
  saved = screen.Save({1, row, screen.Columns(), row});
  if (!saved) return false;
  screen.WriteSwitched(1, row, support::CenterVisible(text, screen.Columns()), StatusAttrs);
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

// Shows the prompt and keeps its row above the windows and their shadows,
// which a box on the second-to-last row or a zoomed one casts on it.
bool ShowStatusLineOnTop(tui::Toolkit& toolkit, std::string_view text, SavedStatusLine& saved) {
  tui::Screen& screen = toolkit.GetScreen();
  toolkit.ClearTopRow();
  if (!ShowStatusLine(screen, text, saved)) return false;
  toolkit.SetTopRow(StatusRow(screen), screen.GetRow(StatusRow(screen)));
  return true;
}

}  // namespace

bool ShowStatusLineUnder(tui::Window& window, std::string_view text, SavedStatusLine& saved) {
  tui::Toolkit& toolkit = window.GetToolkit();
  bool shown = false;
  WithWindowLifted(window, [&] { shown = ShowStatusLineOnTop(toolkit, text, saved); });
  if (shown) {
    // The toolkit calls this with the windows off the screen: the former
    // row comes back where it still lies, the prompt goes to the last row.
    toolkit.SetResizeHook(&saved, [&toolkit, &saved, prompt = std::string(text)](int) {
      RestoreStatusLine(toolkit.GetScreen(), saved);
      ShowStatusLineOnTop(toolkit, prompt, saved);
    });
  }
  return shown;
}

void RestoreStatusLineUnder(tui::Window& window, SavedStatusLine& saved) {
  window.GetToolkit().ClearResizeHook(&saved);
  window.GetToolkit().ClearTopRow();
  WithWindowLifted(window, [&] { RestoreStatusLine(window.GetToolkit().GetScreen(), saved); });
}

}  // namespace morvak::dialogs

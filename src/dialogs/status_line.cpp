#include "dialogs/status_line.h"

#include "support/text_helpers.h"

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

}  // namespace morvak::dialogs

#include "dialogs/window_error_handler.h"

#include <string>

#include "dialogs/error_text_rules.h"
#include "dialogs/message_box.h"
#include "support/error_text.h"

namespace morvak::dialogs {

void WindowErrorHandler(tui::Toolkit& toolkit, std::uint8_t unitCode, std::uint16_t& errorCode,
                        std::string_view text) {
  // Every box draws straight into the visible screen, so there is no other
  // output target to switch to while the error box is shown.
  const std::string shown = WindowErrorText(unitCode, errorCode, text);
  if (!support::ToolkitError(errorCode).HasNumber()) {
    errorCode = 0;
    return;
  }
  ErrorBox(toolkit, shown, 0);
}

}  // namespace morvak::dialogs

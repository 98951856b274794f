/*
 * Connects the entry screen's callbacks to checks on the form being edited. After a field is
 * edited, PostEdit looks up the file or directory it names, and Refuse reports a failure and
 * steers the screen back to that field. The other fields pass unchecked here.
 */
#include "driver/hatch_screen_hooks.h"

#include <string>

#include "support/cp437.h"
#include "support/file_services.h"
#include "tui/commands.h"

namespace morvak::driver {

using tic::HatchField;

// The screen keeps lambdas that point to this very object, so it must not be moved or destroyed
// while they can still run.
void HatchScreenHooks::InstallOn(tui::EntryScreen& screen) {
  screen.SetPreEditHook([this](tui::EntryScreen& s) { PreEdit(s); });
  screen.SetPostEditHook([this](tui::EntryScreen& s) { PostEdit(s); });
  screen.SetErrorHook([this](std::uint8_t unit, std::uint16_t code, std::string_view text) {
    FieldError(unit, code, text);
  });
  screen.Commands().SetHelpRoutine([this](std::uint8_t unit, std::uint16_t field, std::uint16_t helpNumber) {
    Help(unit, field, helpNumber);
  });
}

void HatchScreenHooks::PreEdit(tui::EntryScreen&) {}

void HatchScreenHooks::PostEdit(tui::EntryScreen& screen) {
  if (screen.LastCommand() == tui::kCmdCancel) {
    return;
  }
  switch (static_cast<HatchField>(screen.CurrentField())) {
    case HatchField::FileName:
      if (!support::FileExists(files_, form_.FileName)) {
        Refuse(screen, HatchField::FileName,
               "Kann " + form_.FileName.Str() + std::string(" nicht finden"_cp437));
      }
      break;
    case HatchField::OutboundDir:
      if (!support::DirExists(files_, form_.OutboundDir)) {
        Refuse(screen, HatchField::OutboundDir, form_.OutboundDir.Str() + " existiert nicht");
      }
      break;
    default:
      break;
  }
}

void HatchScreenHooks::Refuse(tui::EntryScreen& screen, HatchField field, std::string_view text) {
  // The box comes first, while `text` is still valid: PostEdit passes a temporary string that ends
  // with this call.
  showError_(text);
  screen.SetNextField(static_cast<int>(field));
  screen.SetLastCommand(tui::kCmdNone);
}

void HatchScreenHooks::FieldError(std::uint8_t, std::uint16_t, std::string_view) { beep_(); }

void HatchScreenHooks::Help(std::uint8_t, std::uint16_t, std::uint16_t) {}

}  // namespace morvak::driver

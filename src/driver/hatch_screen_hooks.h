#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "support/file_system.h"
#include "tic/hatch_form.h"
#include "tui/entry_screen.h"

namespace morvak::driver {

// The routines the hatch entry screen calls while the operator edits:
// before and after each field, on an input error, and for help. They read
// the form the screen edits and report through the run's error box.
class HatchScreenHooks {
 public:
  using ShowError = std::function<void(std::string_view text)>;
  using Beep = std::function<void()>;

  // Pre: `form` and `files` outlive the hooks.
  HatchScreenHooks(const tic::HatchForm& form, support::FileSystem& files, ShowError showError, Beep beep)
      : form_(form), files_(files), showError_(std::move(showError)), beep_(std::move(beep)) {}

  // Installs the three edit hooks on `screen` and the help routine on its
  // command processor.
  void InstallOn(tui::EntryScreen& screen);

  // Nothing is prepared for any field.
  void PreEdit(tui::EntryScreen& screen);
  // Unless the edit ended with Esc: a FileName that names no regular file,
  // or an OutboundDir that names no directory, is refused with an error
  // box, and the cursor stays on that field (the ending command is taken
  // back, so the screen goes on).
  void PostEdit(tui::EntryScreen& screen);
  // An input error in a field only beeps.
  void FieldError(std::uint8_t unit, std::uint16_t code, std::string_view text);
  // The help key has no effect.
  void Help(std::uint8_t unit, std::uint16_t field, std::uint16_t helpNumber);

 private:
  void Refuse(tui::EntryScreen& screen, tic::HatchField field, std::string_view text);

  const tic::HatchForm& form_;
  support::FileSystem& files_;
  ShowError showError_;
  Beep beep_;
};

}  // namespace morvak::driver

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "support/cp437.h"
#include "support/file_system.h"
#include "tic/hatch_form.h"
#include "tui/screen/cell.h"
#include "tui/screen/color_set.h"
#include "tui/views/entry_screen.h"
#include "tui/views/frame.h"
#include "tui/views/toolkit.h"
#include "tui/views/toolkit_errors.h"
#include "tui/views/window.h"

namespace morvak::driver {

// The layout of the hatch entry screen: one window whose inner area is
// columns 5 to 75 and rows 4 to 20 of the screen, framed with single lines,
// holding the ten fields of the HatchForm in field-number order.

inline constexpr tui::Rect kHatchWindowInner{5, 4, 75, 20};


// Window options: framed, cleared, restoring the screen under it.
inline constexpr tui::WindowOptions kHatchWindowOptions =
    tui::kWinFramed | tui::kWinClear | tui::kWinSaveUnder;

inline constexpr std::string_view kHatchTitle = " MORVAK v1.0 ";  // top left of the frame
inline constexpr std::string_view kHatchFooter =                  // bottom centre
    " <ENTER> Eingaben ok, TIC-File erstellen  <ESC> Abbruch ";

// One field of the screen. Rows and columns are 1-based within the inner
// area; MaxLength is the length of the field's picture of "X" characters.
struct HatchFieldPlace {
  std::string_view Prompt;  // code page 437
  int PromptRow;
  int PromptColumn;
  int FieldRow;
  int FieldColumn;
  std::size_t Width;
  std::size_t MaxLength;
};

inline constexpr std::array<HatchFieldPlace, 10> kHatchFields = {{
    {"Name der zu verschickenden Datei"_cp437, 2, 3, 3, 3, 67, 79},
    {"Ersatz für Datei (optional)"_cp437, 4, 3, 5, 3, 13, 13},
    {"Beschreibung der Datei oder Dateiname die diese beinhaltet"_cp437, 6, 3, 7, 3, 67, 254},
    {"Empfänger"_cp437, 9, 3, 9, 16, 30, 30},
    {"Adresse"_cp437, 10, 3, 10, 16, 20, 20},
    {"FileArea"_cp437, 11, 3, 11, 16, 54, 79},
    {"Absender"_cp437, 13, 3, 13, 16, 30, 30},
    {"Adresse"_cp437, 14, 3, 14, 16, 20, 20},
    {"TIC-Passwort"_cp437, 15, 3, 15, 16, 30, 30},
    {"Outbound"_cp437, 16, 3, 16, 16, 54, 79},
}};

// The color set of the hatch screen (31 pairs of color and monochrome
// attributes in role order); its last pair colors the mouse cursor.
tui::ColorSet HatchScreenColors();

// The mouse cursor over the hatch screen: a diamond in the last pair's color.
inline constexpr std::uint8_t kMouseCursorChar = 0x04;

// What fills the screen around the window: light shade in light grey.
inline constexpr tui::Cell kBackgroundFill{0xB0, 0x07};

// The command that Enter gives on the hatch screen: confirm the form.
inline constexpr tui::Command kConfirmCommand{201};

// Builds the hatch entry screen into `screen`: its framed window at columns
// 5 to 75, rows 4 to 20, the frame texts, wrap mode and the ten fields bound
// to `form`, in `colors`. Gives no error (0) when the screen is ready, the
// window's status when it cannot be made (8100 on a terminal smaller than
// 80 x 25), else the screen's error status. Pre: `toolkit` and `form` outlive
// the screen.
tui::ToolkitError BuildEntryScreen(std::unique_ptr<tui::EntryScreen>& screen, tui::Toolkit& toolkit,
                                   tic::HatchForm& form, const tui::ColorSet& colors);

// Adds the ten fields of the hatch screen to `screen`, in field-number
// order, each bound to its text of `form` (help numbers 1 to 10, pictures of
// "X" as long as the form's field). The TIC password is shown as one "*"
// per character. False when a field could not be added (the screen's error
// status tells why). Pre: `form` outlives the screen.
bool AddHatchFields(tui::EntryScreen& screen, tic::HatchForm& form);

// Makes the fields the operator must not change read-only: both addresses
// and the sender's name, and the description when lines were imported (its
// prompt is then drawn invisible, so only the field's notice shows).
void ProtectHatchFields(tui::EntryScreen& screen, bool descriptionImported);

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
  // box (which says so when the file exists under the name's UTF-8 form),
  // and the cursor stays on that field (the ending command is taken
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

// A field of the form that refuses the confirmation (an empty required
// one, or a value that does not fit): the message that refuses it and the
// field the entry screen continues on.
struct MissingField {
  std::string_view Message;  // code page 437
  tic::HatchField Field;

  friend bool operator==(const MissingField&, const MissingField&) = default;
};

// The first empty required field, checked in the order FileName,
// Description, RecipientName, RecipientAddress, FileArea, SenderAddress,
// TicPassword; nothing when all are filled. Replaces, SenderName and
// OutboundDir are not required here (the outbound is checked when its field
// is left).
std::optional<MissingField> FindMissingField(const tic::HatchForm& form);

// The netmail's subject holds 71 characters: a longer FileName would be cut
// there while the TIC file names all of it. Its refusal, on the file name
// field, or nothing when the name fits.
std::optional<MissingField> FindFileNameTooLong(const tic::HatchForm& form);

// A value the TIC file cannot carry (tic::FindUnsendableValue): a file name
// holding a text break, or a control byte a terminal acts on in a file
// name, replaced name, address, file area or password. The refusal and its
// field, or nothing when every value can be sent.
std::optional<MissingField> FindUnsendableValue(const tic::HatchForm& form);

}  // namespace morvak::driver

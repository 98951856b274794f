#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "support/cp437.h"
#include "tui/cell.h"
#include "tui/color_set.h"
#include "tui/frame.h"
#include "tui/window.h"

namespace morvak::driver {

// The layout of the hatch entry screen: one window whose inner area is
// columns 5 to 75 and rows 4 to 20 of the screen, framed with single lines
// (the toolkit's ┌ └ ┐ ┘ ─ ─ │ │, tui::kSingleFrame), holding the ten fields
// of the HatchForm in field-number order.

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

}  // namespace morvak::driver

#pragma once

#include <array>
#include <cstdint>

namespace morvak::tui {

// Roles of the 31 pairs of a window color set, in set order. The pairs
// 15 to 29 have no role in the toolkit's own drawing; components that need
// more colors use them by number.
enum class ColorRole : std::uint8_t {
  Text = 0,             // inner area of a window
  Control = 1,          // control characters shown in text
  Frame = 2,
  Header = 3,           // texts on the frame
  Shadow = 4,
  Highlight = 5,
  Prompt = 6,           // entry screen prompts
  SelectedPrompt = 7,   // the prompt of the current field
  ProtectedPrompt = 8,  // the prompt of a read-only field
  Field = 9,
  SelectedField = 10,
  ProtectedField = 11,
  ScrollBar = 12,       // track of a scroll bar
  Slider = 13,
  HotSpot = 14,         // hot spots of the frame: close box, size corner, arrows
  MouseCursor = 30,
};

inline constexpr std::size_t kColorPairs = 31;

// An attribute for a color screen and one for a monochrome screen.
struct ColorPair {
  std::uint8_t Color = 0x07;
  std::uint8_t Mono = 0x07;

  friend bool operator==(const ColorPair&, const ColorPair&) = default;
};

// A window color set: 31 pairs in role order. Held by value by each window.
struct ColorSet {
  std::array<ColorPair, kColorPairs> Pairs{};

  ColorPair& operator[](ColorRole role) { return Pairs[static_cast<std::size_t>(role)]; }
  const ColorPair& operator[](ColorRole role) const { return Pairs[static_cast<std::size_t>(role)]; }
  std::uint8_t Attr(ColorRole role, bool monochrome) const {
    const ColorPair& pair = (*this)[role];
    return monochrome ? pair.Mono : pair.Color;
  }

  friend bool operator==(const ColorSet&, const ColorSet&) = default;
};

}  // namespace morvak::tui

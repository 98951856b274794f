#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace morvak::tui {

// Between curses and the terminal: drops the attribute sequences (SGR and
// the choice of character set) that would leave the terminal's attributes
// as they already are. Curses ends every update with a full reset of the
// attributes and sets them again at the next one, colors in pairs; a
// typed character then costs the terminal three dozen bytes where one
// would do. Attribute sequences are held until something drawn depends on
// them (text, an erase), then only those are written that make a
// difference; cursor moves pass at once. What it does not understand goes
// through as it came.
class AttributeFilter {
 public:
  // Appends to `out` what the terminal needs of `bytes`, the next output
  // of curses. A sequence cut off at the end is kept for the next call.
  void Feed(std::string_view bytes, std::string& out);
  // Appends the held attribute sequences that make a difference, as
  // before the terminal is left to others.
  void Flush(std::string& out);
  // The terminal's attributes are unknown from now on (it was reset or
  // given to others).
  void Forget();
  // Output is dropped from now on (the terminal is given to others): as
  // Forget, and a sequence cut off at the end of the last output is
  // dropped too, so that it never joins the first bytes written after.
  // The held sequences stay, to be written before the next text.
  void DropOutput();

 private:
  // Character set, bold, dim, italic, underline, blink, reverse, invisible,
  // foreground, background.
  static constexpr std::size_t kFields = 10;
  using State = std::array<int, kFields>;
  static constexpr int kUnknown = -2;
  static constexpr int kLeft = -3;  // a field a sequence leaves alone

  // One held sequence and what it sets: a field's new value, or kLeft.
  // An opaque one does what the filter cannot tell.
  struct Held {
    std::string Bytes;
    State Sets;
    bool Opaque = false;
  };

  static State Apply(const State& from, const std::vector<const Held*>& run);
  void Hold(std::string_view sequence);
  void Pass(std::string_view bytes, std::string& out);

  State actual_ = Unknown();
  std::vector<Held> held_;
  std::string carry_;  // a sequence cut off at the end of the last Feed

  static State Unknown();
};

}  // namespace morvak::tui

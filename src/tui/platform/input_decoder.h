#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/screen/event.h"

namespace morvak::tui {

// What the first bytes of a terminal's input stand for.
struct DecodedInput {
  enum class Kind : std::uint8_t {
    Event,       // a key or mouse event
    Ignored,     // a report the toolkit has no use for (wheel, focus, unknown sequence)
    Refused,     // a character without a code page 437 form, or broken UTF-8: beep
    Incomplete,  // may be the start of a longer sequence: wait for more bytes
  };
  Kind What = Kind::Ignored;
  Event Decoded{};
  std::size_t Length = 0;  // bytes taken; 0 when Incomplete
};

// Decodes the first item of `bytes`: plain and control characters, UTF-8,
// the escape sequences of xterm, tmux, rxvt and the Linux console (cursor
// and editing keys, F1-F12, with the xterm modifier parameter for Shift,
// Ctrl and Alt) and xterm mouse reports in the X10 and SGR forms.
// `complete` says that no more bytes belong to this input (the Esc delay has
// passed): a lone Esc is then the Esc key and an unfinished sequence is
// taken as Esc followed by ordinary characters.
// Pre: bytes is not empty.
DecodedInput DecodeInput(std::string_view bytes, bool complete);

// Turns a terminal's byte stream into events. Time is passed in (in
// milliseconds, any origin): an Esc is the Esc key only when nothing follows
// it within kEscDelayMs.
class InputDecoder {
 public:
  static constexpr std::uint64_t kEscDelayMs = 25;

  struct Output {
    std::vector<Event> Events;
    int Refused = 0;  // characters to answer with the bell
  };

  // Adds bytes read at `nowMs`.
  void Feed(std::string_view bytes, std::uint64_t nowMs);
  // Everything that can be decoded at `nowMs`.
  Output Take(std::uint64_t nowMs);
  // When waiting bytes time out and must be taken as they stand; none when
  // nothing waits.
  std::optional<std::uint64_t> Deadline() const;
  bool HasPending() const { return !pending_.empty(); }

 private:
  std::string pending_;
  std::uint64_t pendingSince_ = 0;
  std::uint64_t lastFeed_ = 0;
};

}  // namespace morvak::tui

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
    PasteStart,  // the terminal begins pasted text (bracketed paste)
    PasteEnd,    // the pasted text ends
  };
  Kind What = Kind::Ignored;
  Event Decoded{};
  std::size_t Length = 0;  // bytes taken; 0 when Incomplete
};

// Decodes the first item of `bytes`: plain and control characters, UTF-8,
// the escape sequences of xterm, tmux, rxvt and the Linux console (cursor
// and editing keys, F1-F12, with the xterm modifier parameter for Shift,
// Ctrl and Alt), xterm mouse reports in the X10 and SGR forms, and the
// marks around pasted text.
// `complete` says that no more bytes belong to this input (the Esc delay has
// passed): a lone Esc is then the Esc key and an unfinished sequence is
// taken as Esc followed by ordinary characters.
// Pre: bytes is not empty.
DecodedInput DecodeInput(std::string_view bytes, bool complete);

// Decodes the first item of pasted text: every character is a Pasted key
// of its code page 437 character, a line end (CR LF, CR or LF) and every
// other control character a Pasted blank, so that pasted text can only be
// typed; "ESC [ 201 ~" is PasteEnd. `complete` as for DecodeInput.
// Pre: bytes is not empty.
DecodedInput DecodePastedInput(std::string_view bytes, bool complete);

// The Esc delay in milliseconds from the text of the ESCDELAY environment
// variable (the ncurses convention); the default when there is none or it
// is not a number from 0 to kLongestEscDelayMs.
std::uint64_t EscDelayFrom(const char* value);

// Turns a terminal's byte stream into events. Time is passed in (in
// milliseconds, any origin): an Esc is the Esc key only when no further
// byte follows it within the Esc delay, so that a key sequence a slow link
// splits across reads is still one key. Bytes are taken as they arrive:
// those that waited past the delay are decoded on their own before bytes
// that came later are added.
class InputDecoder {
 public:
  // Long enough that a cursor key split by a slow SSH link stays one key.
  static constexpr std::uint64_t kDefaultEscDelayMs = 100;
  static constexpr std::uint64_t kLongestEscDelayMs = 10000;

  struct Output {
    std::vector<Event> Events;
    int Refused = 0;  // characters to answer with the bell
  };

  explicit InputDecoder(std::uint64_t escDelayMs = kDefaultEscDelayMs) : escDelayMs_(escDelayMs) {}

  std::uint64_t EscDelayMs() const { return escDelayMs_; }

  // Adds bytes read at `nowMs`.
  void Feed(std::string_view bytes, std::uint64_t nowMs);
  // Everything that can be decoded at `nowMs`.
  Output Take(std::uint64_t nowMs);
  // When waiting bytes time out and must be taken as they stand; none when
  // nothing waits.
  std::optional<std::uint64_t> Deadline() const;
  bool HasPending() const { return !pending_.empty(); }
  // Between the start and the end mark of pasted text.
  bool IsInPaste() const { return inPaste_; }
  // Forgets every byte and event that waits (a paste stays a paste).
  void Clear();
  // The rest of the paste under way, up to and with its end mark, is
  // dropped as its bytes come, without decoding them; what follows the
  // mark is decoded as ever. Nothing changes outside a paste.
  void DropRestOfPaste() { droppingPaste_ = inPaste_; }

 private:
  void Decode(std::uint64_t nowMs);
  // Drops pasted bytes from `rest` on up to the end mark (then the paste
  // ends); the bytes taken.
  std::size_t DropPasted(std::string_view rest);

  std::uint64_t escDelayMs_;
  std::string pending_;
  std::uint64_t lastFeed_ = 0;  // when the latest of the pending bytes came
  bool inPaste_ = false;
  bool droppingPaste_ = false;
  Output ready_;
};

}  // namespace morvak::tui

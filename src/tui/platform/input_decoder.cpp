#include "input_decoder.h"

#include <algorithm>

#include "support/cp437.h"

namespace morvak::tui {
namespace {

using Kind = DecodedInput::Kind;

DecodedInput Key(KeyCode code, std::size_t length, bool shift = false) {
  return {Kind::Event, KeyEvent{code, shift}, length};
}
DecodedInput Ignore(std::size_t length) { return {Kind::Ignored, KeyEvent{}, length}; }
// The one item of length 0, on which the decoding loop stops. Any other item must take at least
// one byte, or that loop would never end.
DecodedInput Wait() { return {Kind::Incomplete, KeyEvent{}, 0}; }
// Takes the ESC byte alone, so whatever followed it is decoded afresh as ordinary input.
DecodedInput EscKey() { return Key(kKeyEsc, 1); }

// Bracketed paste: "ESC [ 200 ~" text "ESC [ 201 ~".
constexpr int kPasteStartNumber = 200;
constexpr int kPasteEndNumber = 201;
constexpr std::string_view kPasteEndMark = "\x1b[201~";

// The length of the longest end of `bytes` with which the end mark may begin.
std::size_t EndMarkPrefixAtEnd(std::string_view bytes) {
  for (std::size_t length = std::min(bytes.size(), kPasteEndMark.size() - 1); length > 0; --length) {
    if (kPasteEndMark.starts_with(bytes.substr(bytes.size() - length))) return length;
  }
  return 0;
}

// Longer than any sequence a terminal sends.
constexpr std::size_t kLongestSequence = 64;

// Modifier bits of the xterm parameter (parameter - 1).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

struct CsiSequence {
  std::vector<int> Params;
  char Private = 0;  // '<', '?', ... right after the '['
  char Final = 0;
  std::size_t Length = 0;
};

// Parses "ESC [ [private] params [intermediates] final". Length 0 when the
// sequence is not finished yet; nullopt when it is malformed.
std::optional<CsiSequence> ParseCsi(std::string_view bytes) {
  CsiSequence csi;
  // The caller has already seen "ESC [", so parsing starts at the third byte.
  std::size_t i = 2;
  if (i < bytes.size() && (bytes[i] == '<' || bytes[i] == '?' || bytes[i] == '>' || bytes[i] == '=')) {
    csi.Private = bytes[i++];
  }
  int value = 0;
  bool hasValue = false;
  for (; i < bytes.size(); ++i) {
    const char ch = bytes[i];
    if (ch >= '0' && ch <= '9') {
      // Growth stops once the value passes 10000, so it never exceeds 100009 and a long run of
      // digits cannot overflow.
      value = value > 10000 ? value : value * 10 + (ch - '0');
      hasValue = true;
    } else if (ch == ';' || ch == ':') {
      // An empty parameter is kept as 0 to hold its place: "1;;5" gives 1, 0, 5.
      csi.Params.push_back(hasValue ? value : 0);
      value = 0;
      hasValue = false;
    } else if (ch >= 0x20 && ch <= 0x2F) {
      continue;  // intermediate bytes carry nothing we use
    } else if (ch >= 0x40 && ch <= 0x7E) {
      // Without digits or separators the list stays empty, so "ESC [ A" has no parameters, while
      // "ESC [ 5 ; A" has 5 and 0.
      if (hasValue || !csi.Params.empty()) csi.Params.push_back(hasValue ? value : 0);
      csi.Final = ch;
      csi.Length = i + 1;
      return csi;
    } else {
      return std::nullopt;
    }
  }
  return csi;  // Length 0: unfinished
}

// An absent parameter and an explicit 0 both give the fallback.
int Param(const CsiSequence& csi, std::size_t index, int fallback) {
  return index < csi.Params.size() && csi.Params[index] != 0 ? csi.Params[index] : fallback;
}

// A cursor or editing key with the xterm modifier bits.
DecodedInput EditingKey(KeyCode plain, int modifiers, std::size_t length) {
  struct CtrlForm {
    KeyCode Plain;
    KeyCode Ctrl;
  };
  static constexpr CtrlForm kCtrlForms[] = {
      {kKeyLeft, kKeyCtrlLeft}, {kKeyRight, kKeyCtrlRight}, {kKeyUp, kKeyCtrlUp},
      {kKeyDown, kKeyCtrlDown}, {kKeyHome, kKeyCtrlHome},   {kKeyEnd, kKeyCtrlEnd},
      {kKeyPgUp, kKeyCtrlPgUp}, {kKeyPgDn, kKeyCtrlPgDn},   {kKeyIns, 0x9200},
      {kKeyDel, 0x9300},
  };
  // Ctrl selects another key code and Shift is only passed on as a flag; Alt has no effect on
  // these keys.
  KeyCode code = plain;
  if (modifiers & kCtrl) {
    for (const auto& form : kCtrlForms) {
      if (form.Plain == plain) code = form.Ctrl;
    }
  }
  return Key(code, length, (modifiers & kShift) != 0);
}

DecodedInput FunctionKeyWith(int n, int modifiers, std::size_t length) {
  // The last matching modifier decides the code, Alt before Ctrl before Shift. The shift flag is
  // set regardless, so Shift with Alt gives the Alt code and the flag.
  KeyCode code = FunctionKey(n);
  if (modifiers & kShift) code = ShiftFunctionKey(n);
  if (modifiers & kCtrl) code = CtrlFunctionKey(n);
  if (modifiers & kAlt) code = AltFunctionKey(n);
  return Key(code, length, (modifiers & kShift) != 0);
}

// The key of a final letter shared by CSI and SS3 sequences (A-D, H, F, P-S).
std::optional<DecodedInput> LetterKey(char final, int modifiers, std::size_t length) {
  switch (final) {
    case 'A': return EditingKey(kKeyUp, modifiers, length);
    case 'B': return EditingKey(kKeyDown, modifiers, length);
    case 'C': return EditingKey(kKeyRight, modifiers, length);
    case 'D': return EditingKey(kKeyLeft, modifiers, length);
    case 'H': return EditingKey(kKeyHome, modifiers, length);
    case 'F': return EditingKey(kKeyEnd, modifiers, length);
    case 'P': return FunctionKeyWith(1, modifiers, length);
    case 'Q': return FunctionKeyWith(2, modifiers, length);
    case 'R': return FunctionKeyWith(3, modifiers, length);
    case 'S': return FunctionKeyWith(4, modifiers, length);
    default: return std::nullopt;
  }
}

// "ESC [ n ~" keys of xterm, tmux, rxvt and the Linux console.
DecodedInput TildeKey(int n, int modifiers, std::size_t length) {
  switch (n) {
    case 1: case 7: return EditingKey(kKeyHome, modifiers, length);
    case 2: return EditingKey(kKeyIns, modifiers, length);
    case 3: return EditingKey(kKeyDel, modifiers, length);
    case 4: case 8: return EditingKey(kKeyEnd, modifiers, length);
    case 5: return EditingKey(kKeyPgUp, modifiers, length);
    case 6: return EditingKey(kKeyPgDn, modifiers, length);
    // The numbering skips 16 and 22, hence the three offsets: 15 is F5, 17 is F6, 21 is F10 and 23
    // is F11.
    case 11: case 12: case 13: case 14: case 15: return FunctionKeyWith(n - 10, modifiers, length);
    case 17: case 18: case 19: case 20: case 21: return FunctionKeyWith(n - 11, modifiers, length);
    case 23: case 24: return FunctionKeyWith(n - 12, modifiers, length);
    default: return Ignore(length);
  }
}

// The button bits of an xterm report: 0 left, 1 middle, 2 right, 3 none.
std::uint8_t ButtonOf(int code) {
  switch (code & 3) {
    case 0: return kLeftButton;
    case 1: return kMiddleButton;
    case 2: return kRightButton;
    default: return 0;
  }
}

DecodedInput MouseReport(int code, int column, int row, bool released, std::size_t length) {
  if ((code & 64) || (code & 128) || column < 1 || row < 1) return Ignore(length);  // wheel
  MouseEvent mouse;
  mouse.Column = column;
  mouse.Row = row;
  mouse.Shift = (code & 4) != 0;
  // Motion is tested first because its low bits may name a held button, which would otherwise read
  // as a new press. Code 36 is 32 + 4, a move with Shift.
  if (code & 32) {
    mouse.Action = MouseAction::Move;
  } else if (released || (code & 3) == 3) {
    mouse.Action = MouseAction::Release;
    // A report with its own release form still names the button; one that signals release by the
    // value 3 does not, so the button is 0.
    mouse.Button = released ? ButtonOf(code) : 0;
  } else {
    mouse.Action = MouseAction::Press;
    mouse.Button = ButtonOf(code);
  }
  return {Kind::Event, mouse, length};
}

DecodedInput DecodeCsi(std::string_view bytes, bool complete) {
  // This form and the next must be recognised before ParseCsi, which would take "M" or "[" as the
  // final byte and leave the rest to be read as typed text.
  if (bytes.size() >= 3 && bytes[2] == 'M') {  // X10 mouse: three raw bytes follow
    if (bytes.size() < 6) return complete ? EscKey() : Wait();
    // Each raw byte carries its value plus 32: the bytes 32, 42, 37 mean code 0, column 10, row 5,
    // a left press.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]) - 32; };
    return MouseReport(at(3), at(4), at(5), false, 6);
  }
  if (bytes.size() >= 3 && bytes[2] == '[') {  // Linux console F1-F5
    if (bytes.size() < 4) return complete ? EscKey() : Wait();
    if (bytes[3] >= 'A' && bytes[3] <= 'E') return FunctionKeyWith(bytes[3] - 'A' + 1, 0, 4);
    return Ignore(4);
  }
  const auto csi = ParseCsi(bytes);
  if (!csi) return EscKey();
  // An unfinished sequence waits for more bytes; once none are expected, its ESC counts as the Esc
  // key and the rest as typed characters.
  if (csi->Length == 0) return complete ? EscKey() : Wait();
  const std::size_t length = csi->Length;
  if (csi->Private == '<') {
    if ((csi->Final != 'M' && csi->Final != 'm') || csi->Params.size() < 3) return Ignore(length);
    return MouseReport(csi->Params[0], csi->Params[1], csi->Params[2], csi->Final == 'm', length);
  }
  // Other private sequences, such as a terminal's replies, are swallowed whole so that their
  // characters do not appear as typing.
  if (csi->Private != 0) return Ignore(length);
  // The second parameter is the modifier bits plus one: in "ESC [ 1 ; 5 C" the 5 leaves 4, Ctrl,
  // and the key is Ctrl-Right. When it is absent, 1 stands in and no modifier is set.
  const int modifiers = Param(*csi, 1, 1) - 1;
  if (csi->Final == '~') {
    if (csi->Params.size() == 1 && csi->Params[0] == kPasteStartNumber) return {Kind::PasteStart, KeyEvent{}, length};
    if (csi->Params.size() == 1 && csi->Params[0] == kPasteEndNumber) return {Kind::PasteEnd, KeyEvent{}, length};
    return TildeKey(Param(*csi, 0, 0), modifiers, length);
  }
  if (csi->Final == 'Z') return Key(kKeyShiftTab, length, true);
  if (csi->Final >= 'a' && csi->Final <= 'd') {  // rxvt: shifted cursor keys
    // The letters "a" to "d" map to "A" to "D", which LetterKey always knows, so value() cannot
    // fail.
    return LetterKey(static_cast<char>(csi->Final - 'a' + 'A'), kShift, length).value();
  }
  if (auto key = LetterKey(csi->Final, modifiers, length)) return *key;
  return Ignore(length);
}

DecodedInput DecodeSs3(std::string_view bytes, bool complete) {
  // "ESC O" begins a longer sequence but is also what Alt-O sends; only the end of the wait tells
  // them apart.
  if (bytes.size() < 3) return complete ? Key(AltKey('O'), 2) : Wait();
  const char final = bytes[2];
  if (final == 'M') return Key(kKeyEnter, 3);
  if (auto key = LetterKey(final, 0, 3)) return *key;
  return Ignore(3);
}

DecodedInput DecodeEscape(std::string_view bytes, bool complete) {
  if (bytes.size() == 1) return complete ? EscKey() : Wait();
  const char next = bytes[1];
  if (next == '[') return DecodeCsi(bytes, complete);
  if (next == 'O') return DecodeSs3(bytes, complete);
  // A zero code means that the byte has no Alt key; then Esc goes out alone and the byte is
  // decoded next.
  if (const KeyCode alt = AltKey(next)) return Key(alt, 2);
  return EscKey();
}

// Expected length of a UTF-8 sequence from its lead byte; 0 for a byte that
// cannot lead one.
std::size_t Utf8Length(unsigned char lead) {
  // C0h and C1h could only begin overlong forms, and lead bytes above F4h would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

DecodedInput DecodeUtf8Char(std::string_view bytes, bool complete) {
  const std::size_t length = Utf8Length(static_cast<unsigned char>(bytes[0]));
  if (length == 0) return {Kind::Refused, KeyEvent{}, 1};
  for (std::size_t i = 1; i < length && i < bytes.size(); ++i) {
    // Drops only the bytes before the one that does not fit, so that one gets decoded itself: C3h
    // 41h gives one refusal and then "A".
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return {Kind::Refused, KeyEvent{}, i};
  }
  if (bytes.size() < length) return complete ? DecodedInput{Kind::Refused, KeyEvent{}, bytes.size()} : Wait();
  const auto decoded = support::DecodeUtf8(bytes.substr(0, length));
  if (!decoded) return {Kind::Refused, KeyEvent{}, length};
  const auto byte = support::UnicodeToCp437(decoded->CodePoint);
  // Takes only characters in the upper half of code page 437: "é", C3h A9h, becomes byte 82h. A
  // result below 80h is refused, since plain ASCII arrives as single bytes.
  if (!byte || *byte < 0x80) return {Kind::Refused, KeyEvent{}, length};
  return Key(CharKey(*byte), length);
}

DecodedInput DecodeControl(unsigned char ch) {
  switch (ch) {
    case 0x00: return Key(0x0300, 1);
    case 0x03: return Key(kKeyCtrlBreak, 1);
    case 0x08: return Key(CtrlKey('H'), 1);
    case 0x09: return Key(kKeyTab, 1);
    case 0x0A: return Key(CtrlKey('J'), 1);
    case 0x0D: return Key(kKeyEnter, 1);
    case 0x1C: return Key(0x2B1C, 1);
    case 0x1D: return Key(0x1B1D, 1);
    case 0x1E: return Key(0x071E, 1);
    case 0x1F: return Key(0x0C1F, 1);
    case 0x7F: return Key(kKeyBackspace, 1);
    // Maps 01h to Ctrl-A through 1Ah to Ctrl-Z, except for the codes listed above. 1Bh never gets
    // here, as DecodeInput takes it first.
    default: return Key(CtrlKey(static_cast<char>('A' + ch - 1)), 1);
  }
}

}  // namespace

// `bytes` must not be empty, since the first byte is read unchecked; the decoding loop ensures
// this.
DecodedInput DecodeInput(std::string_view bytes, bool complete) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first == 0x1B) return DecodeEscape(bytes, complete);
  if (first < 0x20 || first == 0x7F) return DecodeControl(first);
  if (first < 0x80) return Key(CharKey(first), 1);
  return DecodeUtf8Char(bytes, complete);
}

DecodedInput DecodePastedInput(std::string_view bytes, bool complete) {
  const auto pasted = [](DecodedInput item) {
    if (auto* key = std::get_if<KeyEvent>(&item.Decoded)) key->Pasted = true;
    return item;
  };
  // Control bytes in a paste turn into this blank, so pasted text cannot press Enter, Esc or a
  // command key.
  const DecodedInput blank = pasted(Key(CharKey(' '), 1));
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first == 0x1B) {
    if (bytes.starts_with(kPasteEndMark)) return {Kind::PasteEnd, KeyEvent{}, kPasteEndMark.size()};
    // The end mark may arrive in pieces, so a beginning of it waits. If the rest does not come in
    // time, ESC becomes a blank and the bytes after it are text.
    if (kPasteEndMark.starts_with(bytes) && !complete) return Wait();
    return blank;
  }
  if (first == '\r') {
    if (bytes.size() == 1 && !complete) return Wait();  // the LF of CR LF may follow
    // CR LF counts as one line end and gives one blank of length 2; a CR alone gives one of length
    // 1.
    return bytes.size() > 1 && bytes[1] == '\n' ? DecodedInput{blank.What, blank.Decoded, 2} : blank;
  }
  if (first < 0x20 || first == 0x7F) return blank;
  if (first < 0x80) return pasted(Key(CharKey(first), 1));
  return pasted(DecodeUtf8Char(bytes, complete));
}

std::uint64_t EscDelayFrom(const char* value) {
  if (value == nullptr || *value == '\0') return InputDecoder::kDefaultEscDelayMs;
  std::uint64_t delay = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return InputDecoder::kDefaultEscDelayMs;
    delay = delay * 10 + static_cast<std::uint64_t>(*p - '0');
    // The limit is checked at each digit, so the number cannot overflow however long the text is.
    // A value over the limit gives the default, not the limit, while "0" is accepted and ends the
    // wait at once.
    if (delay > InputDecoder::kLongestEscDelayMs) return InputDecoder::kDefaultEscDelayMs;
  }
  return delay;
}

void InputDecoder::Feed(std::string_view bytes, std::uint64_t nowMs) {
  if (bytes.empty()) return;
  // What waited past the delay is complete before the new bytes join it.
  if (!pending_.empty() && nowMs >= lastFeed_ + escDelayMs_) Decode(nowMs);
  pending_.append(bytes);
  // The delay runs from the newest bytes. This must follow the Decode above, which still needs the
  // old time: with a delay of 50, ESC fed at 1000 and "[A" at 1060 give Esc, "[" and "A", not the
  // Up key.
  lastFeed_ = nowMs;
}

InputDecoder::Output InputDecoder::Take(std::uint64_t nowMs) {
  Decode(nowMs);
  Output out = std::move(ready_);
  // The reset is needed because moving from a number only copies it; without it the refusals would
  // be counted again in the next output.
  ready_ = {};
  return out;
}

void InputDecoder::Decode(std::uint64_t nowMs) {
  std::size_t taken = 0;
  const bool timedOut = nowMs >= lastFeed_ + escDelayMs_;
  while (taken < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(taken);
    if (droppingPaste_) {
      const std::size_t dropped = DropPasted(rest);
      if (dropped == 0) break;
      taken += dropped;
      continue;
    }
    // No sequence is this long: a stream that keeps one open is cut.
    const bool complete = timedOut || rest.size() > kLongestSequence;
    const DecodedInput item = inPaste_ ? DecodePastedInput(rest, complete) : DecodeInput(rest, complete);
    if (item.What == Kind::Incomplete) break;
    switch (item.What) {
      case Kind::Event: ready_.Events.push_back(item.Decoded); break;
      case Kind::Refused: ++ready_.Refused; break;
      case Kind::PasteStart: inPaste_ = true; break;
      case Kind::PasteEnd: inPaste_ = false; break;
      default: break;
    }
    taken += item.Length;
  }
  pending_.erase(0, taken);
}

std::size_t InputDecoder::DropPasted(std::string_view rest) {
  if (const std::size_t end = rest.find(kPasteEndMark); end != std::string_view::npos) {
    inPaste_ = false;
    droppingPaste_ = false;
    return end + kPasteEndMark.size();
  }
  // The end mark may have begun in the last bytes: they wait for the rest
  // of it however long it takes (a slow link), or the mark would be lost
  // and all later input dropped with the paste.
  return rest.size() - EndMarkPrefixAtEnd(rest);
}

std::optional<std::uint64_t> InputDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  // A begun end mark of a dropped paste waits for its rest, with no time limit.
  if (droppingPaste_ && EndMarkPrefixAtEnd(pending_) == pending_.size()) return std::nullopt;
  return lastFeed_ + escDelayMs_;
}

// The paste state is kept, so the remainder of a paste in progress is still read as text up to its
// end mark.
void InputDecoder::Clear() {
  pending_.clear();
  ready_ = {};
}

}  // namespace morvak::tui

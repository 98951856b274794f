// Terminal input of arbitrary bytes and timing. Every decoded item takes at
// least one byte and no more than there are, a mouse report always names a
// cell from 1 up, pasted text gives only characters, and nothing stays
// waiting once the Esc delay has passed.
//
// Input: a series of pieces, each a length byte, a delay byte (in
// milliseconds) and that many bytes of terminal input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "input_decoder.h"
#include "testing/fuzz_check.h"

namespace {

using morvak::tui::DecodedInput;
using morvak::tui::InputDecoder;
using morvak::test::Check;

void CheckEvent(const morvak::tui::Event& event) {
  if (const auto* mouse = std::get_if<morvak::tui::MouseEvent>(&event)) {
    Check(mouse->Column >= 1 && mouse->Row >= 1);
  }
}

// Decodes all of `bytes` item by item, as after the Esc delay; as pasted
// text with `pasted`.
void DecodeAll(std::string_view bytes, bool complete, bool pasted = false) {
  while (!bytes.empty()) {
    const DecodedInput item =
        pasted ? morvak::tui::DecodePastedInput(bytes, complete) : morvak::tui::DecodeInput(bytes, complete);
    if (item.What == DecodedInput::Kind::Incomplete) {
      Check(!complete && item.Length == 0);
      return;
    }
    Check(item.Length >= 1 && item.Length <= bytes.size());
    if (item.What == DecodedInput::Kind::Event) {
      CheckEvent(item.Decoded);
      // Pasted text is only ever typed: characters, never keys of commands.
      if (pasted) {
        const auto* key = std::get_if<morvak::tui::KeyEvent>(&item.Decoded);
        Check(key != nullptr && key->Pasted && (key->Code & 0xFF) >= 0x20);
      }
    }
    bytes.remove_prefix(item.Length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  InputDecoder decoder;
  std::uint64_t now = 1000;
  std::size_t at = 0;
  std::string fed;
  while (at + 2 <= input.size()) {
    const std::size_t length = static_cast<unsigned char>(input[at]) % 16;
    now += static_cast<unsigned char>(input[at + 1]);
    const std::string_view piece = input.substr(at + 2, length);
    at += 2 + piece.size();
    decoder.Feed(piece, now);
    fed.append(piece);
    for (const auto& event : decoder.Take(now).Events) {
      CheckEvent(event);
    }
    // What still waits may still become a longer sequence: its deadline is
    // ahead.
    if (decoder.HasPending()) {
      Check(decoder.Deadline() && *decoder.Deadline() > now);
    } else {
      Check(!decoder.Deadline());
    }
  }
  for (const auto& event : decoder.Take(now + decoder.EscDelayMs()).Events) {
    CheckEvent(event);
  }
  Check(!decoder.HasPending() && !decoder.Deadline());

  if (!fed.empty()) {
    DecodeAll(fed, true);
    DecodeAll(fed, false);
    DecodeAll(fed, true, true);
    DecodeAll(fed, false, true);
  }
  return 0;
}

// A tiny program for the end-to-end test of the entry screen: one field on
// the real terminal; Enter ends it and the field's bytes are written, as
// two hex digits each, to the file named by the only argument.
#include <cstdio>
#include <memory>
#include <string>

#include "support/interval_timer.h"
#include "support/text_helpers.h"
#include "terminal_backend.h"
#include "tui/screen/key_codes.h"
#include "tui/views/entry_screen.h"
#include "tui/views/toolkit.h"

namespace {

using namespace morvak;

constexpr tui::Command kConfirm{201};

tui::ColorSet DemoColors() {
  tui::ColorSet colors;
  colors[tui::ColorRole::Text] = {0x0B, 0x0F};
  colors[tui::ColorRole::Header] = {0x0F, 0x70};
  colors[tui::ColorRole::SelectedPrompt] = {0x0E, 0x07};
  colors[tui::ColorRole::SelectedField] = {0x1F, 0x0F};
  return colors;
}

bool WriteHex(const char* path, const std::string& text) {
  std::FILE* out = std::fopen(path, "w");
  if (!out) return false;
  std::string hex;
  for (char ch : text) {
    if (!hex.empty()) hex += ' ';
    hex += support::HexByte(static_cast<std::uint8_t>(ch));
  }
  const bool written = std::fputs((hex + "\n").c_str(), out) >= 0;
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: entry_demo <result file>\n", stderr);
    return 2;
  }
  support::MonotonicTimer timer;
  auto backend = tui::TerminalBackend::Open(timer);
  if (!backend) {
    std::fputs("entry_demo: no terminal\n", stderr);
    return 1;
  }
  tui::Toolkit toolkit(*backend, timer);
  std::string text;
  tui::Command command = tui::Command::None;
  {
    tui::EntryScreen screen(toolkit, tui::Rect{5, 4, 44, 8}, tui::kSingleFrame, DemoColors(),
                            tui::kWinFramed | tui::kWinClear | tui::kWinSaveUnder);
    screen.GetWindow().ActiveFrame().AddText(" Demo ", tui::FramePlace::TopLeft);
    screen.AddField({"Eingabe", 2, 2, 2, 12, 20, tui::Picture::AnyText(30), 1}, tui::TextBinding::To(text));
    screen.Commands().AddCommand(kConfirm, tui::kKeyEnter);
    command = screen.Run();
    screen.Erase();
  }
  backend->Close();
  if (command != kConfirm) return 3;
  return WriteHex(argv[1], text) ? 0 : 1;
}

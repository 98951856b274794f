// A tiny program of the toolkit for the end-to-end test in tmux: console
// text, a decorated window, mouse clicks and keys reported inside it, Esc
// or Ctrl-C to end. Without a terminal it reports the window's error,
// waits for one key as a fatal message does, and ends with exit code 2.

#include <string>

#include "support/cp437.h"
#include "support/interval_timer.h"
#include "support/text_helpers.h"
#include "tui/platform/open_backend.h"
#include "tui/views/key_sets.h"
#include "tui/views/toolkit.h"
#include "tui/views/window.h"

namespace {

using namespace morvak;
using namespace morvak::tui;

ColorSet DemoColors() {
  ColorSet colors;
  colors[ColorRole::Text] = {0x70, 0x70};
  colors[ColorRole::Frame] = {0x7F, 0x70};
  colors[ColorRole::Header] = {0x1E, 0x70};
  colors[ColorRole::Shadow] = {0x08, 0x00};
  colors[ColorRole::HotSpot] = {0x71, 0x0F};
  return colors;
}

void Decorate(Window& window) {
  Frame& frame = window.ActiveFrame();
  frame.AddText(" Demo ", FramePlace::TopCentre);
  frame.AddTextAt("[", FrameCorner::TopLeft, 2, ColorRole::Frame);
  frame.AddTextAt("■"_cp437, FrameCorner::TopLeft, 3, ColorRole::HotSpot);
  frame.AddTextAt("]", FrameCorner::TopLeft, 4, ColorRole::Frame);
  frame.AddHotSpot(HitCode::CloseBox, FrameCorner::TopLeft, 2, 3);
  frame.AddTextAt("═╛"_cp437, FrameCorner::BottomRight, -1, ColorRole::HotSpot);
  frame.SetShadow(true);
}

int Run() {
  support::MonotonicTimer timer;
  const auto backend = OpenBackend(timer);
  Toolkit toolkit(*backend, timer);
  toolkit.WriteConsoleLine("tui demo: console text für später"_cp437);

  toolkit.GetScreen().Fill(0xB0, 0x07);
  Window window(toolkit, {21, 8, 60, 14}, kBoxFrame, DemoColors(), kWinFramed | kWinClear | kWinSaveUnder);
  Decorate(window);
  if (!window.Open()) {
    toolkit.GetScreen().Fill(' ', kNormalAttr);
    toolkit.Console().GoTo(1, 1);
    toolkit.WriteConsoleLine("window error " + support::LongToStr(window.LastError()));
    toolkit.WriteConsole("Beliebige Taste drücken..."_cp437);
    toolkit.WaitForKey();
    toolkit.WriteConsoleLine("");
    return 2;
  }
  // The window draws its texts itself, so that a resize shows them again.
  std::string report;
  window.SetContentDrawer([&report](Window& shown) {
    shown.FillInner(' ', shown.Attr(ColorRole::Text));
    shown.WriteText(2, 1, "Klick oder Taste; Esc Ende"_cp437, shown.Attr(ColorRole::Text));
    shown.WriteText(2, 3, report, shown.Attr(ColorRole::Text));
  });
  window.Redraw();
  toolkit.GetMouse().SetCursor({0x04, 0x4F});
  toolkit.GetMouse().Show();

  CommandProcessor commands = MakeDialogCommands();
  commands.EnableMouse(true);
  for (;;) {
    const ReadCommand read = commands.GetCommand(toolkit);
    if (read.Command == Command::Cancel) break;
    if (read.Command == Command::MouseClick) {
      const Mouse& mouse = toolkit.GetMouse();
      report = "clicked " + support::LongToStr(mouse.Column()) + "," + support::LongToStr(mouse.Row()) +
               " hit " + support::LongToStr(static_cast<int>(window.HitTest(mouse.Column(), mouse.Row())));
    } else {
      report = "command " + support::LongToStr(NumberOf(read.Command)) + " key " +
               support::HexWord(read.Key.Code);
    }
    window.Redraw();
  }
  window.Erase();
  toolkit.GetScreen().Fill(' ', kNormalAttr);
  toolkit.Flush();
  return 0;
}

}  // namespace

int main() { return Run(); }

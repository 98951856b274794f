// Bytes the terminal backend sends for one typed character in a field (a
// plain one, and one that scrolls sideways), and for drawing a full entry
// screen, on a pseudo-terminal of 80x25 with TERM=xterm-256color. The
// figures are the "bytes" counters; the time is curses' and the pty's.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "support/cp437.h"
#include "support/interval_timer.h"
#include "terminal_backend.h"
#include "tui/views/toolkit.h"
#include "tui/views/window.h"

namespace {

using namespace morvak;
using namespace morvak::tui;

// A pseudo-terminal whose output nobody reads but this benchmark.
class PseudoTerminal {
 public:
  // If openpty fails, both descriptors stay -1 and the destructor closes nothing.
  PseudoTerminal() {
    winsize size{};
    size.ws_row = kScreenRows;
    size.ws_col = kScreenWidth;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~PseudoTerminal() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int Slave() const { return slave_; }
  // Empties what the terminal has sent. The master side is non-blocking, so read() returns -1 once
  // nothing is left instead of waiting. Writer and reader are the same thread here: without a
  // drain after each flush the pty's buffer would fill up and the next write would block.
  void Drain() {
    char bytes[65536];
    while (::read(master_, bytes, sizeof bytes) > 0) {
    }
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

struct Session {
  // The environment is set before the backend is opened, because curses picks its terminal
  // description by TERM. If opening fails, toolkit stays null, and the benchmarks test for that.
  Session() {
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    backend = TerminalBackend::Open(timer, pty.Slave(), pty.Slave());
    if (backend) toolkit = std::make_unique<Toolkit>(*backend, timer);
  }
  // Goes against the order of construction: the toolkit works on the backend and must go first,
  // then the backend is closed, and the last drain takes what closing sent.
  ~Session() {
    toolkit.reset();
    if (backend) backend->Close();
    pty.Drain();
  }

  // Declared first, so it is made before the backend opens its slave side and is destroyed after
  // all the others.
  PseudoTerminal pty;
  support::MonotonicTimer timer;
  std::unique_ptr<TerminalBackend> backend;
  std::unique_ptr<Toolkit> toolkit;
};

ColorSet EntryColors() {
  ColorSet colors;
  colors[ColorRole::Text] = {0x0B, 0x0F};
  colors[ColorRole::Frame] = {0x07, 0x07};
  colors[ColorRole::Header] = {0x0F, 0x70};
  return colors;
}

// An entry screen as the operator sees it: light shade around a framed
// window with ten prompts and their fields.
void DrawEntryScreen(Toolkit& toolkit, Window& window) {
  toolkit.GetScreen().Fill(0xB0, 0x07);
  window.ActiveFrame().AddText(" MORVAK v1.0 ", FramePlace::TopLeft);
  window.ActiveFrame().AddText(" <ENTER> Eingaben ok, TIC-File erstellen  <ESC> Abbruch ", FramePlace::BottomCentre);
  window.Open();
  const char* prompts[] = {"Name der zu verschickenden Datei", "Ersatz für Datei (optional)",
                           "Beschreibung der Datei", "Empfänger", "Adresse", "FileArea", "Absender",
                           "Adresse", "TIC-Passwort", "Outbound"};
  const int rows[] = {2, 4, 6, 9, 10, 11, 13, 14, 15, 16};
  for (int i = 0; i < 10; ++i) {
    // Converted so that an umlaut takes one byte and one cell; a prompt that cannot be converted
    // is drawn empty.
    const auto prompt = support::Utf8ToCp437(prompts[i]).value_or("");
    window.WriteText(3, rows[i], prompt, 0x03);
    // The first three fields lie below their prompts, 67 cells wide from column 3; the others
    // stand beside them, 30 wide from column 16. For i = 1 the prompt is in row 4 and the field in
    // row 5; for i = 4 both are in row 10.
    const int column = i < 3 ? 3 : 16;
    const int row = i < 3 ? rows[i] + 1 : rows[i];
    // The blanks colour the whole field before the text goes over its start. The path is 30
    // characters long, so it fills the short fields exactly.
    window.WriteText(column, row, std::string(i < 3 ? 67 : 30, ' '), 0x1B);
    window.WriteText(column, row, "/home/point/files/NODELIST.Z12", 0x1B);
  }
}

void BM_TypedCharacterInField(benchmark::State& state) {
  Session session;
  if (!session.toolkit) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  Toolkit& toolkit = *session.toolkit;
  Window window(toolkit, {5, 4, 75, 20}, kSingleFrame, EntryColors(), kWinFramed | kWinClear | kWinSaveUnder);
  DrawEntryScreen(toolkit, window);
  // The full screen is sent and drained before the byte count is taken, so that only the
  // keystrokes are counted.
  toolkit.Flush();
  session.pty.Drain();
  const bool scrolling = state.range(0) != 0;
  const int fieldColumn = window.ScreenColumn(3);
  // Row 3 is the field of the first prompt, which itself stands in row 2.
  const int fieldRow = window.ScreenRow(3);
  // Long enough for every slice taken below: the last start is 99, and 99 + 67 = 166. Neighbouring
  // letters differ, so a shift by one changes every visible cell.
  std::string text(200, ' ');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  int typed = 0;
  const std::uint64_t before = session.backend->BytesWritten();
  for (auto _ : state) {
    ++typed;
    if (scrolling) {
      // The field is full: every keystroke moves its 67 visible cells.
      toolkit.GetScreen().WriteText(fieldColumn, fieldRow, std::string_view(text).substr(typed % 100, 67), 0x1F);
      toolkit.SetCursor({fieldColumn + 66, fieldRow, CursorShape::Underline});
    } else {
      // Moves through cells 0 to 59 and starts again. On its return after 60 keystrokes the letter
      // is 60 % 26 = 8 places further on, so each write really changes its cell and causes output.
      const int offset = typed % 60;
      toolkit.GetScreen().Put(fieldColumn + offset, fieldRow, {static_cast<std::uint8_t>('a' + typed % 26), 0x1F});
      toolkit.SetCursor({fieldColumn + offset + 1, fieldRow, CursorShape::Underline});
    }
    toolkit.Flush();
    session.pty.Drain();
  }
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(session.backend->BytesWritten() - before) / typed);
}
BENCHMARK(BM_TypedCharacterInField)->Arg(0)->Arg(1)->ArgName("scrolling");

void BM_FullEntryScreenRedraw(benchmark::State& state) {
  Session session;
  if (!session.toolkit) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  Toolkit& toolkit = *session.toolkit;
  std::uint64_t drawn = 0;
  std::uint64_t redraws = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Blanks the screen outside both the time and the count. Otherwise the next drawing would find
    // most cells as they should be, and only the differences would be sent.
    toolkit.GetScreen().Fill(' ', kNormalAttr);
    toolkit.Flush();
    session.pty.Drain();
    state.ResumeTiming();
    const std::uint64_t before = session.backend->BytesWritten();
    // Made anew in every iteration, so its opening is part of each redraw counted.
    Window window(toolkit, {5, 4, 75, 20}, kSingleFrame, EntryColors(), kWinFramed | kWinClear);
    DrawEntryScreen(toolkit, window);
    toolkit.Flush();
    // Taken right after the flush; the blanking at the start of the next iteration falls outside
    // the two readings.
    drawn += session.backend->BytesWritten() - before;
    ++redraws;
    session.pty.Drain();
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(drawn) / static_cast<double>(redraws));
}
BENCHMARK(BM_FullEntryScreenRedraw);

}  // namespace

BENCHMARK_MAIN();

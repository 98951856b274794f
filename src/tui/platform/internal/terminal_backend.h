#pragma once

#include <array>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "support/interval_timer.h"
#include "attribute_filter.h"
#include "input_decoder.h"
#include "tui/screen/backend.h"

typedef struct screen SCREEN;

namespace morvak::tui {

// How a terminal shows one DOS attribute. Colors are ANSI color numbers
// (0-7, and 8-15 for the bright ones on a 16-color terminal).
struct TerminalStyle {
  int Foreground = 7;
  int Background = 0;
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
  bool Underline = false;
  bool Invisible = false;  // shown as a blank

  friend bool operator==(const TerminalStyle&, const TerminalStyle&) = default;
};

// The ANSI number of a DOS color 0-15: DOS counts blue, green, cyan, red,
// ANSI red, green, yellow, blue, so red and blue (and cyan and brown)
// trade places; brightness stays bit 3.
int AnsiColorOf(int dosColor);

// The style of a DOS attribute on a terminal with `colors` colors: 16
// (bright colors of their own), 8 (a bright foreground becomes bold, a
// bright background its dark form) or fewer, where the attribute is read as
// a monochrome one: light background reverse, bright foreground bold,
// foreground 1 underlined, black on black invisible. Bit 7 is blink.
TerminalStyle StyleOf(std::uint8_t attr, int colors);

// The backend on a real terminal, through ncursesw: raw mode, every cell's
// code page 437 byte as its Unicode glyph, DOS colors mapped to the
// terminal's, monochrome attributes on a terminal without colors, xterm
// mouse reporting (any motion, SGR form), bracketed paste, only changed
// cells written, the terminal bell. Keys and mouse reports are decoded by
// InputDecoder from the raw bytes (Esc alone after ESCDELAY milliseconds,
// by default 100). Ctrl-C comes as Ctrl-Break; the terminal's suspend key
// (Ctrl-Z) stops the process as SIGTSTP does.
// Curses writes into a pipe and each Present reaches the terminal in one
// write, so a full redraw never shows half-drawn. Steps of an animation
// are shown at most once per kStepFrameMs of their time.
// The terminal is restored when the backend is destroyed, at exit() and on
// SIGTERM, SIGHUP, SIGINT and SIGQUIT, and given back while the process is
// stopped (see terminal_signals.h); after a stop the whole screen is drawn
// again. Console text written during the run is written again to the
// normal screen after the restore, below what the shell showed before, so
// it stays readable; input still waiting then is discarded, a paste
// cut off by the end of the run included. One backend at a time owns the
// terminal.
class TerminalBackend final : public Backend {
 public:
  // Animation steps closer together than this are not all sent: 50 screens
  // a second look smooth, and a box's few hundred cells then cost the
  // terminal a few of its outlines rather than all of them.
  static constexpr unsigned kStepFrameMs = 20;

  // The terminal on standard input and output; none when they are not a
  // terminal or not a usable one (TERM unset, "dumb", unknown to terminfo,
  // or without cursor addressing).
  static std::unique_ptr<TerminalBackend> Open(support::IntervalTimer& timer);
  // The terminal on the given descriptors (a pseudo-terminal, say).
  static std::unique_ptr<TerminalBackend> Open(support::IntervalTimer& timer, int inFd, int outFd);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Gives the terminal back (also done by the destructor); idempotent.
  void Close();

  int Columns() const override { return columns_; }
  int Rows() const override { return rows_; }
  bool HasColors() const override { return colors_ > 0; }
  bool HasMouse() const override { return mouse_; }
  void Present(std::span<const ScreenRow> rows, const CursorState& cursor) override;
  void PresentStep(std::span<const ScreenRow> rows, const CursorState& cursor, unsigned stepMs) override;
  std::optional<Event> ReadEvent(int timeoutMs) override;
  void DiscardInput() override;
  bool IsInputEnded() const override { return inputEnded_; }
  void Bell() override;
  void DropRestOfPaste() override;
  void EchoConsoleText(std::string_view text) override { transcript_.append(text); }

  // Bytes sent to the terminal so far (for measuring what a change costs).
  std::uint64_t BytesWritten() const { return bytesWritten_; }

 private:
  struct Channels {
    int In;             // the terminal's input
    int Out;            // the terminal's output
    int RelayIn;        // read end of the pipe curses writes into
    FILE* CursesOut;    // write end, as curses' output stream
    FILE* CursesIn;     // curses' input stream (never read: keys come raw)
  };

  TerminalBackend(support::IntervalTimer& timer, SCREEN* screen, const Channels& channels);
  // Sends what curses wrote to the terminal in one write, less the
  // attribute changes that change nothing (all held ones written when
  // `flushAttributes`); drops it while the terminal is given back.
  void Relay(bool flushAttributes = false);
  void Setup();
  // After a stop: draws the whole screen again, and notes a size changed meanwhile.
  void Repaint();
  // Reads the rest of a paste at once and drops it, as long as it keeps
  // coming; what follows it is decoded into the event queue when
  // `keepWhatFollows`.
  void ReadRestOfPaste(bool keepWhatFollows);
  void DrawCell(int column, int row, const Cell& cell);
  short PairOf(int foreground, int background);
  void ReadSize();
  // The terminal's string that makes the whole screen scroll again.
  std::string FullScreenRegion() const;
  // What a signal handler writes to give the terminal back, and to take it
  // again after a stop.
  void UpdateResetBytes();
  std::string EnterBytes() const;
  bool ReadInput(int timeoutMs);
  // One read of the terminal's input into the decoder; notes its end.
  void ReadKeys();
  // Moves what the decoder has finished into the event queue.
  void TakeDecoded();
  std::uint64_t NowMs();

  support::IntervalTimer& timer_;
  SCREEN* screen_;
  Channels channels_;
  std::uint64_t bytesWritten_ = 0;
  bool open_ = true;
  int columns_ = 0;
  int rows_ = 0;
  int colors_ = 0;
  bool mouse_ = false;
  std::string pasteOn_;   // turns bracketed paste on; empty when the terminal has none
  std::string pasteOff_;
  bool alternateScreen_ = false;
  AttributeFilter attributes_;
  std::vector<ScreenRow> shown_;
  bool shownValid_ = false;
  CursorState cursor_{0, 0, CursorShape::Hidden};
  unsigned stepTime_ = 0;  // animation time since the last screen sent
  std::array<short, 256> pairs_{};
  InputDecoder decoder_;
  std::deque<Event> events_;
  bool inputEnded_ = false;
  std::string transcript_;
  std::uint32_t lastCount_ = 0;
  std::uint64_t elapsedMs_ = 0;
  std::uint64_t countRemainder_ = 0;
};

}  // namespace morvak::tui

#pragma once

#include <array>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "support/interval_timer.h"
#include "tui/platform/input_decoder.h"
#include "tui/screen/backend.h"

typedef struct screen SCREEN;

namespace morvak::tui {

// The backend on a real terminal, through ncursesw: raw mode, every cell's
// code page 437 byte as its Unicode glyph, DOS colours mapped to the
// terminal's, monochrome attributes on a terminal without colours, xterm
// mouse reporting (any motion, SGR form), only changed cells written, the
// terminal bell. Keys and mouse reports are decoded by InputDecoder from
// the raw bytes (Esc alone after 25 ms). Ctrl-C comes as Ctrl-Break.
// Curses writes into a pipe and each Present reaches the terminal in one
// write, so a full redraw never shows half-drawn.
// The terminal is restored when the backend is destroyed, at exit() and on
// SIGTERM, SIGHUP, SIGINT and SIGQUIT; console text written during the run
// is written again to the normal screen after the restore, so it stays
// readable. One backend at a time owns the terminal.
class TerminalBackend final : public Backend {
 public:
  // The terminal on standard input and output; none when they are not a
  // terminal or curses cannot drive it.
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
  std::optional<Event> ReadEvent(int timeoutMs) override;
  void DiscardInput() override;
  bool IsInputEnded() const override { return inputEnded_; }
  void Bell() override;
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
  // Sends what curses wrote to the terminal in one write.
  void Relay();
  void Setup();
  void DrawCell(int column, int row, const Cell& cell);
  short PairOf(int foreground, int background);
  void ReadSize();
  // The terminal's string that makes the whole screen scroll again.
  std::string FullScreenRegion() const;
  // What a signal handler writes to give the terminal back.
  void UpdateResetBytes();
  bool ReadInput(int timeoutMs);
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
  std::vector<ScreenRow> shown_;
  bool shownValid_ = false;
  CursorState cursor_{0, 0, CursorShape::Hidden};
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

#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace morvak::test {

// One cell of a captured screen: its glyph (UTF-8) and its DOS attribute
// (background high nibble, foreground low nibble) read back from the
// terminal's colors.
struct ScreenCell {
  std::string Glyph;
  std::uint8_t Attr = 0x07;
};

// The cells of one row of `capture-pane -e` output, `columns` of them; the
// second form starts in the colors fg and bg (DOS color numbers) and
// leaves there the colors the row ends in.
std::vector<ScreenCell> ParseStyledRow(std::string_view line, int columns = 80);
std::vector<ScreenCell> ParseStyledRow(std::string_view line, int columns, int& fg, int& bg);

// A program running in a private tmux server (80x25 unless told), for tests
// that drive it as an operator would. Each session has its own socket; the
// server is killed when the session goes, whatever state the program is in.
class TmuxSession {
 public:
  // Starts `command` (run by sh in `directory`, LANG=C.UTF-8). Its exit
  // code is written to a file in `directory` when it ends; the pane stays
  // so that its last screen can still be read.
  TmuxSession(const std::filesystem::path& directory, const std::string& command, int columns = 80,
              int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Whether tmux took the session and started the command.
  bool Started() const { return started_; }

  // Keys in tmux's send-keys names ("Enter", "Escape", "Tab", "C-c"),
  // literal text with Literal(), or raw bytes (mouse reports) with Bytes().
  // Each is false when tmux refused it.
  bool Keys(const std::vector<std::string>& keys);
  bool Literal(std::string_view text);
  bool Bytes(std::string_view bytes);
  // Two pieces of raw bytes, the second `gap` after the first (tmux waits
  // in between, so both leave in separate writes).
  bool BytesApart(std::string_view first, std::string_view second, std::chrono::milliseconds gap);
  // Pastes `text` as the terminal would (tmux's paste-buffer: line ends as
  // CR, inside the bracketed-paste marks when the program asked for them),
  // right after the `keysBefore` in the same tmux command.
  bool Paste(std::string_view text, const std::vector<std::string>& keysBefore = {});
  // From now on, every byte the program writes to the terminal is also
  // written to `file` (tmux's pipe-pane); false when tmux refused it.
  bool CopyOutputTo(const std::filesystem::path& file);
  // A tmux format of the pane ("#{alternate_on} #{mouse_any_flag}").
  std::string Format(std::string_view format) const;

  // The terminal takes a new size (the program gets SIGWINCH).
  bool Resize(int columns, int rows);
  int Columns() const { return columns_; }
  int RowCount() const { return rows_; }
  // The process id of the command sh started; 0 when there is none.
  int ProgramPid() const;

  // The screen as UTF-8 text, one line a row; with escapes for the attributes.
  std::string Screen() const;
  std::string ScreenWithAttributes() const;
  std::vector<std::string> Rows() const;
  // The rows of cells with their attributes.
  std::vector<std::vector<ScreenCell>> Cells() const;
  // The text of a row from `column` (1-based) on, `length` cells long.
  std::string TextAt(int row, int column, int length) const;
  // The text cursor, 1-based, once it is shown (polled, bounded); 0, 0
  // when it stays hidden.
  std::pair<int, int> Cursor();

  // Polls the screen (bounded) until it holds `text`; false on timeout.
  bool WaitFor(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Polls until the screen no longer holds `text`.
  bool WaitGone(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Polls (bounded) for the program's end; its exit code, or none.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  std::string Tmux(const std::string& arguments) const;
  bool TmuxSucceeds(const std::string& arguments) const;

  std::string socket_;
  std::filesystem::path directory_;
  std::filesystem::path exitFile_;
  int columns_;
  int rows_;
  bool started_ = false;
};

// Whether the pane shows the corners of a box frame from (x1, y1) to
// (x2, y2), 1-based; WaitForFrame polls (bounded) until it does.
bool FrameAt(const TmuxSession& tmux, int x1, int y1, int x2, int y2);
bool WaitForFrame(const TmuxSession& tmux, int x1, int y1, int x2, int y2);

// Quotes a text for sh.
std::string ShellQuote(std::string_view text);

// Whether a tmux program can be run here.
bool TmuxInstalled();

// Polls `done` every 50 ms until it holds or `timeout` has passed; whether
// it held.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace morvak::test

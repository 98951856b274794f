#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "tui/screen/backend.h"

namespace morvak::tui {

// A backend without a terminal, for tests: it keeps the last presented
// screen in memory and plays a scripted queue of events. Once the queue is
// empty, a waiting read is answered with Esc, so that every modal loop ends.
// A scripted resize gives the backend its size when it is read, as a
// terminal's size has changed by the time its resize is reported.
class HeadlessBackend final : public Backend {
 public:
  struct Options {
    int Columns = kScreenWidth;
    int Rows = kScreenRows;
    bool Colors = true;
    bool Mouse = true;
  };

  HeadlessBackend() : HeadlessBackend(Options{}) {}
  explicit HeadlessBackend(const Options& options);

  void Script(std::initializer_list<Event> events);
  void Push(const Event& event) { script_.push_back(event); }
  // Types every byte of a code page 437 text as a key.
  void Type(std::string_view text);
  bool IsScriptDone() const { return script_.empty(); }
  // The terminal's size from now on (without a resize event).
  void SetSize(int columns, int rows);
  std::size_t PendingEvents() const { return script_.size(); }

  // The last presented screen (before the first, the terminal's size in
  // blanks). Text: each row's bytes as UTF-8 glyphs, trailing blanks cut,
  // rows ended by '\n'. Attributes: two hex digits per cell, rows ended by
  // '\n'. Pre for At: the cell lies on the last presented screen.
  std::string Text() const;
  std::string Attributes() const;
  Cell At(int column, int row) const { return rows_[row - 1][column - 1]; }
  int PresentedColumns() const { return rows_.empty() ? 0 : static_cast<int>(rows_.front().size()); }
  int PresentedRows() const { return static_cast<int>(rows_.size()); }
  const CursorState& Cursor() const { return cursor_; }
  int PresentCount() const { return presents_; }
  int BellCount() const { return bells_; }
  const std::string& ConsoleTranscript() const { return console_; }

  int Columns() const override { return options_.Columns; }
  int Rows() const override { return options_.Rows; }
  bool HasColors() const override { return options_.Colors; }
  bool HasMouse() const override { return options_.Mouse; }
  void Present(std::span<const ScreenRow> rows, const CursorState& cursor) override;
  std::optional<Event> ReadEvent(int timeoutMs) override;
  void DiscardInput() override { script_.clear(); }
  bool IsInputEnded() const override { return script_.empty(); }
  void Bell() override { ++bells_; }
  void EchoConsoleText(std::string_view text) override { console_.append(text); }

 private:
  Options options_;
  std::deque<Event> script_;
  std::vector<ScreenRow> rows_;
  CursorState cursor_;
  int presents_ = 0;
  int bells_ = 0;
  std::string console_;
};

}  // namespace morvak::tui

#pragma once

#include <algorithm>
#include <cstddef>
#include <array>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tui/screen/backend.h"
#include "tui/screen/key_codes.h"

namespace morvak::test {

// The screen as the operator saw it while the program waited for input.
struct Snapshot {
  std::string Text;        // rows of UTF-8 glyphs, '\n' after each
  std::string Attributes;  // two hex digits per cell, '\n' after each row
};

// The backend of the tests: no terminal, the last presented screen kept in
// memory, input from a scripted queue of events and actions. An action runs
// when the program reads past it (to change files between two keys, say).
// Once the script is played out, input comes from a source when one is
// given (a monkey), otherwise a waiting read is answered with Esc, so that
// every modal loop ends.
class ScriptedBackend final : public tui::Backend {
 public:
  using Action = std::function<void()>;

  struct Options {
    int Columns = tui::kScreenWidth;
    int Rows = tui::kScreenRows;
    bool Colors = true;
    bool Mouse = true;
    // Whether a read that does not wait gets scripted events too. Without,
    // events come only when the program waits for one, as an operator acts
    // on what the screen shows: nothing is waiting ahead, so discarding
    // queued input never drops a later step of the script.
    bool TypeAhead = true;
    // Keeps every different screen presented, as text.
    bool KeepScreens = false;
    // Keeps a snapshot of the screen each time the program waits for input.
    bool SnapshotWaits = false;
  };

  // Events made on demand once the script is played out.
  class Source {
   public:
    virtual ~Source() = default;
    // The next event for a read that waits `timeoutMs` milliseconds (a
    // negative value: until one comes); none when nothing comes.
    virtual std::optional<tui::Event> Next(int timeoutMs) = 0;
    virtual bool IsEnded() const = 0;
  };

  ScriptedBackend() : ScriptedBackend(Options{}) {}
  explicit ScriptedBackend(const Options& options)
      : options_(options),
        rows_(static_cast<std::size_t>(std::max(options.Rows, 0)),
              tui::ScreenRow(static_cast<std::size_t>(std::max(options.Columns, 0)))) {}

  void Script(std::initializer_list<tui::Event> events);
  void Push(const tui::Event& event) { script_.emplace_back(event); }
  ScriptedBackend& Key(tui::KeyCode code) {
    Push(tui::KeyEvent{code});
    return *this;
  }
  // Types every byte of a code page 437 text as a key.
  ScriptedBackend& Type(std::string_view text);
  // The terminal takes a new size, reported when the program reads this far.
  ScriptedBackend& Resize(int columns, int rows) {
    script_.emplace_back(tui::Event{tui::ResizeEvent{columns, rows}});
    return *this;
  }
  // The terminal's size from now on, before any resize is reported.
  void SetSize(int columns, int rows) {
    options_.Columns = columns;
    options_.Rows = rows;
  }
  // A report of the pointer from the terminal.
  ScriptedBackend& Mouse(const tui::MouseEvent& mouse) {
    script_.emplace_back(tui::Event{mouse});
    return *this;
  }
  ScriptedBackend& Do(Action action) {
    script_.emplace_back(std::move(action));
    return *this;
  }
  bool IsScriptDone() const { return script_.empty(); }
  std::size_t PendingEvents() const { return script_.size(); }

  // Reads go on from `source` once the script is played out.
  void FeedFrom(Source& source) { source_ = &source; }
  // Runs `action` right before event number `event` (from 1) is given: the
  // world changing while the operator works.
  void DoBefore(int event, Action action) {
    actionAt_ = event;
    atAction_ = std::move(action);
  }

  // The last presented screen (before the first, the terminal's size in
  // blanks). A scripted resize gives the backend its size when it is read,
  // as a terminal's size has changed by the time its resize is reported.
  // Text: each row's bytes as UTF-8 glyphs,
  // trailing blanks cut, rows ended by '\n'. Attributes: two hex digits per
  // cell, rows ended by '\n'.
  std::string Text() const;
  std::string Attributes() const;
  // Pre for At: the cell lies on the last presented screen.
  tui::Cell At(int column, int row) const { return rows_[row - 1][column - 1]; }
  int PresentedColumns() const { return rows_.empty() ? 0 : static_cast<int>(rows_.front().size()); }
  int PresentedRows() const { return static_cast<int>(rows_.size()); }
  const tui::CursorState& Cursor() const { return cursor_; }
  int PresentCount() const { return presents_; }
  int BellCount() const { return bells_; }
  const std::string& ConsoleTranscript() const { return console_; }

  // Every different screen shown so far (with KeepScreens).
  const std::vector<std::string>& Screens() const { return screens_; }
  // Whether any screen shown held `text` (UTF-8).
  bool EverShown(std::string_view text) const;
  // Each time one of `texts` comes onto the screen (it was not on the
  // screen shown before), in order.
  std::vector<std::string> Appearances(const std::vector<std::string>& texts) const;
  // The screen at each wait for input (with SnapshotWaits).
  const std::vector<Snapshot>& Snapshots() const { return snapshots_; }

  int Columns() const override { return options_.Columns; }
  int Rows() const override { return options_.Rows; }
  bool HasColors() const override { return options_.Colors; }
  bool HasMouse() const override { return options_.Mouse; }
  void Present(std::span<const tui::ScreenRow> rows, const tui::CursorState& cursor) override;
  std::optional<tui::Event> ReadEvent(int timeoutMs) override;
  void DiscardInput() override;
  // Drops the pasted keys that come next.
  void DropRestOfPaste() override;
  bool IsInputEnded() const override { return script_.empty() && (source_ == nullptr || source_->IsEnded()); }
  void Bell() override { ++bells_; }
  void EchoConsoleText(std::string_view text) override { console_.append(text); }

 private:
  // Counts the event and runs what is to happen right before it.
  tui::Event Give(const tui::Event& event);

  Options options_;
  std::deque<std::variant<tui::Event, Action>> script_;
  Source* source_ = nullptr;
  int given_ = 0;
  int actionAt_ = 0;
  Action atAction_;
  std::vector<tui::ScreenRow> rows_;
  tui::CursorState cursor_;
  int presents_ = 0;
  int bells_ = 0;
  std::string console_;
  std::vector<std::string> screens_;
  std::vector<Snapshot> snapshots_;
};

}  // namespace morvak::test

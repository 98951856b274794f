#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "dialogs/frame_click.h"
#include "support/interval_timer.h"
#include "tui/platform/headless_backend.h"
#include "tui/views/toolkit.h"

namespace morvak::dialogs::testing {

// The screen as the operator saw it while a box waited for input.
struct Snapshot {
  std::string Text;        // rows of UTF-8 glyphs, '\n' after each
  std::string Attributes;  // two hex digits per cell, '\n' after each row
};

// A headless backend that keeps a snapshot of the screen each time the
// toolkit waits for an event, so a test can look at a box while it runs.
// Its events arrive only when the toolkit waits for one, as an operator
// acts on what the screen shows: nothing is waiting ahead, so discarding
// the queued mouse events never drops a later step of the script.
class RecordingBackend final : public tui::Backend {
 public:
  explicit RecordingBackend(tui::HeadlessBackend::Options options = {}) : inner_(options) {}

  tui::HeadlessBackend& Inner() { return inner_; }
  const std::vector<Snapshot>& Snapshots() const { return snapshots_; }

  int Columns() const override { return inner_.Columns(); }
  int Rows() const override { return inner_.Rows(); }
  bool HasColors() const override { return inner_.HasColors(); }
  bool HasMouse() const override { return inner_.HasMouse(); }
  void Present(std::span<const tui::ScreenRow> rows, const tui::CursorState& cursor) override {
    inner_.Present(rows, cursor);
  }
  std::optional<tui::Event> ReadEvent(int timeoutMs) override {
    if (timeoutMs >= 0) return std::nullopt;
    snapshots_.push_back({inner_.Text(), inner_.Attributes()});
    return inner_.ReadEvent(timeoutMs);
  }
  void DiscardInput() override { inner_.DiscardInput(); }
  bool IsInputEnded() const override { return inner_.IsInputEnded(); }
  void Bell() override { inner_.Bell(); }
  void EchoConsoleText(std::string_view text) override { inner_.EchoConsoleText(text); }

 private:
  tui::HeadlessBackend inner_;
  std::vector<Snapshot> snapshots_;
};

// Rows y1..y2, columns x1..x2 of a snapshot's text, each row padded with
// blanks and ended by '\n'.
std::string Region(const std::string& screenText, int x1, int y1, int x2, int y2);
// The attribute of one cell of a snapshot.
std::uint8_t AttrAt(const Snapshot& snapshot, int column, int row);
// The glyph of one cell of a snapshot, as UTF-8.
std::string GlyphAt(const Snapshot& snapshot, int column, int row);

tui::MouseEvent Press(int column, int row);
tui::MouseEvent Release(int column, int row);
tui::MouseEvent MoveTo(int column, int row);
tui::KeyEvent Key(tui::KeyCode code, bool shift = false);

// A toolkit on a recording headless backend with a manual interval timer and
// no animation delay; the screen starts filled with '.' so that what a box
// puts back is visible.
class BoxTest : public ::testing::Test {
 protected:
  BoxTest() {
    toolkit.SetDelay({});
    toolkit.GetScreen().Fill('.', 0x07);
    LastClickTime = 0;
  }

  void Script(std::initializer_list<tui::Event> events) { backend.Inner().Script(events); }
  const std::vector<Snapshot>& Shots() const { return backend.Snapshots(); }
  // The screen after everything ran.
  std::string FinalText() const;

  RecordingBackend backend;
  support::ManualTimer timer{1000};
  tui::Toolkit toolkit{backend, timer};
};

}  // namespace morvak::dialogs::testing

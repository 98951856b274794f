#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "testing/scripted_backend.h"
#include "dialogs/frame_click.h"
#include "support/interval_timer.h"
#include "tui/views/toolkit.h"

namespace morvak::dialogs::testing {

using test::Snapshot;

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

// A toolkit on a recording scripted backend with a manual interval timer and
// no animation delay; the screen starts filled with '.' so that what a box
// puts back is visible.
class BoxTest : public ::testing::Test {
 protected:
  BoxTest() {
    toolkit.SetDelay({});
    toolkit.GetScreen().Fill('.', 0x07);
    LastClickTime = 0;
  }

  void Script(std::initializer_list<tui::Event> events) { backend.Script(events); }
  const std::vector<Snapshot>& Shots() const { return backend.Snapshots(); }
  // The screen after everything ran.
  std::string FinalText() const;

  // Events come only when the box waits for one, as an operator acts on
  // what the screen shows, and each wait keeps a snapshot of the screen.
  test::ScriptedBackend backend{{.TypeAhead = false, .SnapshotWaits = true}};
  support::ManualTimer timer{1000};
  tui::Toolkit toolkit{backend, timer};
};

}  // namespace morvak::dialogs::testing

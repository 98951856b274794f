/*
 * Runs whole entry screens on a scripted backend and compares drawn cells, colors, cursor and
 * bound texts with fixed expectations. A test queues key, mouse or resize events, and Run plays
 * them until a command such as Cancel ends it. The current field and the bound texts carry over
 * from one run to the next, so later steps in a test build on earlier ones. A finished run leaves
 * its window drawn until Erase, which lets the tests read the cells afterwards.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "tui/screen/key_codes.h"
#include "tui/views/entry_screen.h"

namespace morvak::tui {
namespace {

// Framed, cleared, putting back the screen under it.
constexpr WindowOptions kWindowOptions = kWinFramed | kWinClear | kWinSaveUnder;

// The colors the hatch screen uses for its roles.
ColorSet HatchColors() {
  // Each role takes a pair of attributes; the cells checked below show the first one, such as 1F
  // for the selected field.
  ColorSet colors;
  colors[ColorRole::Text] = {0x0B, 0x0F};
  colors[ColorRole::Frame] = {0x07, 0x07};
  colors[ColorRole::Header] = {0x0F, 0x70};
  colors[ColorRole::Prompt] = {0x03, 0x07};
  colors[ColorRole::SelectedPrompt] = {0x0E, 0x07};
  colors[ColorRole::ProtectedPrompt] = {0x08, 0x07};
  colors[ColorRole::Field] = {0x1B, 0x07};
  colors[ColorRole::SelectedField] = {0x1F, 0x0F};
  colors[ColorRole::ProtectedField] = {0x0B, 0x07};
  return colors;
}

KeyEvent Key(KeyCode code) { return KeyEvent{code, false}; }

// A 24x7 screen at columns 5-28, rows 4-10 (frame 4-29, 3-11) with four fields: a long one
// (12 characters in 6 cells), a read-only one, a short one and another
// read-only one with a prompt color of its own.
class EntryScreenGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.GetWindow().ActiveFrame().AddText(" Test ", FramePlace::TopLeft);
    screen.GetWindow().ActiveFrame().AddText(" Ende ", FramePlace::BottomCentre);
    screen.SetWrapMode(true);
    Add("Lang", 1, 2, 1, 9, 6, 12);
    Add("Fest", 3, 2, 3, 9, 5, 5);
    Add("Kurz", 5, 2, 5, 9, 3, 3);
    Add("Aus", 7, 2, 7, 9, 4, 4);
    // Fields count from 0 in the order they were added, so these are "Fest" and "Aus"; the cursor
    // can enter only 0 and 2.
    screen.SetReadOnly(1, true);
    screen.SetReadOnly(3, true);
    screen.SetReadOnlyPromptColor(3, {0x00, 0x00});
    // The pattern goes on the screen before the window opens, so a cell drawn outside the frame
    // would show.
    fixture.toolkit.GetScreen().Fill(0xB0, 0x07);
  }

  void Add(std::string prompt, int promptRow, int promptColumn, int row, int column, std::size_t width,
           std::size_t length) {
    EntryFieldLayout layout{std::move(prompt), promptRow, promptColumn, row, column, width,
                            Picture::AnyText(length), 0};
    // FieldCount is read before the new field is added, so it equals the index that field will
    // get, and field n is bound to texts[n].
    screen.AddField(layout, TextBinding::To(texts[static_cast<std::size_t>(screen.FieldCount())]));
  }

  Command Run(std::initializer_list<Event> events) {
    fixture.backend.Script(events);
    return screen.Run();
  }

  // The area includes the frame: entry 0 is the top frame line, and entry n is row n of the inner
  // area.
  std::vector<std::string> Text() { return fixture.TextOf(Rect{4, 3, 29, 11}); }
  std::vector<std::string> Attrs() { return fixture.AttrsOf(Rect{4, 3, 29, 11}); }
  // Cursor column relative to the window's inner area, and its row.
  std::pair<int, int> Cursor() {
    // The position is read from the backend, so pending output has to reach it first. Inner column
    // 1 is screen column 5 and inner row 1 is screen row 4, hence minus 4 and minus 3.
    fixture.toolkit.Flush();
    return {fixture.backend.Cursor().Column - 4, fixture.backend.Cursor().Row - 3};
  }

  // Members are built in this order and destroyed in reverse: the screen uses the toolkit and is
  // bound to the texts, so both must outlive it.
  std::array<std::string, 4> texts{"abc", "fix", "", "aus"};
  testing::ScreenFixture fixture;
  EntryScreen screen{fixture.toolkit, Rect{5, 4, 28, 10}, kSingleFrame, HatchColors(), kWindowOptions};
};

TEST_F(EntryScreenGolden, DrawsPromptsFieldsAndFrameCellByCell) {
  EXPECT_EQ(Run({Key(kKeyEsc)}), Command::Cancel);
  const std::vector<std::string> text = {
      "┌ Test ──────────────────┐",
      "│ Lang   abc             │",
      "│                        │",
      "│ Fest   fix             │",
      "│                        │",
      "│ Kurz                   │",
      "│                        │",
      "│ Aus    aus             │",
      "└───────── Ende ─────────┘",
  };
  EXPECT_EQ(Text(), text);
  // Current field 0 and its prompt in the selected colors, read-only field
  // 1 in the protected ones, field 2 plain, field 3's prompt in its own 00.
  const std::vector<std::string> attrs = {
      "070F0F0F0F0F0F07070707070707070707070707070707070707",
      "070B0E0E0E0E0B0B0B1F1F1F1F1F1F0B0B0B0B0B0B0B0B0B0B07",
      "070B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B07",
      "070B080808080B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B07",
      "070B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B07",
      "070B030303030B0B0B1B1B1B0B0B0B0B0B0B0B0B0B0B0B0B0B07",
      "070B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B07",
      "070B0000000B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B07",
      "070707070707070707070F0F0F0F0F0F07070707070707070707",
  };
  // Two hex digits stand for one cell, so the 26 columns of the framed window make 52 characters a
  // row.
  EXPECT_EQ(Attrs(), attrs);
  EXPECT_EQ(fixture.toolkit.GetScreen().At(3, 3).Char, 0xB0);  // the fill outside stays
}

TEST_F(EntryScreenGolden, TypingEditingAndSidewaysScrollingOfALongField) {
  fixture.backend.Script({Key(kKeyEnd)});
  fixture.backend.Type("defghij");
  fixture.backend.Push(Key(kKeyEsc));
  screen.Run();
  EXPECT_EQ(texts[0], "abcdefghij");
  // The cursor stands behind the tenth character and needs a cell of its own, so the 6 cells show
  // characters 6 to 10 and a blank. The cursor is on the last cell, 9 + 5 = 14.
  EXPECT_EQ(Text()[1], "│ Lang   fghij           │");
  EXPECT_EQ(Cursor(), (std::pair<int, int>{14, 1}));

  // Home and Del leave "bcdefghij"; after Right and Ins, "XY" overwrites "cd". The cursor is then
  // behind three characters, at column 9 + 3 = 12, and the view is back at the start of the text.
  fixture.backend.Script({Key(kKeyHome), Key(kKeyDel), Key(kKeyRight), Key(kKeyIns)});
  fixture.backend.Type("XY");
  fixture.backend.Push(Key(kKeyEsc));
  screen.Run();
  EXPECT_EQ(texts[0], "bXYefghij");
  EXPECT_EQ(Text()[1], "│ Lang   bXYefg          │");
  EXPECT_EQ(Cursor(), (std::pair<int, int>{12, 1}));
  EXPECT_FALSE(screen.IsInsertMode());

  // Ins switches back to inserting. Nine characters are stored, so "klm" fits and "n" rings the
  // bell; with the text full, the view shows its last six characters and no blank cell.
  fixture.backend.Script({Key(kKeyIns), Key(kKeyEnd)});
  fixture.backend.Type("klmn");  // fills 12 of 12; the last one is refused
  fixture.backend.Push(Key(kKeyEsc));
  screen.Run();
  EXPECT_EQ(texts[0], "bXYefghijklm");
  EXPECT_EQ(Text()[1], "│ Lang   hijklm          │");
  EXPECT_EQ(fixture.backend.BellCount(), 1);
  EXPECT_EQ(fixture.backend.Cursor().Shape, CursorShape::Hidden);  // the run has ended
}

TEST_F(EntryScreenGolden, CursorSkipsReadOnlyFieldsAndWrapsFromLastToFirst) {
  struct Case {
    std::vector<KeyCode> keys;
    int field;
    std::pair<int, int> cursor;
  };
  const Case cases[] = {
      {{kKeyTab}, 2, {9, 5}},                    // over read-only 1
      {{kKeyDown, kKeyDown}, 0, {9, 1}},         // over 1, then wraps over 3
      {{kKeyShiftTab}, 2, {9, 5}},               // wraps back over 3
      {{kKeyEnter, kKeyUp}, 0, {9, 1}},          // Enter is "next field" until bound
      {{kKeyCtrlPgDn}, 2, {9, 5}},
  };
  for (const auto& c : cases) {
    // A run continues on the field where the last one ended, so each case has to be put back on
    // field 0.
    screen.SetNextField(0);
    fixture.backend.Script({});
    for (KeyCode key : c.keys) fixture.backend.Push(Key(key));
    // Esc ends the run without moving, so the field and cursor checked below are those the case's
    // keys led to.
    fixture.backend.Push(Key(kKeyEsc));
    screen.Run();
    EXPECT_EQ(screen.CurrentField(), c.field);
    EXPECT_EQ(Cursor(), c.cursor);
    // The current field's prompt shows it.
    EXPECT_EQ(fixture.backend.At(6, 4 + c.cursor.second - 1).Attr, 0x0E);
  }
}

TEST_F(EntryScreenGolden, HooksRunInOrderAndAPostEditHookKeepsTheCursorInItsField) {
  std::vector<std::string> calls;
  screen.SetPreEditHook([&](EntryScreen& s) { calls.push_back("pre " + std::to_string(s.CurrentField())); });
  // The post-edit hook runs before the move: CurrentField is still the field being left, and
  // LastCommand is what leaves it.
  screen.SetPostEditHook([&](EntryScreen& s) {
    calls.push_back("post " + std::to_string(s.CurrentField()) + " " +
                    std::to_string(NumberOf(s.LastCommand())));
    // An empty field 2 refuses to be left, by Tab as well as by Enter. Cancel is exempt, or Esc
    // could not end the run while the field is empty.
    if (s.CurrentField() == 2 && s.LastCommand() != Command::Cancel && texts[2].empty()) {
      s.SetNextField(2);
      s.SetLastCommand(Command::None);
    }
  });
  // Once bound, Enter gives command 201, which ends a run, instead of moving to the next field.
  screen.Commands().AddCommand(Command{201}, kKeyEnter);
  // Tab goes from field 0 to 2. There Enter (201) and the second Tab (20) are both refused, each
  // followed by a new "pre 2"; Esc (4) passes the hook and ends the run.
  EXPECT_EQ(Run({Key(kKeyTab), Key(kKeyEnter), Key(kKeyTab), Key(kKeyEsc)}), Command::Cancel);
  const std::vector<std::string> expected = {"pre 0", "post 0 20", "pre 2", "post 2 201", "pre 2",
                                             "post 2 20", "pre 2", "post 2 4"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(screen.CurrentField(), 2);

  // Hooks and the binding for Enter stay set for the second run. It starts on field 2, and with
  // "ok" typed the hook lets 201 through.
  calls.clear();
  fixture.backend.Script({});
  fixture.backend.Type("ok");
  fixture.backend.Push(Key(kKeyEnter));
  EXPECT_EQ(screen.Run(), Command{201});
  EXPECT_EQ(calls, (std::vector<std::string>{"pre 2", "post 2 201"}));
}

TEST_F(EntryScreenGolden, MouseClickOnAFieldMovesThere) {
  screen.Commands().EnableMouse(true);
  // The text is changed after binding but before the run, which loads it; the click then has
  // characters to land on.
  texts[2] = "xyz";
  fixture.backend.Script({MouseEvent{MouseAction::Press, kLeftButton, 14, 8},
                          MouseEvent{MouseAction::Release, kLeftButton, 14, 8},
                          MouseEvent{MouseAction::Press, kLeftButton, 14, 6},  // read-only: no move
                          Key(kKeyEsc)});
  screen.Run();
  // Mouse positions are screen columns and rows: 14, 8 is inner column 10, row 5, the second cell
  // of field 2, which starts at column 9.
  EXPECT_EQ(screen.CurrentField(), 2);
  EXPECT_EQ(Cursor(), (std::pair<int, int>{10, 5}));
}

TEST(EntryScreenWindow, AWindowThatCannotOpenEndsTheRunWithItsError) {
  testing::ScreenFixture none(test::ScriptedBackend::Options{0, 0, false, false});
  std::string text;
  EntryScreen screen(none.toolkit, Rect{5, 4, 75, 20}, kSingleFrame, HatchColors(), kWindowOptions);
  screen.AddField({"Name", 1, 1, 2, 1, 10, Picture::AnyText(10), 1}, TextBinding::To(text));
  // With no screen size to open on, Run returns None at once instead of waiting for input; the
  // reason is left in ErrorStatus.
  EXPECT_EQ(screen.Run(), Command::None);
  EXPECT_EQ(screen.ErrorStatus(), 8100);
}

TEST(EntryScreenWindow, OnATooSmallTerminalTheScreenRunsOnceItIsLargeEnoughWithoutTheKeysTypedMeanwhile) {
  testing::ScreenFixture small(test::ScriptedBackend::Options{79, 25, true, true});
  std::string text;
  EntryScreen screen(small.toolkit, Rect{5, 4, 75, 20}, kSingleFrame, HatchColors(), kWindowOptions);
  screen.AddField({"Name", 1, 1, 2, 1, 10, Picture::AnyText(10), 1}, TextBinding::To(text));
  // At 79 columns the "a" is dropped rather than kept for later; after the resize to 80 the run
  // goes on by itself, and "b" is the first character stored.
  small.backend.Script({Key(CharKey('a')), ResizeEvent{80, 25}, Key(CharKey('b')), Key(kKeyEsc)});
  EXPECT_EQ(screen.Run(), Command::Cancel);
  EXPECT_EQ(screen.ErrorStatus(), 0);
  EXPECT_EQ(text, "b");
}

TEST(EntryScreenWindow, EraseRestoresTheScreenUnderTheWindow) {
  testing::ScreenFixture fixture;
  fixture.toolkit.GetScreen().Fill(0xB0, 0x07);
  std::string text;
  EntryScreen screen(fixture.toolkit, Rect{5, 4, 20, 8}, kSingleFrame, HatchColors(), kWindowOptions);
  screen.AddField({"Name", 1, 1, 2, 1, 10, Picture::AnyText(10), 1}, TextBinding::To(text));
  fixture.backend.Script({Key(kKeyEsc)});
  screen.Run();
  EXPECT_NE(fixture.TextOf(Rect{4, 3, 21, 3})[0], std::string(18 * 3, ' '));
  // Ending the run does not remove the window; only this call puts back the saved cells.
  screen.Erase();
  // The area is the window with its frame, 18 columns by 7 rows, so frame cells must be restored
  // as well.
  const auto rows = fixture.TextOf(Rect{4, 3, 21, 9});
  for (const auto& row : rows) EXPECT_EQ(row, "░░░░░░░░░░░░░░░░░░");
}

}  // namespace
}  // namespace morvak::tui

#include "dialogs/prompt_number.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_fixture.h"
#include "tui/screen/key_codes.h"

namespace morvak::dialogs {
namespace {

using testing::AttrAt;
using testing::BoxTest;
using testing::Key;
using testing::Press;
using testing::Region;
using testing::Release;

class PromptNumberTest : public BoxTest {
 protected:
  void Type(std::string_view text) { backend.Type(text); }
  void Push(const tui::Event& event) { backend.Push(event); }
};

TEST_F(PromptNumberTest, ShowsThePromptWithItsRangeAndACentredField) {
  Script({Key(tui::kKeyEnter)});
  std::int32_t value = 17;
  EXPECT_EQ(PromptNumber(toolkit, "Nummer der Nachricht:", 0, NumberKind::Signed32, 1, 250, value),
            PromptAnswer::Confirmed);
  EXPECT_EQ(value, 17);
  ASSERT_FALSE(Shots().empty());
  const testing::Snapshot& shot = Shots().front();
  EXPECT_EQ(Region(shot.Text, 22, 9, 58, 17),
            "╒═[■]═══════════════════════════════╕\n"
            "│                                   ▲\n"
            "│  Nummer der Nachricht (1..250) :  ■\n"
            "│                                   ░\n"
            "│                17                 ░\n"
            "│                                   ░\n"
            "│         Ok       Abbruch          ░\n"
            "│                                   ▼\n"
            "╘══════════════◄■░░░░░░░░░░░░░░░░░►═╛\n");
  // The field: three cells from column 39, focused.
  EXPECT_EQ(AttrAt(shot, 38, 13), 0x70);
  EXPECT_EQ(AttrAt(shot, 39, 13), 0x3F);
  EXPECT_EQ(AttrAt(shot, 41, 13), 0x3F);
  EXPECT_EQ(AttrAt(shot, 42, 13), 0x70);
  EXPECT_EQ(backend.Cursor().Row, 13);
  EXPECT_EQ(toolkit.GetScreen().RowText(13), std::string(80, '.'));
}

TEST_F(PromptNumberTest, FieldIsAsWideAsTheLongerBoundAndCentred) {
  std::int32_t value = -3;
  EXPECT_EQ(PromptNumber(toolkit, "Wert", 0, NumberKind::Signed8, -5, 5, value), PromptAnswer::Cancelled);
  ASSERT_FALSE(Shots().empty());
  // "Wert (-5..5) :" in a box 34 wide: inner columns 24 to 57.
  EXPECT_EQ(Region(Shots().front().Text, 24, 11, 57, 13),
            "          Wert (-5..5) :          \n"
            "                                  \n"
            "                -3                \n");
  EXPECT_EQ(AttrAt(Shots().front(), 40, 13), 0x3F);
  EXPECT_EQ(AttrAt(Shots().front(), 41, 13), 0x3F);
  EXPECT_EQ(AttrAt(Shots().front(), 42, 13), 0x70);
}

TEST_F(PromptNumberTest, AcceptsATypedNumberWithinTheRange) {
  Push(Key(tui::CtrlKey('Y')));
  Type("42");
  Push(Key(tui::kKeyEnter));
  std::int32_t value = 17;
  EXPECT_EQ(PromptNumber(toolkit, "Nummer", 0, NumberKind::Signed32, 1, 250, value), PromptAnswer::Confirmed);
  EXPECT_EQ(value, 42);
  EXPECT_TRUE(backend.IsScriptDone());
}

TEST_F(PromptNumberTest, RefusesTextsThatAreNoNumberInRangeAndKeepsTheBoxOpen) {
  struct Case {
    NumberKind kind;
    std::int32_t lo, hi;
    std::string typed;
    std::int32_t valueAfter;  // the variable starts at 7
  };
  const Case cases[] = {
      {NumberKind::Signed32, 1, 250, "", 7},
      {NumberKind::Signed32, 1, 250, "251", 251},
      {NumberKind::Signed32, 1, 250, "12 ", 7},
      {NumberKind::Signed32, 1, 250, "-", 7},
      {NumberKind::Unsigned8, 0, 255, "300", 44},
  };
  for (const Case& c : cases) {
    const std::size_t before = Shots().size();
    Push(Key(tui::CtrlKey('Y')));
    Type(c.typed);
    Push(Key(tui::kKeyEnter));
    Push(Key(tui::kKeyEsc));
    std::int32_t value = 7;
    EXPECT_EQ(PromptNumber(toolkit, "Nummer", 0, c.kind, c.lo, c.hi, value), PromptAnswer::Cancelled)
        << c.typed;
    EXPECT_EQ(value, c.valueAfter) << c.typed;
    // The box waited once more after the refused Enter: for Esc.
    EXPECT_EQ(Shots().size() - before, c.typed.size() + 3) << c.typed;
  }
}

TEST_F(PromptNumberTest, ARefusedAnswerCanBeCorrected) {
  Push(Key(tui::CtrlKey('Y')));
  Type("999");
  Push(Key(tui::kKeyEnter));
  Push(Key(tui::kKeyEnd));
  Push(Key(tui::kKeyBackspace));
  Push(Key(tui::kKeyBackspace));
  Push(Key(tui::kKeyEnter));
  std::int32_t value = 0;
  EXPECT_EQ(PromptNumber(toolkit, "Nummer", 0, NumberKind::Unsigned16, 1, 250, value),
            PromptAnswer::Confirmed);
  EXPECT_EQ(value, 9);
}

TEST_F(PromptNumberTest, TheKeysAnOperatorTriesGiveTheNumberMeant) {
  // The variable starts at 0, so the field shows "0" until it is replaced.
  const tui::KeyEvent enter = Key(tui::kKeyEnter);
  const tui::KeyEvent backspace = Key(tui::kKeyBackspace);
  const tui::KeyEvent digit3 = Key(tui::CharKey('3'));
  struct Case {
    std::int32_t hi;
    std::vector<tui::Event> events;
    std::int32_t answer;
  };
  const Case cases[] = {
      {4, {digit3, enter}, 3},
      {4, {backspace, digit3, enter}, 3},
      {4, {Key(tui::kKeyDel), digit3, enter}, 3},
      {4, {Key(tui::CtrlKey('Y')), digit3, enter}, 3},
      {4, {Key(tui::kKeyEnd), backspace, digit3, enter}, 3},
      {4, {Key(tui::CharKey('9')), enter, backspace, digit3, enter}, 3},
      {250, {Key(tui::CharKey('1')), Key(tui::CharKey('2')), digit3, backspace, enter}, 12},
      {250, {Key(tui::CharKey('2')), Key(tui::CharKey('5')), Key(tui::CharKey('1')), enter, backspace,
             enter}, 25},
  };
  for (const Case& c : cases) {
    for (const tui::Event& event : c.events) Push(event);
    std::int32_t value = 0;
    EXPECT_EQ(PromptNumber(toolkit, "Nummer", 0, NumberKind::Signed32, 1, c.hi, value),
              PromptAnswer::Confirmed)
        << c.answer << " of " << c.hi;
    EXPECT_EQ(value, c.answer) << c.hi;
    EXPECT_TRUE(backend.IsScriptDone()) << c.answer << " of " << c.hi;
    backend.DiscardInput();
  }
}

TEST_F(PromptNumberTest, TheCursorFollowsTheMovedBoxAndHidesWhereTheBoxCutsTheFieldOff) {
  // "Nummer (1..250) :": the inner area is columns 24 to 57, rows 10 to 16;
  // the field's first cell is column 40 of row 13, its cursor on the "0" there.
  const tui::KeyEvent move = Key(tui::CtrlFunctionKey(5));
  const tui::KeyEvent enter = Key(tui::kKeyEnter);
  struct Case {
    std::vector<tui::Event> events;
    bool shown;
    int column, row;
    const char* what;
  };
  const std::vector<Case> cases = {
      {{}, true, 40, 13, "as opened"},
      {{move, Key(tui::kKeyLeft), Key(tui::kKeyUp), enter}, true, 39, 12, "moved"},
      {{move, Key(tui::kKeyLeft, true), enter}, true, 40, 13, "narrowed by one"},
      {{move, Key(tui::kKeyHome, true), Key(tui::kKeyPgUp, true), enter}, false, 0, 0, "smallest"},
      {{move, Key(tui::kKeyHome, true), enter}, false, 0, 0, "narrowest"},
      {{move, Key(tui::kKeyPgUp, true), enter}, false, 0, 0, "lowest"},
  };
  for (const Case& c : cases) {
    for (const tui::Event& event : c.events) Push(event);
    tui::CursorState cursor;
    backend.Do([&] { cursor = backend.Cursor(); });
    Push(Key(tui::kKeyEsc));
    std::int32_t value = 0;
    EXPECT_EQ(PromptNumber(toolkit, "Nummer", 0, NumberKind::Signed32, 1, 250, value),
              PromptAnswer::Cancelled)
        << c.what;
    EXPECT_EQ(cursor.Shape != tui::CursorShape::Hidden, c.shown) << c.what;
    if (c.shown) {
      EXPECT_EQ(cursor.Column, c.column) << c.what;
      EXPECT_EQ(cursor.Row, c.row) << c.what;
    }
  }
}

TEST_F(PromptNumberTest, AbbruchEscCloseBoxAndRightButtonCancel) {
  // The box "Nummer (1..250) :" has its frame at columns 23 to 58, rows 9 to
  // 17; "Abbruch" stands on row 15 from column 40, the close box at 25..27.
  struct Case {
    std::vector<tui::Event> events;
    const char* what;
  };
  const std::vector<Case> cases = {
      {{Key(tui::kKeyEsc)}, "Esc"},
      {{Key(tui::kKeyTab), Key(tui::kKeyTab), Key(tui::kKeyEnter)}, "Abbruch by keyboard"},
      {{Press(43, 15), Release(43, 15)}, "Abbruch by mouse"},
      {{Press(26, 9), Release(26, 9)}, "close box"},
      {{tui::MouseEvent{tui::MouseAction::Press, tui::kRightButton, 5, 5, false}}, "right button"},
  };
  for (const Case& c : cases) {
    for (const tui::Event& event : c.events) Push(event);
    Push(Key(tui::kKeyEnter));  // would accept 17 if the box stayed open
    std::int32_t value = 17;
    EXPECT_EQ(PromptNumber(toolkit, "Nummer", 0, NumberKind::Signed32, 1, 250, value),
              PromptAnswer::Cancelled)
        << c.what;
    EXPECT_FALSE(backend.IsScriptDone()) << c.what;
    backend.DiscardInput();
  }
}

TEST_F(PromptNumberTest, ShowsNothingForAnUnknownKindOrWithoutATerminal) {
  Script({Key(tui::kKeyEnter)});
  std::int32_t value = 1;
  EXPECT_EQ(PromptNumber(toolkit, "Nummer", 0, static_cast<NumberKind>(5), 1, 9, value),
            PromptAnswer::Cancelled);
  EXPECT_TRUE(Shots().empty());

  test::ScriptedBackend none(test::ScriptedBackend::Options{0, 0, false, false});
  support::ManualTimer clock;
  tui::Toolkit noTerminal(none, clock);
  EXPECT_EQ(PromptNumber(noTerminal, "Nummer", 0, NumberKind::Signed32, 1, 9, value),
            PromptAnswer::Cancelled);
  EXPECT_EQ(none.PresentCount(), 0);
}

}  // namespace
}  // namespace morvak::dialogs

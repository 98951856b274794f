#include "tui/views/dialog_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_fixture.h"
#include "tui/screen/key_codes.h"

namespace morvak::tui {
namespace {

// Framed, cleared, putting back the screen under it.
constexpr WindowOptions kWindowOptions = kWinFramed | kWinClear | kWinSaveUnder;

TEST(FieldEditorReplace, TheFirstAdmittedCharacterReplacesTheText) {
  std::string text = "12";
  FieldEditor editor(text, Picture("999"), 3);
  editor.MoveEnd();
  editor.StartReplace();
  EXPECT_EQ(editor.Cursor(), 0u);
  EXPECT_EQ(editor.Type('x'), TypeResult::Inadmissible);  // refused: the text stays, replace too
  EXPECT_EQ(text, "12");
  EXPECT_TRUE(editor.IsReplacing());
  EXPECT_EQ(editor.Type('7'), TypeResult::Accepted);
  EXPECT_EQ(editor.Type('5'), TypeResult::Accepted);  // the second one is added
  EXPECT_EQ(text, "75");
  EXPECT_FALSE(editor.IsReplacing());
}

TEST(FieldEditorReplace, AnyOtherEditingCallEndsIt) {
  struct Case {
    const char* name;
    void (*call)(FieldEditor&);
    std::string typed;  // the text after the call and a typed '7'
  };
  const Case cases[] = {
      {"left", [](FieldEditor& e) { e.MoveLeft(); }, "712"},
      {"right", [](FieldEditor& e) { e.MoveRight(); }, "172"},
      {"home", [](FieldEditor& e) { e.MoveHome(); }, "712"},
      {"end", [](FieldEditor& e) { e.MoveEnd(); }, "127"},
      // The text is taken as a whole: either deletion clears it.
      {"delete", [](FieldEditor& e) { e.DeleteAtCursor(); }, "7"},
      {"backspace", [](FieldEditor& e) { e.DeleteBeforeCursor(); }, "7"},
      {"clear", [](FieldEditor& e) { e.Clear(); }, "7"},
      {"insert", [](FieldEditor& e) { e.ToggleInsertMode(); }, "72"},
      {"click", [](FieldEditor& e) { e.MoveTo(2); }, "127"},
  };
  for (const auto& c : cases) {
    std::string text = "12";
    FieldEditor editor(text, Picture("999"), 3);
    editor.StartReplace();
    c.call(editor);
    EXPECT_FALSE(editor.IsReplacing()) << c.name;
    editor.Type('7');
    EXPECT_EQ(text, c.typed) << c.name;
  }
}

Event Key(KeyCode code) { return KeyEvent{code, false}; }
Event Char(char c) { return KeyEvent{CharKey(static_cast<std::uint8_t>(c)), false}; }

// A number prompt's box on the scripted backend: a "#" field, as wide as
// the range's bounds, replacing its text on the first character, End going
// behind a text that fills it, then
// "&Ok" (accept, default) and "&Abbruch". Inner area columns 24-57, rows
// 9-16; the field starts at column 39 of row 12.
struct PromptBox {
  PromptBox(std::size_t width, std::string initial) : number(std::move(initial)) {
    box.AddStaticText(2, 3, "Nummer :");
    box.AddEditField(4, 16, width, Picture(std::string(width, '#')), TextBinding::To(number), 115,
                     kFieldReplaceFirst | kFieldEndBehindText);
    box.AddButton("&Ok", 8, 6, 8, Command::Accept, 115, true);
    box.AddButton("&Abbruch", 19, 6, 9, Command::Cancel, 115);
    box.Commands().EnableMouse(true);
    box.FocusField();
  }

  // Plays the events and then Enter; gives the command that ended the run.
  Command Answer(const std::vector<Event>& events) {
    fixture.backend.Script({});
    for (const Event& event : events) fixture.backend.Push(event);
    fixture.backend.Push(Key(kKeyEnter));
    return box.Run();
  }

  std::string number;
  testing::ScreenFixture fixture;
  DialogBox box{fixture.toolkit, Rect{24, 9, 57, 16}, ColorSet{}, kWindowOptions, ControlColors{}};
};

TEST(ReplacingField, TheFirstDigitReplacesTheValueUntilTheOperatorMovesOrEdits) {
  struct Case {
    std::size_t width;
    std::string initial;
    std::vector<Event> events;
    std::string answer;
    int bells;
  };
  const Case cases[] = {
      // The 1..9 prompt: one cell holding "0".
      {1, "0", {Char('7')}, "7", 0},
      {1, "0", {}, "0", 0},
      {1, "0", {Key(CtrlKey('Y')), Char('7')}, "7", 0},  // clearing first still works
      {1, "0", {Char('x'), Char('7')}, "7", 1},           // a refused letter keeps the value
      {1, "0", {Char('7'), Char('8')}, "7", 1},           // full after one digit
      {1, "0", {Key(kKeyBackspace), Char('7')}, "7", 0},  // Backspace and Del clear the value shown
      {1, "0", {Key(kKeyDel), Char('7')}, "7", 0},
      {1, "0", {Key(kKeyEnd), Key(kKeyBackspace), Char('7')}, "7", 0},  // End stands behind the "0"
      {1, "0", {Key(kKeyEnd), Char('7')}, "0", 1},                      // ... where the field is full
      {1, "0", {Key(kKeyEnd), Key(kKeyLeft), Key(kKeyBackspace), Char('7')}, "0", 1},
      {1, "0", {Key(kKeyEnd), Key(kKeyDel), Char('7')}, "7", 0},
      // The 1..250 prompt: three cells holding "12".
      {3, "12", {Char('7')}, "7", 0},
      {3, "12", {Char('2'), Char('0'), Char('0')}, "200", 0},
      {3, "12", {Key(kKeyRight), Char('7')}, "172", 0},
      {3, "12", {Key(kKeyEnd), Char('7')}, "127", 0},
      {3, "12", {Key(kKeyEnd), Key(kKeyBackspace), Char('7')}, "17", 0},
      {3, "12", {Key(kKeyBackspace), Char('7')}, "7", 0},
      {3, "0", {Char('1'), Char('2'), Char('3'), Key(kKeyBackspace)}, "12", 0},
      {3, "123", {Key(kKeyEnd), Key(kKeyBackspace)}, "12", 0},
      {3, "123", {Key(kKeyEnd), Key(kKeyLeft), Key(kKeyBackspace)}, "13", 0},
      {3, "123", {Key(kKeyHome), Key(kKeyEnd), Key(kKeyBackspace), Key(kKeyBackspace)}, "1", 0},
      {3, "12", {Key(kKeyIns), Char('7')}, "72", 0},  // overtype
      {3, "12", {MouseEvent{MouseAction::Press, kLeftButton, 40, 12}, Char('7')}, "172", 0},
      // Coming back to the field: the initial text is replaced again, an
      // edited one is not.
      {3, "12", {Key(kKeyEnd), Key(kKeyTab), Key(kKeyShiftTab), Char('7')}, "7", 0},
      {3, "12", {Char('9'), Key(kKeyTab), Key(kKeyShiftTab), Char('5')}, "59", 0},
  };
  for (const auto& c : cases) {
    PromptBox prompt(c.width, c.initial);
    EXPECT_EQ(prompt.Answer(c.events), Command::Accept) << c.answer;
    EXPECT_EQ(prompt.number, c.answer);
    EXPECT_EQ(prompt.fixture.backend.BellCount(), c.bells) << c.answer;
    EXPECT_TRUE(prompt.fixture.backend.IsScriptDone()) << c.answer;
  }
}

TEST(ReplacingField, AnAnswerTheCallerRefusedIsEditedNotReplaced) {
  // A 1..50 prompt: the caller runs the box again after an answer out of range.
  PromptBox unchanged(2, "0");
  EXPECT_EQ(unchanged.Answer({}), Command::Accept);
  unchanged.box.FocusField();
  EXPECT_EQ(unchanged.Answer({Char('5')}), Command::Accept);
  EXPECT_EQ(unchanged.number, "5");

  // The cursor stays behind the digits typed: Backspace takes the last one.
  PromptBox typed(2, "0");
  EXPECT_EQ(typed.Answer({Char('9'), Char('9')}), Command::Accept);
  typed.box.FocusField();
  EXPECT_EQ(typed.Answer({Key(kKeyBackspace), Char('5')}), Command::Accept);
  EXPECT_EQ(typed.number, "95");

  PromptBox one(1, "0");
  EXPECT_EQ(one.Answer({Char('9')}), Command::Accept);
  one.box.FocusField();
  EXPECT_EQ(one.Answer({Key(kKeyBackspace), Char('3')}), Command::Accept);
  EXPECT_EQ(one.number, "3");

  // Moved back over the digits before the answer, the cursor stays there.
  PromptBox moved(3, "0");
  EXPECT_EQ(moved.Answer({Char('1'), Char('2'), Char('3'), Key(kKeyLeft)}), Command::Accept);
  moved.box.FocusField();
  EXPECT_EQ(moved.Answer({Key(kKeyBackspace)}), Command::Accept);
  EXPECT_EQ(moved.number, "13");
}

TEST(ReplacingField, WithoutTheOptionTypingIsAddedToTheText) {
  std::string number = "12";
  testing::ScreenFixture fixture;
  DialogBox box{fixture.toolkit, Rect{24, 9, 57, 16}, ColorSet{}, kWindowOptions, ControlColors{}};
  box.AddEditField(4, 16, 3, Picture("###"), TextBinding::To(number));
  box.AddButton("&Ok", 8, 6, 8, Command::Accept, 0, true);
  box.FocusField();
  fixture.backend.Script({Char('7'), Key(kKeyEnter)});
  EXPECT_EQ(box.Run(), Command::Accept);
  EXPECT_EQ(number, "712");
  // End stops on the last character of a full text, as in the entry screen.
  box.FocusField();
  fixture.backend.Script({Key(kKeyEnd), Key(kKeyBackspace), Key(kKeyEnter)});
  EXPECT_EQ(box.Run(), Command::Accept);
  EXPECT_EQ(number, "72");
}

}  // namespace
}  // namespace morvak::tui

/*
 * Runs a whole dialog box against a scripted backend and compares the screen cell by cell,
 * characters and attributes alike. SetUp builds the number prompt over a filled screen. Each test
 * then scripts keys or mouse presses, lets Run process them until a command ends it, and looks at
 * the returned command, the focus, the bound string, the bells and the recorded errors. The box
 * keeps its state between runs, so tests with several cases set the focus again before each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_fixture.h"
#include "tui/screen/key_codes.h"
#include "tui/views/dialog_box.h"
#include "tui/views/toolkit_messages.h"

namespace morvak::tui {
namespace {

// Framed, cleared, putting back the screen under it.
constexpr WindowOptions kWindowOptions = kWinFramed | kWinClear | kWinSaveUnder;

// Keys and presses are built as backend events, so they pass through the command processor. Mouse
// positions are screen coordinates, not positions inside the box.
KeyEvent Key(KeyCode code) { return KeyEvent{code, false}; }
MouseEvent Press(std::uint8_t button, int column, int row) {
  return MouseEvent{MouseAction::Press, button, column, row};
}

ColorSet BoxWindowColors() {
  ColorSet colors;
  colors[ColorRole::Text] = {0x70, 0x70};
  colors[ColorRole::Frame] = {0x7F, 0x70};
  return colors;
}

// The control colors of the system's boxes.
constexpr ControlColors kControlColors = {{{0x7E, 0x0F}, {0x20, 0x07}, {0x2B, 0x07}, {0x2E, 0x0F},
                                           {0x2F, 0x0F}, {0x70, 0x70}, {0x70, 0x70}, {0x30, 0x07},
                                           {0x70, 0x07}, {0x3E, 0x0F}, {0x3F, 0x0F}}};

// A number prompt: inner area columns 24-57, rows 9-16; a text, a "###"
// field on row 4 and the buttons "&Ok" (3, default) and "&Abbruch" (4) on row 6.
class DialogBoxGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fill makes the box's edges visible and gives the erase test something to find again.
    fixture.toolkit.GetScreen().Fill(0xB0, 0x07);
    // The argument order differs: the text and the field take the row first, the buttons take the
    // column first. The field is thus at row 4, column 16, and "&Ok" at column 8, row 6, with a
    // width of 8.
    box.AddStaticText(2, 3, "Nummer (1..250) :");
    box.AddEditField(4, 16, 3, Picture("###"), TextBinding::To(number), 115);
    box.AddButton("&Ok", 8, 6, 8, Command::Accept, 115, true);
    box.AddButton("&Abbruch", 19, 6, 9, Command::Cancel, 115);
    box.GetWindow().SetErrorRoutine([this](std::uint8_t unit, std::uint16_t& code, std::string_view text) {
      // Unit, code and text are joined into one string, so a test can compare a whole report at
      // once.
      errors.push_back(std::to_string(unit) + " " + std::to_string(code) + " " + std::string(text));
    });
    // Without this the scripted mouse presses would be passed over and give no command.
    box.Commands().EnableMouse(true);
    box.FocusField();
  }

  Command Run(std::initializer_list<Event> events) {
    fixture.backend.Script(events);
    return box.Run();
  }
  // Attributes of the inner row `row`, columns 1 to 34.
  std::string Attrs(int row) { return fixture.AttrsOf(Rect{24, 8 + row, 57, 8 + row})[0]; }
  std::string Text(int row) { return fixture.TextOf(Rect{24, 8 + row, 57, 8 + row})[0]; }

  // The box is declared last and so destroyed first, while the string its field is bound to, the
  // error list and the toolkit it draws with still exist.
  std::string number = "12";
  std::vector<std::string> errors;
  testing::ScreenFixture fixture;
  DialogBox box{fixture.toolkit, Rect{24, 9, 57, 16}, BoxWindowColors(), kWindowOptions, kControlColors};
};

TEST_F(DialogBoxGolden, DrawsTextFieldAndButtonsCellByCell) {
  EXPECT_EQ(Run({Key(kKeyEsc)}), Command::Cancel);
  // The area takes in the border, so index 0 is the top edge and frame[n] is inner row n.
  const auto frame = fixture.TextOf(Rect{23, 8, 58, 17});
  EXPECT_EQ(frame.front(), "╒" + [] { std::string s; for (int i = 0; i < 34; ++i) s += "═"; return s; }() + "╕");
  EXPECT_EQ(frame[2], "│  Nummer (1..250) :               │");
  EXPECT_EQ(frame[4], "│               12                 │");
  EXPECT_EQ(frame[6], "│          Ok       Abbruch        │");
  // 15 cells of window color, the 3 cells of the field, and 16 more make up the 34 inner columns.
  EXPECT_EQ(Attrs(4), "707070707070707070707070707070" "3F3F3F" "70707070707070707070707070707070");
  // Default "&Ok" in 2B with its hot key in 2E; "&Abbruch" plain 20 with 2E.
  EXPECT_EQ(Attrs(6), "70707070707070" "2B2B2B2E2B2B2B2B" "707070" "202E20202020202020" "70707070707070");
  EXPECT_EQ(fixture.backend.At(1, 1).Char, 0xB0);
}

TEST_F(DialogBoxGolden, FocusMovesWithTabShiftTabAndCursorKeys) {
  struct Case {
    std::vector<KeyCode> keys;
    int focus;
    std::string buttonAttrs;  // row 6, columns 8-27
  };
  // 2F marks the focused button. "&Ok" goes back to its default color 2B when "&Abbruch" has the
  // focus or the field does. Shift-Tab from the field goes round to the last button, and Tab from
  // there back to the field.
  const Case cases[] = {
      {{kKeyTab}, 0, "2F2F2F2E2F2F2F2F" "707070" "202E20202020202020"},
      {{kKeyTab, kKeyRight}, 1, "2B2B2B2E2B2B2B2B" "707070" "2F2E2F2F2F2F2F2F2F"},
      {{kKeyShiftTab}, 1, "2B2B2B2E2B2B2B2B" "707070" "2F2E2F2F2F2F2F2F2F"},
      {{kKeyDown, kKeyDown, kKeyLeft}, 0, "2F2F2F2E2F2F2F2F" "707070" "202E20202020202020"},
      {{kKeyTab, kKeyTab, kKeyTab}, DialogBox::kFieldFocus, "2B2B2B2E2B2B2B2B" "707070" "202E20202020202020"},
  };
  for (const auto& c : cases) {
    box.FocusField();
    fixture.backend.Script({});
    for (KeyCode key : c.keys) fixture.backend.Push(Key(key));
    // Esc makes Run return without moving the focus, so the state the keys produced can still be
    // checked.
    fixture.backend.Push(Key(kKeyEsc));
    box.Run();
    EXPECT_EQ(box.Focus(), c.focus);
    // Offset 14 skips seven cells of two digits each, and 40 digits cover the 20 cells of columns
    // 8 to 27.
    EXPECT_EQ(Attrs(6).substr(14, 40), c.buttonAttrs);
  }
}

TEST_F(DialogBoxGolden, HotKeysAndTheDefaultButtonEndTheProcessing) {
  struct Case {
    bool fieldFocus;
    std::vector<KeyCode> keys;
    Command command;
  };
  const Case cases[] = {
      {true, {kKeyEnter}, Command::Accept},           // the default button
      {true, {AltKey('a')}, Command::Cancel},
      {true, {AltKey('o')}, Command::Accept},
      {true, {CharKey('a'), kKeyEsc}, Command::Cancel},  // typed into the field: refused, no press
      {false, {CharKey('a')}, Command::Cancel},       // a plain letter while a button has the focus
      {false, {CharKey('O')}, Command::Accept},
      {false, {kKeyRight, kKeyEnter}, Command::Cancel},  // Enter presses the focused button
  };
  for (const auto& c : cases) {
    if (c.fieldFocus) box.FocusField(); else box.FocusButton(0);
    fixture.backend.Script({});
    for (KeyCode key : c.keys) fixture.backend.Push(Key(key));
    EXPECT_EQ(box.Run(), c.command);
    // No event may be left over. In the row with "a" and Esc both could give Cancel, and a
    // remaining Esc would show that the letter had wrongly pressed the button.
    EXPECT_TRUE(fixture.backend.IsScriptDone());
  }
  EXPECT_EQ(number, "12");
  // The one bell in all the rows belongs to the letter refused by the field.
  EXPECT_EQ(fixture.backend.BellCount(), 1);
}

TEST_F(DialogBoxGolden, TheFieldRefusesCharactersOutsideItsPicture) {
  // End puts the cursor behind "12". The x is refused with a bell, and the 5 makes "125", which
  // fills the field.
  fixture.backend.Script({Key(kKeyEnd)});
  fixture.backend.Type("x5");
  fixture.backend.Push(Key(kKeyEsc));
  box.Run();
  EXPECT_EQ(number, "125");
  EXPECT_EQ(fixture.backend.BellCount(), 1);
  EXPECT_EQ(Text(4).substr(15, 3), "125");
  EXPECT_TRUE(errors.empty());
}

TEST_F(DialogBoxGolden, LeavingTheFieldWithAnInadmissibleTextReportsUngueltigesZeichen) {
  // The text is put in past the field's own check on typing. Tab and then Enter each try to leave
  // the field, so the same report comes twice, while Esc still cancels.
  number = "1x";
  EXPECT_EQ(Run({Key(kKeyTab), Key(kKeyEnter), Key(kKeyEsc)}), Command::Cancel);
  const std::string report = "28 27005 " + std::string(kInvalidCharacterText);
  EXPECT_EQ(errors, (std::vector<std::string>{report, report}));
  EXPECT_EQ(box.Focus(), DialogBox::kFieldFocus);
}

TEST_F(DialogBoxGolden, MouseClicksOnControlsAreTakenOthersEndTheProcessing) {
  struct Case {
    Event click;
    Command command;
  };
  // Subtracting 23 from the column and 8 from the row gives the inner position: 43, 14 is column
  // 20 of row 6, within "&Abbruch" at columns 19 to 27.
  const Case cases[] = {
      {Press(kLeftButton, 43, 14), Command::Cancel},     // on "&Abbruch"
      {Press(kLeftButton, 30, 11), Command::MouseClick},  // on the text: no control takes it
      {Press(kLeftButton, 23, 8), Command::MouseClick},   // on the frame
      {Press(kMiddleButton, 50, 12), Command::MouseEvent},
      {Press(kRightButton, 40, 12), Command::Cancel},
  };
  for (const auto& c : cases) {
    box.FocusField();
    EXPECT_EQ(Run({c.click}), c.command);
    EXPECT_EQ(box.LastCommand(), c.command);
    EXPECT_TRUE(fixture.backend.IsScriptDone());
    // The script holds presses without releases. A left button still counted as down would turn a
    // later right press into Help instead of Cancel.
    fixture.toolkit.GetMouse().ReleaseAll();
  }
  box.FocusButton(1);
  EXPECT_EQ(Run({Press(kLeftButton, 40, 12), Key(kKeyEsc)}), Command::Cancel);  // on the field
  EXPECT_EQ(box.Focus(), DialogBox::kFieldFocus);
  // Screen column 40 is inner column 17, the second cell of a field starting at 16, and the cursor
  // counts from 0.
  EXPECT_EQ(box.Field()->Editor().Cursor(), 1u);
}

TEST_F(DialogBoxGolden, HelpIsHandledInsideAndCommandsFromTwoHundredEnd) {
  std::vector<std::uint16_t> topics;
  box.Commands().SetHelpRoutine([&](std::uint8_t, std::uint16_t, std::uint16_t topic) { topics.push_back(topic); });
  box.Commands().AddCommand(Command{221}, FunctionKey(5));
  // F1 calls the help routine and processing goes on. Command 221 then ends it and is returned as
  // it is.
  EXPECT_EQ(Run({Key(kKeyF1), Key(FunctionKey(5))}), Command{221});
  EXPECT_EQ(topics, std::vector<std::uint16_t>{115});
}

TEST_F(DialogBoxGolden, ErasingPutsBackTheScreenUnderTheBox) {
  // The run draws the box first, so the erase has a covered area to put back. That area includes
  // the border: 36 columns and 10 rows.
  Run({Key(kKeyEsc)});
  box.Erase();
  for (const auto& row : fixture.TextOf(Rect{23, 8, 58, 17})) {
    EXPECT_EQ(row, [] { std::string s; for (int i = 0; i < 36; ++i) s += "░"; return s; }());
  }
}

}  // namespace
}  // namespace morvak::tui

#include "tui/views/dialog_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_fixture.h"
#include "tui/screen/key_codes.h"
#include "tui/views/toolkit_messages.h"

namespace morvak::tui {
namespace {

// Framed, cleared, putting back the screen under it.
constexpr WindowOptions kWindowOptions = kWinFramed | kWinClear | kWinSaveUnder;

DialogInput Cmd(Command command) { return {command, 0, 0, 0}; }
DialogInput Pasted(char c) { return {Command::Char, static_cast<std::uint8_t>(c), 0, 0, true}; }
DialogInput Char(char c) { return {Command::Char, static_cast<std::uint8_t>(c), 0, 0}; }
DialogInput Click(int column, int row) { return {Command::MouseClick, 0, column, row}; }

constexpr std::uint16_t kAltO = 0x1800;
constexpr std::uint16_t kAltA = 0x1E00;

ControlColors PlainControlColors() { return {}; }

// The number prompt's shape: a text, a "###" field on row 4, "&Ok" (3,
// default) and "&Abbruch" (4) on row 6 of a 34x8 box.
class DialogBoxModel : public ::testing::Test {
 protected:
  void SetUp() override {
    box.AddStaticText(2, 3, "Nummer (1..250) :");
    // The returned number is the button's index in order of adding, and the same number is used by
    // FocusButton and Focus. The field has kFieldFocus instead of an index.
    EXPECT_EQ(box.AddButton("&Ok", 8, 6, 8, Command::Accept, 0, true), 0);
    EXPECT_EQ(box.AddButton("&Abbruch", 19, 6, 9, Command::Cancel), 1);
    EXPECT_TRUE(box.AddEditField(4, 16, 3, Picture("###"), TextBinding::To(number), 115));
    box.GetWindow().SetErrorRoutine([this](std::uint8_t unit, std::uint16_t& code, std::string_view text) {
      errors.push_back({unit, code, std::string(text)});
    });
    box.FocusField();
    // Run is not used here, so the box has to be started by hand before the first input.
    box.Start();
  }

  // A key as the box's command processor turns it into a command.
  DialogInput Key(KeyCode key) {
    const ReadCommand read = box.Commands().Translate(KeyEvent{key, false}, std::nullopt);
    // The key code goes along with the command, so that Process can still tell which letter was
    // pressed with Alt.
    return {read.Command, key, 0, 0};
  }

  std::optional<Command> Play(const std::vector<DialogInput>& inputs) {
    for (const auto& input : inputs) {
      // The first input that ends the dialog stops the loop and the rest are not processed. An
      // empty result thus also proves that no input in the list ended it.
      if (const auto ended = box.Process(input)) return ended;
    }
    return std::nullopt;
  }

  struct Error {
    std::uint8_t unit;
    std::uint16_t code;
    std::string text;
  };
  std::string number = "12";
  std::vector<Error> errors;
  testing::ScreenFixture fixture;
  DialogBox box{fixture.toolkit, Rect{20, 8, 53, 15}, ColorSet{}, kWindowOptions, PlainControlColors()};
};

TEST_F(DialogBoxModel, FocusMovesInReadingOrderWithTabShiftTabAndCursorKeys) {
  struct Case {
    std::vector<Command> commands;
    int focus;
  };
  // Tab goes from the field to button 0, then 1, and back to the field. Left and Right depend on
  // the focus: Down followed by Right reaches button 1, but Left and Right in the field leave the
  // focus there.
  const Case cases[] = {
      {{Command::NextField}, 0},
      {{Command::NextField, Command::NextField}, 1},
      {{Command::NextField, Command::NextField, Command::NextField}, DialogBox::kFieldFocus},
      {{Command::PrevField}, 1},
      {{Command::Down, Command::Right}, 1},           // on a button the arrows move the focus
      {{Command::Down, Command::Right, Command::Left}, 0},
      {{Command::Left, Command::Right}, DialogBox::kFieldFocus},  // in the field they edit
      {{Command::Up}, 1},
  };
  for (const auto& c : cases) {
    box.FocusField();
    // Moving the focus must never end the dialog, so each step is checked and not just the last.
    for (auto command : c.commands) EXPECT_FALSE(box.Process(Cmd(command)));
    EXPECT_EQ(box.Focus(), c.focus);
  }
}

TEST_F(DialogBoxModel, EnterPressesTheFocusedButtonOrTheDefault) {
  EXPECT_EQ(Play({Cmd(Command::Accept)}), Command::Accept);  // field focused: the default "&Ok"
  box.FocusButton(1);
  // Accept stands for pressing a button, and what comes back is that button's own command, here
  // Cancel.
  EXPECT_EQ(Play({Cmd(Command::Accept)}), Command::Cancel);
}

TEST_F(DialogBoxModel, HotKeysPressTheirButtons) {
  EXPECT_EQ(Play({Key(kAltA)}), Command::Cancel);
  box.FocusField();
  EXPECT_EQ(Play({Key(kAltO)}), Command::Accept);
  box.FocusField();
  EXPECT_EQ(Play({Char('a')}), std::nullopt);  // a letter in the field is typed, not a hot key
  box.FocusButton(0);
  EXPECT_EQ(Play({Char('a')}), Command::Cancel);  // without Alt when a button has the focus
  box.FocusButton(1);
  EXPECT_EQ(Play({Char('O')}), Command::Accept);
}

TEST_F(DialogBoxModel, PastedLettersPressNoButtonAndGoIntoTheField) {
  box.FocusButton(0);
  EXPECT_EQ(Play({Pasted('a'), Pasted('O')}), std::nullopt);
  EXPECT_EQ(box.Focus(), 0);
  box.FocusField();
  EXPECT_EQ(Play({Cmd(Command::ClearField), Pasted('4'), Pasted('2')}), std::nullopt);
  EXPECT_EQ(number, "42");
}

// Once the field is full, the pasted keys still to come are dropped at
// once with one bell; a key typed after the paste stays.
TEST_F(DialogBoxModel, APasteThatFillsTheFieldHasItsRestDropped) {
  for (int i = 0; i < 100; ++i) fixture.backend.Push(KeyEvent{CharKey('9'), false, true});
  fixture.backend.Key(kKeyEnter);
  EXPECT_EQ(Play({Cmd(Command::ClearField), Pasted('1'), Pasted('2'), Pasted('3'), Pasted('4')}), std::nullopt);
  EXPECT_EQ(number, "123");
  EXPECT_EQ(fixture.backend.BellCount(), 1);
  EXPECT_EQ(fixture.backend.PendingEvents(), 1u);
}

TEST_F(DialogBoxModel, TheFieldRefusesCharactersOutsideItsPicture) {
  // x and the point are refused with a bell each, and 5 is appended to "12".
  EXPECT_EQ(Play({Cmd(Command::End), Char('x'), Char('.'), Char('5')}), std::nullopt);
  EXPECT_EQ(number, "125");
  EXPECT_EQ(fixture.backend.BellCount(), 2);
  EXPECT_TRUE(errors.empty());
  // Three deletions from the start empty "125". The field then takes a minus sign and a blank as
  // well as a digit, so this picture does not stand for digits alone.
  EXPECT_EQ(Play({Cmd(Command::Home), Cmd(Command::DeleteChar), Cmd(Command::DeleteChar),
                  Cmd(Command::DeleteChar), Char('-'), Char(' '), Char('7')}),
            std::nullopt);
  EXPECT_EQ(number, "- 7");
}

TEST_F(DialogBoxModel, LeavingAFieldWithAnInadmissibleTextReports27005) {
  number = "1x";
  // The bound string was changed after SetUp had started the box, so the box is started again with
  // the new text.
  box.Start();
  // Four ways of leaving the field: Tab, Enter for the default button, Alt-O, and a click on
  // "&Ok". Each is refused with one report and the focus stays, hence four errors.
  EXPECT_EQ(Play({Cmd(Command::NextField), Cmd(Command::Accept), Key(kAltO), Click(10, 6)}), std::nullopt);
  EXPECT_EQ(box.Focus(), DialogBox::kFieldFocus);
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0].unit, kDialogBoxUnit);
  EXPECT_EQ(errors[0].code, kErrInvalidCharacter);
  EXPECT_EQ(errors[0].text, kInvalidCharacterText);
  EXPECT_EQ(Play({Cmd(Command::Cancel)}), Command::Cancel);  // cancelling is never refused
  // Removing the x leaves "1", which is admissible, so the same Tab now reaches button 0.
  EXPECT_EQ(Play({Cmd(Command::End), Cmd(Command::Backspace), Cmd(Command::NextField)}), std::nullopt);
  EXPECT_EQ(number, "1");
  EXPECT_EQ(box.Focus(), 0);
}

TEST_F(DialogBoxModel, ProcessingEndsOnItsEndCommandsAndUntakenClicks) {
  struct Case {
    DialogInput input;
    std::optional<Command> ends;
  };
  // Commands from 200 up end the dialog and 199 does not. Of the lower ones tried here, Cancel and
  // 5 end it, while Help and 47 do not.
  const Case cases[] = {
      {Cmd(Command::Cancel), Command::Cancel},
      {Cmd(Command{5}), Command{5}},
      {Cmd(Command{200}), Command{200}},
      {Cmd(Command{221}), Command{221}},
      {Click(1, 1), Command::MouseClick},                    // no control there
      {{Command::MouseEvent, 0, 30, 8}, Command::MouseEvent},
      {Click(20, 6), Command::Cancel},                       // on "&Abbruch"
      {Click(17, 4), std::nullopt},                      // on the field
      {Cmd(Command::Help), std::nullopt},
      {Cmd(Command{47}), std::nullopt},
      {Cmd(Command{199}), std::nullopt},
  };
  for (const auto& c : cases) {
    // Each row starts in the field, so its result does not depend on the row before.
    box.FocusField();
    EXPECT_EQ(box.Process(c.input), c.ends) << c.input.Command;
  }
}

TEST_F(DialogBoxModel, AClickOnTheFieldFocusesItAtTheColumn) {
  box.FocusButton(1);
  EXPECT_EQ(Play({Click(17, 4)}), std::nullopt);
  EXPECT_EQ(box.Focus(), DialogBox::kFieldFocus);
  // The field starts at column 16, so column 17 is its second cell, and the cursor counts from 0.
  EXPECT_EQ(box.Field()->Editor().Cursor(), 1u);
}

TEST_F(DialogBoxModel, HelpIsHandledInsideWithTheFocusedControlsIndex) {
  std::vector<std::uint16_t> topics;
  box.Commands().SetHelpRoutine(
      [&](std::uint8_t, std::uint16_t, std::uint16_t topic) { topics.push_back(topic); });
  // The field was added with index 115 and "&Ok" with 0, so the second request, made after the
  // focus has moved on, reports 0. Neither request ends the dialog.
  EXPECT_EQ(Play({Cmd(Command::Help), Cmd(Command::NextField), Cmd(Command::Help)}), std::nullopt);
  EXPECT_EQ(topics, (std::vector<std::uint16_t>{115, 0}));
}

TEST(DialogBoxBuild, ControlsOutsideTheBoxAndASecondFieldAreErrors) {
  std::string text;
  testing::ScreenFixture fixture;
  DialogBox box(fixture.toolkit, Rect{2, 2, 21, 6}, ColorSet{}, kWindowOptions, PlainControlColors());
  // The box is 20 columns by 5 rows inside. A button 8 wide from column 14 would reach column 21,
  // one too far, so no index is given out and -1 comes back.
  EXPECT_EQ(box.AddButton("&Ok", 14, 5, 8, Command{3}), -1);
  EXPECT_EQ(box.ErrorStatus(), 8301);
  // A new box keeps the error status of the first one out of this check. The second field would
  // fit on its free row, so it is refused purely for being the second.
  DialogBox other(fixture.toolkit, Rect{2, 2, 21, 6}, ColorSet{}, kWindowOptions, PlainControlColors());
  EXPECT_TRUE(other.AddEditField(2, 1, 5, Picture("99999"), TextBinding::To(text)));
  EXPECT_FALSE(other.AddEditField(3, 1, 5, Picture("99999"), TextBinding::To(text)));
  EXPECT_EQ(other.ErrorStatus(), 8300);
}

TEST(DialogBoxBuild, TheLastDefaultButtonWinsAndHasTheFirstFocus) {
  testing::ScreenFixture fixture;
  DialogBox box(fixture.toolkit, Rect{2, 2, 31, 6}, ColorSet{}, kWindowOptions, PlainControlColors());
  box.AddButton("&Ja", 2, 4, 8, Command{200}, 0, true);
  box.AddButton("&Nein", 12, 4, 8, Command{201}, 0, true);
  // There is no field and no focus was set, so Start puts it on the default button. Making "&Nein"
  // the default took that role from "&Ja", and Enter therefore gives 201.
  box.Start();
  EXPECT_FALSE(box.Buttons()[0].IsDefault());
  EXPECT_EQ(box.Focus(), 1);
  EXPECT_EQ(box.Process(Cmd(Command::Accept)), Command{201});
}

}  // namespace
}  // namespace morvak::tui

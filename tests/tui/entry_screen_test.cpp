#include "tui/views/entry_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "tui/views/toolkit_messages.h"

namespace morvak::tui {
namespace {

// Framed, cleared, putting back the screen under it.
constexpr WindowOptions kWindowOptions = kWinFramed | kWinClear | kWinSaveUnder;

EntryInput Cmd(Command command) { return {command, 0, 0, 0}; }
EntryInput Char(char c) { return {Command::Char, static_cast<std::uint8_t>(c), 0, 0}; }
// Column and row count from 1 inside the window, like the field layouts, not from the corner of
// the terminal.
EntryInput Click(int column, int row) { return {Command::MouseClick, 0, column, row}; }

ColorSet PlainColors() { return ColorSet{}; }

// Five fields on a 40x10 area; field 2 is read-only.
class EntryScreenModel : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; ++i) {
      EntryFieldLayout layout;
      layout.Prompt = "Feld " + std::to_string(i);
      layout.PromptRow = i + 1;
      layout.PromptColumn = 1;
      layout.FieldRow = i + 1;
      layout.FieldColumn = 10;
      // Field 0 is narrower than the text it may hold, 5 cells for 12 characters; the others show
      // all 20.
      layout.Width = i == 0 ? 5 : 20;
      layout.FieldPicture = Picture::AnyText(i == 0 ? 12 : 20);
      layout.HelpNumber = static_cast<std::uint16_t>(i + 1);
      // AddField returns the new field's index, which has to match its text's index for the checks
      // on texts to hold.
      EXPECT_EQ(screen.AddField(layout, TextBinding::To(texts[static_cast<std::size_t>(i)])), i);
    }
    screen.SetWrapMode(true);
    screen.SetReadOnly(2, true);
  }

  // Plays inputs; gives the command that ended the run, or None.
  Command Play(const std::vector<EntryInput>& inputs) {
    for (const auto& input : inputs) {
      // The first ending command stops the playing, and inputs after it are not processed.
      if (const auto ended = screen.Process(input)) return *ended;
    }
    return Command::None;
  }

  std::array<std::string, 5> texts{"", "", "fest", "", ""};
  testing::ScreenFixture fixture;
  EntryScreen screen{fixture.toolkit, Rect{11, 6, 50, 15}, kSingleFrame, PlainColors(), kWindowOptions};
};

TEST_F(EntryScreenModel, MovesBetweenFieldsSkippingReadOnlyAndWrapping) {
  struct Case {
    std::vector<Command> commands;
    int field;
  };
  // The editable fields are 0, 1, 3 and 4. Three times Up from 0 gives 4, 3, 1; PageDown and
  // PageUp go to the last and the first. Left, Right and Home stay within the field, even an empty
  // one.
  const Case cases[] = {
      {{Command::NextField}, 1},
      {{Command::NextField, Command::NextField}, 3},  // field 2 is skipped
      {{Command::Down, Command::Down, Command::Down, Command::Down}, 0},  // wraps from 4 to 0
      {{Command::PrevField}, 4},  // wraps from 0 to 4
      {{Command::Up, Command::Up, Command::Up}, 1},
      {{Command::PageDown}, 4},
      {{Command::PageDown, Command::PageUp}, 0},
      {{Command::Left, Command::Right, Command::Home}, 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(screen.Start());
    ASSERT_EQ(screen.CurrentField(), 0);
    for (auto command : c.commands) EXPECT_FALSE(screen.Process(Cmd(command)));
    EXPECT_EQ(screen.CurrentField(), c.field);
    // Without this the next case would start on the field this one ended on.
    screen.SetNextField(0);
  }
}

TEST_F(EntryScreenModel, WithoutWrapModeTheCursorStopsAtEitherEnd) {
  screen.SetWrapMode(false);
  screen.Start();
  Play({Cmd(Command::Up)});
  EXPECT_EQ(screen.CurrentField(), 0);
  // PageDown reaches field 4, and Down then has nowhere to go; with wrapping on it would lead to
  // field 0.
  Play({Cmd(Command::PageDown), Cmd(Command::Down)});
  EXPECT_EQ(screen.CurrentField(), 4);
}

TEST_F(EntryScreenModel, TypingWritesThroughToTheBoundText) {
  screen.Start();
  // Left puts the cursor between "a" and "b", so "X" is inserted there. The run is still going
  // when the texts are checked: an edit reaches the bound text without waiting for the end of the
  // run or for the field to be left.
  Play({Char('a'), Char('b'), Cmd(Command::Left), Char('X'), Cmd(Command::NextField), Char('z')});
  EXPECT_EQ(texts[0], "aXb");
  EXPECT_EQ(texts[1], "z");
  Play({Cmd(Command::Backspace)});
  EXPECT_EQ(texts[1], "");
}

TEST_F(EntryScreenModel, EndingCommandsEndTheRunAndReportTheCommand) {
  // Cancel, DoneKey and the caller's own commands 201 and 250 all end a run, and the field stays
  // the one that was current.
  for (Command command : {Command::Cancel, Command::DoneKey, Command{201}, Command{250}}) {
    screen.SetNextField(0);
    screen.Start();
    EXPECT_EQ(Play({Cmd(Command::NextField), Cmd(command)}), command);
    EXPECT_EQ(screen.LastCommand(), command);
    EXPECT_EQ(screen.CurrentField(), 1);
  }
  screen.Start();  // a new run continues on the field the last one ended on
  EXPECT_EQ(screen.CurrentField(), 1);
  // These three neither end the run nor count as an ending command, so Play gets through the whole
  // list.
  EXPECT_EQ(Play({Cmd(Command{5}), Cmd(Command::MouseClick), Cmd(Command::Help)}), Command::None);
}

TEST_F(EntryScreenModel, HooksAreCalledInOrderWithTheirFieldNumbers) {
  std::vector<std::string> calls;
  screen.SetPreEditHook([&](EntryScreen& s) { calls.push_back("pre " + std::to_string(s.CurrentField())); });
  screen.SetPostEditHook([&](EntryScreen& s) {
    calls.push_back("post " + std::to_string(s.CurrentField()) + " " +
                    std::to_string(NumberOf(s.LastCommand())));
  });
  screen.Start();
  // The path is 0, 1, 3 and back to 1, skipping read-only field 2. Each field left gives a "post"
  // before the next "pre", and after the ending 201 no further "pre" follows.
  EXPECT_EQ(Play({Cmd(Command::NextField), Cmd(Command::NextField), Cmd(Command::Up), Cmd(Command{201})}),
            Command{201});
  const std::vector<std::string> expected = {"pre 0",     "post 0 20", "pre 1",  "post 1 20",
                                             "pre 3",     "post 3 12", "pre 1",  "post 1 201"};
  EXPECT_EQ(calls, expected);
}

TEST_F(EntryScreenModel, PostEditHookKeepsTheCursorInItsFieldByClearingTheCommand) {
  int refusals = 0;
  screen.SetPostEditHook([&](EntryScreen& s) {
    // Anything but "ok" in field 0 is refused, whether the command would move the cursor or end
    // the run.
    if (s.CurrentField() == 0 && s.LastCommand() != Command::Cancel && texts[0] != "ok") {
      ++refusals;
      s.SetNextField(0);
      s.SetLastCommand(Command::None);
    }
  });
  screen.Start();
  // NextField, 201 and Down are refused in turn, which makes three; typing "x" does not call the
  // hook.
  EXPECT_EQ(Play({Char('x'), Cmd(Command::NextField), Cmd(Command{201}), Cmd(Command::Down)}), Command::None);
  EXPECT_EQ(screen.CurrentField(), 0);
  EXPECT_EQ(refusals, 3);
  // ClearField removes the "x" first, so the text is exactly "ok" and the move succeeds.
  EXPECT_EQ(Play({Cmd(Command::ClearField), Char('o'), Char('k'), Cmd(Command::NextField)}), Command::None);
  EXPECT_EQ(screen.CurrentField(), 1);
  screen.SetNextField(0);
  screen.Start();
  // With "bad" in field 0 the hook would refuse another command; its own exception for Cancel lets
  // this one end the run.
  texts[0] = "bad";
  screen.Start();
  EXPECT_EQ(Play({Cmd(Command::Cancel)}), Command::Cancel);  // quitting is never refused
}

TEST_F(EntryScreenModel, HookChoosesTheFieldTheNextRunContinuesOn) {
  screen.Start();
  EXPECT_EQ(Play({Cmd(Command{201})}), Command{201});
  // The choice made between two runs takes effect at the next Start.
  screen.SetNextField(3);
  screen.Start();
  EXPECT_EQ(screen.CurrentField(), 3);
  screen.SetNextField(2);  // read-only: the next editable one
  screen.Start();
  EXPECT_EQ(screen.CurrentField(), 3);
}

TEST_F(EntryScreenModel, MouseClickMovesToTheFieldAndColumn) {
  // The text is set before Start, which loads it, so that the clicks have characters to land on.
  texts[3] = "abcdef";
  screen.Start();
  // Row 4 is field 3, whose first cell is column 10, so column 13 puts the cursor at 13 - 10 = 3.
  Play({Click(13, 4)});
  EXPECT_EQ(screen.CurrentField(), 3);
  EXPECT_EQ(screen.Field(3).Editor().Cursor(), 3u);
  Play({Click(11, 4)});
  EXPECT_EQ(screen.Field(3).Editor().Cursor(), 1u);
  // Field 1 covers columns 10 to 29, so column 39 in its row misses it.
  Play({Click(12, 3), Click(1, 1), Click(39, 2)});  // read-only field, a prompt, beside a field
  EXPECT_EQ(screen.CurrentField(), 3);
}

TEST_F(EntryScreenModel, InputErrorsGoToTheErrorHookOrTheBell) {
  std::vector<std::uint16_t> errors;
  screen.Start();
  Play({Cmd(Command::NextField)});
  // The field holds 20 characters; the 21st is refused with the one bell counted below.
  for (int i = 0; i < 21; ++i) Play({Char('x')});
  EXPECT_EQ(texts[1].size(), 20u);
  EXPECT_EQ(fixture.backend.BellCount(), 1);
  screen.SetErrorHook([&](std::uint8_t unit, std::uint16_t code, std::string_view) {
    EXPECT_EQ(unit, kEntryScreenUnit);
    errors.push_back(code);
  });
  // With an error hook set, the refusal is reported there and the bell stays silent.
  Play({Char('y')});
  EXPECT_EQ(errors, std::vector<std::uint16_t>{kErrFieldFull});
  EXPECT_EQ(fixture.backend.BellCount(), 1);
}

// A paste far longer than the field: once the field is full, the rest of
// the paste is dropped at once with one bell; keys typed after it still act.
TEST_F(EntryScreenModel, ThePasteThatFillsTheFieldIsDroppedAtOnceWithOneBell) {
  fixture.backend.Key(kKeyTab);
  for (int i = 0; i < 5000; ++i) fixture.backend.Push(KeyEvent{CharKey('p'), false, true});
  fixture.backend.Key(kKeyTab).Key(kKeyEsc);
  screen.Run();
  EXPECT_EQ(texts[1], std::string(20, 'p'));
  EXPECT_EQ(fixture.backend.BellCount(), 1);
  EXPECT_EQ(screen.CurrentField(), 3);
  EXPECT_TRUE(fixture.backend.IsScriptDone());
}

TEST_F(EntryScreenModel, HelpGoesToTheHelpRoutineWithTheFieldsHelpNumber) {
  std::vector<std::uint16_t> topics;
  screen.Commands().SetHelpRoutine(
      [&](std::uint8_t, std::uint16_t, std::uint16_t topic) { topics.push_back(topic); });
  screen.Start();
  // Asking for help does not end the run; the topic follows the current field, 1 for field 0 and 2
  // for field 1.
  EXPECT_EQ(Play({Cmd(Command::Help), Cmd(Command::NextField), Cmd(Command::Help)}), Command::None);
  EXPECT_EQ(topics, (std::vector<std::uint16_t>{1, 2}));
}

TEST(EntryScreenBuild, FieldsOutsideTheAreaAndEmptyScreensAreErrors) {
  testing::ScreenFixture fixture;
  EntryScreen screen(fixture.toolkit, Rect{2, 2, 21, 6}, kSingleFrame, PlainColors(), kWindowOptions);
  std::string text;
  EntryFieldLayout layout;
  layout.FieldRow = 5;
  layout.FieldColumn = 11;
  // The area is 20 columns by 5 rows, and columns 11 to 20 in row 5 just fit into its last corner.
  layout.Width = 10;
  layout.FieldPicture = Picture::AnyText(10);
  EXPECT_FALSE(screen.Start());
  EXPECT_EQ(screen.ErrorStatus(), kErrNoFields);
  // The error from the failed Start is cleared so that the 0 checked below speaks for AddField
  // alone.
  screen.ClearErrorStatus();
  EXPECT_EQ(screen.AddField(layout, TextBinding::To(text)), 0);
  EXPECT_EQ(screen.ErrorStatus(), 0);
  layout.FieldColumn = 12;  // one column too far right
  // Columns 12 to 21 pass the right edge; -1 stands in for the index and ErrorStatus holds the
  // reason.
  EXPECT_EQ(screen.AddField(layout, TextBinding::To(text)), -1);
  EXPECT_EQ(screen.ErrorStatus(), 8301);
}

TEST(EntryScreenBuild, AllFieldsReadOnlyStillEndsOnItsCommands) {
  testing::ScreenFixture fixture;
  EntryScreen screen(fixture.toolkit, Rect{2, 2, 21, 6}, kSingleFrame, PlainColors(), kWindowOptions);
  std::string text = "x";
  EntryFieldLayout layout;
  layout.FieldPicture = Picture::AnyText(5);
  layout.Width = 5;
  screen.AddField(layout, TextBinding::To(text));
  screen.SetReadOnly(0, true);
  ASSERT_TRUE(screen.Start());
  // Start succeeds without an editable field, and -1 means there is no current one; callers must
  // not use it as an index.
  EXPECT_EQ(screen.CurrentField(), -1);
  EXPECT_FALSE(screen.Process(Char('a')));
  EXPECT_EQ(screen.Process(Cmd(Command::Cancel)), Command::Cancel);
  EXPECT_EQ(text, "x");
}

}  // namespace
}  // namespace morvak::tui

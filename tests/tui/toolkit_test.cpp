#include "tui/views/toolkit.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "tui/views/button_release.h"

namespace morvak::tui {
namespace {

using testing::ScreenFixture;

MouseEvent Press(int column, int row, std::uint8_t button = kLeftButton) {
  return {MouseAction::Press, button, column, row};
}
MouseEvent Move(int column, int row) { return {MouseAction::Move, 0, column, row}; }
MouseEvent Release(int column, int row, std::uint8_t button = 0) {
  return {MouseAction::Release, button, column, row};
}

TEST(MouseState, ConfinedMouseStaysInItsAreaWhileThePointerIsStillFollowed) {
  Mouse mouse(true);
  mouse.Apply(Move(20, 10));
  mouse.Confine({20, 10, 20, 10});
  mouse.Apply(Move(25, 12));
  EXPECT_EQ(mouse.Column(), 20);
  EXPECT_EQ(mouse.Row(), 10);
  mouse.Confine(kFullScreen);
  mouse.FollowPointer();
  EXPECT_EQ(mouse.Column(), 25);
  EXPECT_EQ(mouse.Row(), 12);
  mouse.Apply(Move(26, 12));
  EXPECT_EQ(mouse.Column(), 26);
  mouse.MoveTo(100, 0);
  EXPECT_EQ(mouse.Column(), 80);
  EXPECT_EQ(mouse.Row(), 1);
}

TEST(MouseState, ButtonsHeldFollowPressesAndReleases) {
  struct Step {
    MouseEvent Event;
    std::uint8_t Held;
  };
  const Step steps[] = {
      {Press(1, 1), kLeftButton},
      {Press(1, 1, kRightButton), kLeftButton | kRightButton},
      {Release(1, 1, kLeftButton), kRightButton},
      {Move(2, 2), kRightButton},
      {Press(2, 2, kMiddleButton), kRightButton | kMiddleButton},
      {Release(2, 2), 0},  // the X10 form releases all
  };
  // One mouse goes through all the steps, so each expected mask builds on the buttons the step
  // before left held.
  Mouse mouse(true);
  for (const auto& step : steps) {
    mouse.Apply(step.Event);
    EXPECT_EQ(mouse.Buttons(), step.Held) << step.Event;
  }
}

TEST(ToolkitEvents, KeysCarryTheShiftStateAndMouseReportsMoveTheMouse) {
  ScreenFixture f;
  f.backend.Script({KeyEvent{kKeyLeft, true}, Press(7, 8), KeyEvent{kKeyLeft}});
  EXPECT_EQ(f.toolkit.NextEvent(), Event(KeyEvent{kKeyLeft, true}));
  EXPECT_TRUE(f.toolkit.IsShiftHeld());
  f.toolkit.NextEvent();
  EXPECT_EQ(f.toolkit.GetMouse().Column(), 7);
  EXPECT_EQ(f.toolkit.GetMouse().Row(), 8);
  EXPECT_TRUE(f.toolkit.GetMouse().IsAnyButtonHeld());
  f.toolkit.NextEvent();
  EXPECT_FALSE(f.toolkit.IsShiftHeld());
  EXPECT_EQ(f.toolkit.NextEvent(), Event(KeyEvent{kKeyEsc}));  // the script has ended
}

TEST(ToolkitEvents, DiscardingMouseEventsKeepsTheKeys) {
  ScreenFixture f;
  f.backend.Script({Press(3, 3), KeyEvent{kKeyEnter}, Move(4, 4), Release(4, 4), KeyEvent{kKeyTab}});
  f.toolkit.DiscardMouseEvents();
  EXPECT_EQ(f.toolkit.GetMouse().Column(), 4);  // the reports still moved the mouse
  EXPECT_FALSE(f.toolkit.GetMouse().IsAnyButtonHeld());
  EXPECT_EQ(f.toolkit.NextEvent(), Event(KeyEvent{kKeyEnter}));
  EXPECT_EQ(f.toolkit.NextEvent(), Event(KeyEvent{kKeyTab}));
}

// Pasted keys read ahead are dropped as well as the backend's; a mouse
// report among them and what came after the paste stay, a second paste
// included.
TEST(ToolkitEvents, DroppingARestOfPasteReadAheadKeepsWhatFollowsIt) {
  const auto pasted = [](char c) { return KeyEvent{CharKey(c), false, true}; };
  ScreenFixture f;
  f.backend.Script({pasted('a'), pasted('b'), Move(4, 4), pasted('c'), KeyEvent{kKeyEnter}, pasted('d')});
  ASSERT_TRUE(f.toolkit.KeyWaiting());  // reads the whole script ahead
  EXPECT_EQ(f.toolkit.NextEvent(), Event(pasted('a')));
  f.toolkit.DropRestOfPaste();
  EXPECT_TRUE(std::holds_alternative<MouseEvent>(f.toolkit.NextEvent()));
  EXPECT_EQ(f.toolkit.NextEvent(), Event(KeyEvent{kKeyEnter}));
  EXPECT_EQ(f.toolkit.NextEvent(), Event(pasted('d')));
}

// Feeds the wait for the buttons' release from the toolkit's events until
// it is done.
void WaitForRelease(Toolkit& toolkit) {
  ButtonRelease release(toolkit);
  // A wait that is already over must not call NextEvent, which would take an event meant for the
  // caller.
  if (release.IsOver()) return;
  while (release.Feed(toolkit.NextEvent()) == GestureState::Going) {
  }
}

TEST(ButtonRelease, EndsOnReleaseAndLeavesLaterEventsQueued) {
  ScreenFixture f;
  f.backend.Script({Press(5, 5), Move(6, 5), Move(7, 5), Release(7, 5), KeyEvent{kKeyEnter}});
  f.toolkit.NextEvent();
  WaitForRelease(f.toolkit);
  EXPECT_FALSE(f.toolkit.GetMouse().IsAnyButtonHeld());
  EXPECT_EQ(f.toolkit.GetMouse().Column(), 7);  // the motions were read
  EXPECT_EQ(f.toolkit.NextEvent(), Event(KeyEvent{kKeyEnter}));
}

// The wait reads the key from the queue to learn that the drag is over, so it has to hand it back:
// the next NextEvent returns F1, ahead of the move still in the script. The buttons count as
// released although no release was reported.
TEST(ButtonRelease, AKeyInTheMiddleOfADragEndsItAndIsNotLost) {
  ScreenFixture f;
  f.backend.Script({Press(5, 5), KeyEvent{kKeyF1}, Move(9, 9)});
  f.toolkit.NextEvent();
  ButtonRelease release(f.toolkit);
  ASSERT_FALSE(release.IsOver());
  EXPECT_EQ(release.Feed(f.toolkit.NextEvent()), GestureState::Done);
  EXPECT_FALSE(f.toolkit.GetMouse().IsAnyButtonHeld());
  EXPECT_EQ(f.toolkit.NextEvent(), Event(KeyEvent{kKeyF1}));
}

TEST(ButtonRelease, AWaitWhoseReleaseNeverComesEndsWithTheInput) {
  ScreenFixture f;
  f.backend.Script({Press(5, 5), Move(6, 6)});
  f.toolkit.NextEvent();
  WaitForRelease(f.toolkit);  // answered by the Esc of the played-out script
  EXPECT_FALSE(f.toolkit.GetMouse().IsAnyButtonHeld());
}

TEST(ToolkitWaitForKey, TakesOneKeyAndDiscardsEverythingWaiting) {
  ScreenFixture f;
  f.backend.Script({Move(2, 2), KeyEvent{0x1E61}, KeyEvent{0x3062}, KeyEvent{kKeyEnter}});
  // The move does not end the wait. The first key does, and the two keys behind it are thrown
  // away.
  f.toolkit.WaitForKey();
  EXPECT_TRUE(f.backend.IsScriptDone());
  EXPECT_FALSE(f.toolkit.KeyWaiting());
}

TEST(ToolkitWaitForKey, EndOfInputCountsAsAKey) {
  ScreenFixture f;
  f.toolkit.WaitForKey();  // returns at once on an empty script
  SUCCEED();
}

}  // namespace
}  // namespace morvak::tui

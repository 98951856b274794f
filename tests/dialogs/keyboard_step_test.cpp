#include "dialogs/move_resize.h"

#include <gtest/gtest.h>

#include "dialogs/dialog_commands.h"

namespace morvak::dialogs {
namespace {

TEST(KeyboardStep, ArrowsStepOneCellAndHomeEndReachTheLimits) {
  // Frame at columns 23..58, rows 10..16; it may lie in rows 2..24.
  FrameBounds bounds{{23, 10, 58, 16}, 1, 2, 80, 24, 27, 3};
  struct Case {
    tui::Command command;
    bool sizing;
    StepDelta delta;
  };
  const Case cases[] = {
      {tui::Command::Up, false, {0, -1}},       {tui::Command::Down, false, {0, 1}},
      {tui::Command::Left, false, {-1, 0}},     {tui::Command::Right, false, {1, 0}},
      {tui::Command::Left, true, {-1, 0}},      {tui::Command::Home, false, {-22, 0}},
      {tui::Command::Home, true, {-9, 0}},      {tui::Command::PageUp, false, {0, -8}},
      {tui::Command::PageUp, true, {0, -4}},    {tui::Command::End, false, {22, 0}},
      {tui::Command::End, true, {22, 0}},       {tui::Command::PageDown, false, {0, 8}},
      {tui::Command::PageDown, true, {0, 8}},   {tui::Command::Accept, false, {0, 0}},
      {ZoomCommand, true, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyboardStep(c.command, bounds, c.sizing), c.delta)
        << c.command << (c.sizing ? " sizing" : " moving");
  }
}

}  // namespace
}  // namespace morvak::dialogs

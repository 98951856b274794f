/*
 * Checks the arithmetic that turns a command into a step of columns and rows, from a frame, its
 * limits and the choice between moving and sizing. No window or screen is involved.
 */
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
  using tui::Command;
  // Moving Home gives 1 - 23 = -22. Sizing Home narrows 36 columns to 27, so -9; sizing PageUp
  // cuts 7 rows to 3, so -4. Accept and ZoomCommand are no steps and give zero.
  const Case cases[] = {
      {Command::Up, false, {0, -1}},      {Command::Down, false, {0, 1}},
      {Command::Left, false, {-1, 0}},    {Command::Right, false, {1, 0}},
      {Command::Left, true, {-1, 0}},     {Command::Home, false, {-22, 0}},
      {Command::Home, true, {-9, 0}},     {Command::PageUp, false, {0, -8}},
      {Command::PageUp, true, {0, -4}},   {Command::End, false, {22, 0}},
      {Command::End, true, {22, 0}},      {Command::PageDown, false, {0, 8}},
      {Command::PageDown, true, {0, 8}},  {Command::Accept, false, {0, 0}},
      {ZoomCommand, true, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyboardStep(c.command, bounds, c.sizing), c.delta)
        << c.command << (c.sizing ? " sizing" : " moving");
  }
}

}  // namespace
}  // namespace morvak::dialogs

#include "dialogs/keyboard_step.h"

#include <gtest/gtest.h>

#include "dialogs/dialog_commands.h"

namespace morvak::dialogs {
namespace {

TEST(KeyboardStep, ArrowsStepOneCellAndHomeEndReachTheLimits) {
  // Frame at columns 23..58, rows 10..16; it may lie in rows 2..24.
  FrameBounds bounds{{23, 10, 58, 16}, 1, 2, 80, 24, 27, 3};
  struct Case {
    std::uint16_t command;
    bool sizing;
    StepDelta delta;
  };
  const Case cases[] = {
      {UpCommand, false, {0, -1}},       {DownCommand, false, {0, 1}},
      {LeftCommand, false, {-1, 0}},     {RightCommand, false, {1, 0}},
      {LeftCommand, true, {-1, 0}},      {HomeCommand, false, {-22, 0}},
      {HomeCommand, true, {-9, 0}},      {PageUpCommand, false, {0, -8}},
      {PageUpCommand, true, {0, -4}},    {EndCommand, false, {22, 0}},
      {EndCommand, true, {22, 0}},       {PageDownCommand, false, {0, 8}},
      {PageDownCommand, true, {0, 8}},   {AcceptCommand, false, {0, 0}},
      {ZoomCommand, true, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyboardStep(c.command, bounds, c.sizing), c.delta)
        << c.command << (c.sizing ? " sizing" : " moving");
  }
}

}  // namespace
}  // namespace morvak::dialogs

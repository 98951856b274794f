#pragma once

#include <memory>

#include "tui/screen/event.h"
#include "tui/views/command_processor.h"
#include "tui/views/commands.h"
#include "tui/views/gesture.h"
#include "tui/views/window.h"

namespace morvak::dialogs {

// What the frame handling works on: a box's window, the command processor
// that reads its keys and mouse, the command its processing ended on (with
// the mouse report of a click), and what a call leaves for the box's event
// loop to feed (a drag, a keyboard move, the wait for the mouse buttons'
// release); none when the call did all.
struct FrameTarget {
  FrameTarget(tui::Window& window, const tui::CommandProcessor& commands,
              tui::Command lastCommand = tui::Command::None)
      : Window(window), Commands(commands), LastCommand(lastCommand) {}

  tui::Window& Window;
  const tui::CommandProcessor& Commands;
  tui::Command LastCommand;
  // The press that ended the processing when LastCommand is a click.
  tui::MouseEvent Press;
  std::unique_ptr<tui::Gesture> Follow;
};

}  // namespace morvak::dialogs

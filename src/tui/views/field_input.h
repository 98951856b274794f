#pragma once

#include <cstdint>
#include <optional>

#include "tui/views/command_processor.h"
#include "tui/views/commands.h"
#include "tui/views/field_editor.h"
#include "tui/views/window.h"

namespace morvak::tui {

class Toolkit;

// One command read while a window of fields runs (an entry screen, a dialog
// box): the command number, the key that gave it (its character for
// typing), whether that was pasted text and, for a mouse command, the cell
// relative to the window's inner area (1-based).
struct FieldInput {
  tui::Command Command = tui::Command::None;
  KeyCode Key = 0;
  int Column = 0;
  int Row = 0;
  bool Pasted = false;
};

// Reads the next command from the processor; a mouse command comes with the
// mouse's cell relative to the window's inner area.
FieldInput ReadFieldInput(CommandProcessor& commands, Toolkit& toolkit, const Window& window);
// The input of a command read, with the mouse's cell for a mouse command.
FieldInput FieldInputOf(const ReadCommand& read, const Toolkit& toolkit, const Window& window);

// Gives an editing command to a field's editor: a typed character (`key`),
// cursor movement, deletion, insert mode. None when the command is no
// editing command; otherwise what became of the typed character, or
// Accepted for the other commands.
std::optional<TypeResult> ApplyEditCommand(FieldEditor& editor, Command command, KeyCode key);

// Shows the cursor on the editor's cursor cell of a field whose first cell
// is at the window-relative `column` and `row`: an underline in insert
// mode, a block in overtype. A cell that the window's inner area cuts off
// (a box sized smaller than its field) hides the cursor.
void PlaceFieldCursor(Toolkit& toolkit, const Window& window, int column, int row,
                      const FieldEditor& editor);

}  // namespace morvak::tui

#include "tui/views/field_input.h"

#include "tui/views/toolkit.h"

namespace morvak::tui {

FieldInput ReadFieldInput(CommandProcessor& commands, Toolkit& toolkit, const Window& window) {
  return FieldInputOf(commands.GetCommand(toolkit), toolkit, window);
}

FieldInput FieldInputOf(const ReadCommand& read, const Toolkit& toolkit, const Window& window) {
  FieldInput input{read.Command, read.Key.Code, 0, 0, read.Key.Pasted};
  if (IsMouseClick(read.Command)) {
    const Mouse& mouse = toolkit.GetMouse();
    // Screen cells become 1-based inner cells: with X1 at 10, a click in column 12 gives 3. A
    // click left of or above the inner area gives 0 or less.
    input.Column = mouse.Column() - window.Inner().X1 + 1;
    input.Row = mouse.Row() - window.Inner().Y1 + 1;
  }
  return input;
}

std::optional<TypeResult> ApplyEditCommand(FieldEditor& editor, Command command, KeyCode key) {
  switch (command) {
    // Only the low byte of the key code is the character.
    case Command::Char: return editor.Type(static_cast<char>(key & 0xFF));
    case Command::Left: editor.MoveLeft(); break;
    case Command::Right: editor.MoveRight(); break;
    case Command::Home: editor.MoveHome(); break;
    case Command::End: editor.MoveEnd(); break;
    case Command::WordLeft: editor.MoveWordLeft(); break;
    case Command::WordRight: editor.MoveWordRight(); break;
    case Command::Backspace: editor.DeleteBeforeCursor(); break;
    case Command::DeleteChar: editor.DeleteAtCursor(); break;
    case Command::ClearField: editor.Clear(); break;
    case Command::DeleteToEnd: editor.DeleteToEnd(); break;
    case Command::DeleteWord: editor.DeleteWordRight(); break;
    case Command::ToggleInsert: editor.ToggleInsertMode(); break;
    // Tells the caller that the editor was not touched and the command is still to be handled.
    default: return std::nullopt;
  }
  return TypeResult::Accepted;
}

void PlaceFieldCursor(Toolkit& toolkit, const Window& window, int column, int row,
                      const FieldEditor& editor) {
  CursorState cursor;
  cursor.Column = window.ScreenColumn(column + static_cast<int>(editor.CursorColumn()));
  cursor.Row = window.ScreenRow(row);
  cursor.Shape = editor.IsInsertMode() ? CursorShape::Underline : CursorShape::Block;
  if (!window.Inner().Contains(cursor.Column, cursor.Row)) cursor.Shape = CursorShape::Hidden;
  toolkit.SetCursor(cursor);
}

}  // namespace morvak::tui

#include "tui/views/field_input.h"

#include "tui/views/toolkit.h"

namespace morvak::tui {

FieldInput ReadFieldInput(CommandProcessor& commands, Toolkit& toolkit, const Window& window) {
  const ReadCommand read = commands.GetCommand(toolkit);
  FieldInput input{read.Command, read.Key.Code, 0, 0, read.Key.Pasted};
  if (read.Command == kCmdMouseClick || read.Command == kCmdMouseEvent) {
    const Mouse& mouse = toolkit.GetMouse();
    input.Column = mouse.Column() - window.Inner().X1 + 1;
    input.Row = mouse.Row() - window.Inner().Y1 + 1;
  }
  return input;
}

std::optional<TypeResult> ApplyEditCommand(FieldEditor& editor, CommandNumber command,
                                           std::uint16_t key) {
  switch (command) {
    case kCmdChar: return editor.Type(static_cast<char>(key & 0xFF));
    case kCmdLeft: editor.MoveLeft(); break;
    case kCmdRight: editor.MoveRight(); break;
    case kCmdHome: editor.MoveHome(); break;
    case kCmdEnd: editor.MoveEnd(); break;
    case kCmdWordLeft: editor.MoveWordLeft(); break;
    case kCmdWordRight: editor.MoveWordRight(); break;
    case kCmdBackspace: editor.DeleteBeforeCursor(); break;
    case kCmdDeleteChar: editor.DeleteAtCursor(); break;
    case kCmdClearField: editor.Clear(); break;
    case kCmdDeleteToEnd: editor.DeleteToEnd(); break;
    case kCmdDeleteWord: editor.DeleteWordRight(); break;
    case kCmdToggleInsert: editor.ToggleInsertMode(); break;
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
  toolkit.SetCursor(cursor);
}

}  // namespace morvak::tui

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/screen/cell.h"
#include "tui/screen/color_set.h"
#include "tui/views/command_processor.h"
#include "tui/views/commands.h"
#include "tui/views/field_editor.h"
#include "tui/views/field_editor_binding.h"
#include "tui/views/field_input.h"
#include "tui/views/frame.h"
#include "tui/views/picture.h"
#include "tui/views/window.h"

namespace morvak::tui {

// Where and how an entry screen shows one text field. Rows and columns are
// 1-based and relative to the inner area of the screen's window.
struct EntryFieldLayout {
  std::string Prompt;
  int PromptRow = 1;
  int PromptColumn = 1;
  int FieldRow = 1;
  int FieldColumn = 1;
  std::size_t Width = 1;
  Picture FieldPicture;
  std::uint16_t HelpNumber = 0;
};

// One text field of an entry screen: its layout, the caller's text it edits,
// and its per-field settings. Owned by the entry screen; not movable, since
// its editor points into it.
class EntryField {
 public:
  EntryField(EntryFieldLayout layout, TextBinding binding);
  EntryField(const EntryField&) = delete;
  EntryField& operator=(const EntryField&) = delete;

  const EntryFieldLayout& Layout() const { return layout_; }
  FieldEditor& Editor() { return editor_; }
  const FieldEditor& Editor() const { return editor_; }

  // Reads the caller's text again (before a run: the caller may have changed it).
  void Load();
  // Writes the edited text back to the caller.
  void Store() const;

  // A read-only field is skipped by the cursor and drawn in the protected
  // colors; its prompt may get a color of its own.
  bool IsReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // Prompt color while read-only; none means the screen's read-only prompt color.
  const std::optional<ColorPair>& ReadOnlyPromptColor() const { return readOnlyPrompt_; }
  void SetReadOnlyPromptColor(ColorPair attributes) { readOnlyPrompt_ = attributes; }

  // A masked field shows one '*' for each character of its text.
  void SetMasked(bool masked) { masked_ = masked; }

  // The field's cells as shown: the visible part of the text, padded.
  std::string Shown() const;

  // Whether the window-relative cell lies on the field's visible cells.
  bool Contains(int column, int row) const {
    return row == layout_.FieldRow && column >= layout_.FieldColumn &&
           column < layout_.FieldColumn + static_cast<int>(layout_.Width);
  }

 private:
  EntryFieldLayout layout_;
  TextBinding binding_;
  std::string text_;
  FieldEditor editor_;
  bool readOnly_ = false;
  bool masked_ = false;
  std::optional<ColorPair> readOnlyPrompt_;
};

// One command read while an entry screen runs; for a mouse click with the
// cell relative to the window's inner area.
using EntryInput = FieldInput;

// A form of text fields in a window that the operator edits in place,
// moving between them with the keyboard or the mouse, until a command ends
// it. Fields are numbered from 0 in the order they were added. Owned by its
// caller; the texts it edits belong to the caller too.
//
// Colors come from the window's color set: Text for the inner area,
// Prompt / SelectedPrompt / ProtectedPrompt for the prompts, Field /
// SelectedField / ProtectedField for the fields, Frame and Header for the
// frame and its texts.
class EntryScreen {
 public:
  using Hook = std::function<void(EntryScreen&)>;
  // Unit code, error code and text of an input error in a field.
  using ErrorHook = std::function<void(std::uint8_t, std::uint16_t, std::string_view)>;

  // Builds the screen on a window with the given inner rectangle (screen
  // cells), frame characters, color set and window options; the window's
  // own status (kErrBadCoordinates) becomes ErrorStatus(). The
  // command processor starts as the entry key set with mouse input off.
  // Pre: toolkit outlives the screen.
  EntryScreen(Toolkit& toolkit, const Rect& inner, const FrameChars& chars, const ColorSet& colors,
              WindowOptions options);
  // Takes the window off the screen while the controls still exist.
  ~EntryScreen() { Erase(); }
  EntryScreen(const EntryScreen&) = delete;
  EntryScreen& operator=(const EntryScreen&) = delete;

  // The window, for frame texts, colors and erasing; the command processor,
  // for added keys, the help routine and mouse input.
  Window& GetWindow() { return window_; }
  CommandProcessor& Commands() { return commands_; }

  // Adds a field and gives its number; a field outside the area records
  // kErrBadFieldCoordinates and is not added (the result is then -1).
  int AddField(EntryFieldLayout layout, TextBinding binding);
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  // Pre: 0 <= field < FieldCount().
  EntryField& Field(int field) { return *fields_[static_cast<std::size_t>(field)]; }
  const EntryField& Field(int field) const { return *fields_[static_cast<std::size_t>(field)]; }

  // Wrap mode: forward past the last field goes to the first, back from the
  // first to the last. Without it the cursor stops at either end.
  void SetWrapMode(bool on) { wrap_ = on; }
  void SetReadOnly(int field, bool readOnly);
  void SetReadOnlyPromptColor(int field, ColorPair colors);

  void SetPreEditHook(Hook hook) { preEdit_ = std::move(hook); }
  void SetPostEditHook(Hook hook) { postEdit_ = std::move(hook); }
  // Input errors in a field go to the error hook; without one they ring
  // the bell.
  void SetErrorHook(ErrorHook hook) { error_ = std::move(hook); }

  // For hooks and callers: the field being edited (-1 before the first run
  // or when no field can be edited), the command that ended its edit, and
  // the field to edit next.
  int CurrentField() const { return current_; }
  Command LastCommand() const { return lastCommand_; }
  void SetLastCommand(Command command) { lastCommand_ = command; }
  // The next run, or the current one once the field is left, continues on
  // `field` (or the next editable field after it).
  void SetNextField(int field) { nextField_ = field; }

  bool IsInsertMode() const { return insert_; }
  // 0, or the toolkit error code of the last failure in building or running.
  ToolkitError ErrorStatus() const { return errorStatus_; }
  void ClearErrorStatus() { errorStatus_ = {}; }

  // Runs the screen: opens its window if it is not open, continues on the
  // chosen field (SetNextField) or the one the last run ended on, and reads
  // commands until one ends the run; gives that command. Gives Command::None at
  // once, with ErrorStatus() set, when the window cannot open or the screen
  // has no field.
  Command Run();
  // Takes the window off the screen (the screen under it comes back).
  void Erase();
  // Draws the fields again (after the caller changed a bound text, say).
  void Redraw();

  // The steps of Run, for callers and tests that drive the screen command
  // by command: Start reads the bound texts again and enters the chosen
  // field (false, with kErrNoFields, when there is no field); Process handles one
  // command and gives the command that ends the run, if it did.
  bool Start();
  std::optional<Command> Process(const EntryInput& input);

  // Whether a command ends a run (unless a post-edit hook clears it).
  static bool IsEndingCommand(Command command);

 private:
  void Enter(int field, bool fromStart);
  void Edit(const EntryInput& input);
  void ReportTyping(TypeResult typed);
  void ReportInputError(std::uint16_t code, std::string_view text);
  // The field a movement command leads to, or none when it stays.
  std::optional<int> Target(const EntryInput& input) const;
  std::optional<int> Step(int from, int direction) const;
  std::optional<int> FirstEditableFrom(int field, int direction) const;
  bool IsEditable(int field) const;
  std::optional<Command> Leave(Command command, std::optional<int> target, const EntryInput& input);
  void DrawFields(Window& window);
  void PlaceCursor();

  Toolkit& toolkit_;
  Window window_;
  CommandProcessor commands_;
  std::vector<std::unique_ptr<EntryField>> fields_;
  bool wrap_ = false;
  bool insert_ = true;
  int current_ = -1;
  std::optional<int> nextField_;
  Command lastCommand_ = Command::None;
  ToolkitError errorStatus_;
  Hook preEdit_;
  Hook postEdit_;
  ErrorHook error_;
};

}  // namespace morvak::tui

#pragma once

#include <array>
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
#include "tui/views/option_set.h"
#include "tui/views/picture.h"
#include "tui/views/push_button.h"
#include "tui/views/window.h"

namespace morvak::tui {

// A line of text in a dialog box at a box-relative row and column (1-based),
// drawn in the box's text color. It takes no focus and no input.
struct StaticText {
  int Row = 1;
  int Column = 1;
  std::string Text;
};

// Options of an edit field, combined with |.
using FieldOptions = OptionSet<struct FieldOptionKind>;
// When the field gets the focus with its initial text, the first character
// typed replaces that text instead of being added to it.
inline constexpr FieldOptions kFieldReplaceFirst = FieldOptions::Bit(0x0001);
// End puts the cursor behind a text that fills the field, so that Backspace
// takes its last character (FieldEditor::SetEndBehindFullText).
inline constexpr FieldOptions kFieldEndBehindText = FieldOptions::Bit(0x0002);

// The edit field of a dialog box: a text edited in place under a picture, at
// a box-relative row and column (1-based), Width cells wide. Owned by the
// box; not movable, since its editor points into it.
class EditField {
 public:
  EditField(int row, int column, std::size_t width, Picture picture, TextBinding binding,
            std::uint16_t helpIndex, FieldOptions options = {});
  EditField(const EditField&) = delete;
  EditField& operator=(const EditField&) = delete;

  int Row() const { return row_; }
  int Column() const { return column_; }
  std::size_t Width() const { return editor_.Width(); }
  std::uint16_t HelpIndex() const { return helpIndex_; }
  FieldOptions Options() const { return options_; }
  FieldEditor& Editor() { return editor_; }
  const FieldEditor& Editor() const { return editor_; }

  void Load();
  // Writes the text back after an edit; a changed text is the initial one
  // no longer, even when a later Load reads it back.
  void Store();
  // The field has just got the focus: with kFieldReplaceFirst, while the
  // operator has not changed the initial text, replace mode begins (the
  // cursor at the start). Otherwise nothing changes.
  void GotFocus();

  bool Contains(int column, int row) const {
    return row == row_ && column >= column_ && column < column_ + static_cast<int>(Width());
  }

 private:
  int row_;
  int column_;
  std::uint16_t helpIndex_;
  FieldOptions options_;
  TextBinding binding_;
  std::string text_;
  std::string initial_;
  bool changed_ = false;
  FieldEditor editor_;
};

// One command read while a dialog box is processed; for a mouse click with
// the box-relative cell.
using DialogInput = FieldInput;

// Control color roles of a dialog box, the order of its 11-pair control
// color set.
inline constexpr std::size_t kControlColorPairs = 11;
using ControlColors = std::array<ColorPair, kControlColorPairs>;
enum class ControlColor : std::uint8_t {
  HotKeyText = 0,    // reserved for hot keys in static texts
  Button = 1,
  DefaultButton = 2,
  ButtonHotKey = 3,
  FocusedButton = 4,
  ButtonShadow = 5,  // reserved
  Disabled = 6,      // reserved
  Field = 7,
  FieldPrompt = 8,   // reserved
  EditedField = 9,   // reserved
  FocusedField = 10,
};

// A modal box of static texts, push buttons and at most one edit field, on
// a window. The focus moves between the buttons and the field (Tab,
// Shift-Tab, the cursor keys); Enter presses the focused button or else the
// default one; a button's hot key presses it, with Alt always and as a plain
// letter while no edit field has the focus. Processing ends on a pressed
// button's command, on Accept, Cancel, Done, commands from User upward and on
// mouse clicks that no control takes (MouseClick, MouseEvent); Help goes to
// the command processor's help routine. Owned by the call that builds it;
// erasing or destroying it puts back the screen under it (with the window
// option kWinSaveUnder).
//
// Colors: the window's Text role for the static texts, the control color
// set (ControlColor) for buttons and the field.
class DialogBox {
 public:
  // Builds the box on a window with the given inner rectangle (screen
  // cells), window color set, options, control colors and frame; the
  // window's own status (kErrBadCoordinates) becomes ErrorStatus(). The
  // command processor starts as the dialog key set with mouse input off.
  // Pre: toolkit outlives the box.
  DialogBox(Toolkit& toolkit, const Rect& inner, const ColorSet& colors, WindowOptions options,
            const ControlColors& controlColors, const FrameChars& chars = kBoxFrame);
  // Takes the window off the screen while the controls still exist.
  ~DialogBox() { Erase(); }
  DialogBox(const DialogBox&) = delete;
  DialogBox& operator=(const DialogBox&) = delete;

  // The window, for decorating, moving and its error routine (which gets
  // the box's input errors, such as 27005); the command processor, for
  // added keys, the help routine and mouse input.
  Window& GetWindow() { return window_; }
  CommandProcessor& Commands() { return commands_; }

  // Coordinates are relative to the inner area, 1-based. Adding a control
  // outside it records kErrBadFieldCoordinates in ErrorStatus() and adds nothing.
  void AddStaticText(int row, int column, std::string_view text);
  // Gives the button's number (0-based) or -1. A new default button takes
  // the default from an earlier one.
  int AddButton(std::string_view label, int column, int row, int width, Command command,
                std::uint16_t helpIndex = 0, bool isDefault = false);
  // The box's one edit field; a second one records kErrTooManyFields. `options`
  // are the field's (kFieldReplaceFirst, kFieldEndBehindText).
  bool AddEditField(int row, int column, std::size_t width, Picture picture, TextBinding binding,
                    std::uint16_t helpIndex = 0, FieldOptions options = {});

  const std::vector<PushButton>& Buttons() const { return buttons_; }
  EditField* Field() { return field_.get(); }
  const EditField* Field() const { return field_.get(); }

  // Focus: a button number, or FieldFocus for the edit field; -1 when the
  // box has no control.
  static constexpr int kFieldFocus = -2;
  int Focus() const { return focus_; }
  void FocusField();
  void FocusButton(int button);

  // 0, or the toolkit error code of the last failure in building the box.
  ToolkitError ErrorStatus() const { return errorStatus_; }

  // One processing pass: opens the window if it is not open, then reads
  // commands until one ends the processing and gives it. Gives
  // Command::None at once, with ErrorStatus() set, when the window cannot
  // open.
  Command Run();
  // The same pass fed by the caller's own event loop: BeginPass opens the
  // window if it is not open and starts the pass (false, with ErrorStatus()
  // set, when the window cannot open); Feed takes one event and gives the
  // command that ends the pass, if it does.
  bool BeginPass();
  std::optional<Command> Feed(const Event& event);
  // The command that ended the last processing pass (Command::None before
  // the first); a frame-click handler may clear it.
  Command LastCommand() const { return lastCommand_; }
  void SetLastCommand(Command command) { lastCommand_ = command; }
  // Takes the box off the screen; the screen under it comes back.
  void Erase();
  // Draws the controls again.
  void Redraw();

  // The steps of Run: Start reads the bound text again; Process handles one
  // command and gives the command that ends the processing, if any.
  void Start();
  std::optional<Command> Process(const DialogInput& input);

  // Commands the box binds to the Alt hot keys of its buttons, one for each
  // button from here up; callers should not bind keys to them.
  static constexpr CommandNumber kHotKeyCommandBase = 0xFF00;

 private:
  bool Fits(int row, int column, int width) const;
  std::vector<int> FocusOrder() const;
  void MoveFocus(int direction);
  std::optional<Command> Press(int button);
  std::optional<Command> Enter();
  std::optional<Command> Click(const DialogInput& input);
  std::optional<int> HotKeyButton(std::uint16_t key) const;
  bool EditInField(const DialogInput& input);
  // False (and the error reported) when the focused field holds a character
  // its picture does not admit.
  bool FieldMayBeLeft();
  std::uint16_t FocusedHelpIndex() const;
  void Bell() const;
  void DrawControls(Window& window);
  std::uint8_t ControlAttr(ControlColor role) const;
  void PlaceCursor();

  Toolkit& toolkit_;
  Window window_;
  CommandProcessor commands_;
  CommandReader reader_{commands_};
  ControlColors controlColors_;
  std::vector<StaticText> texts_;
  std::vector<PushButton> buttons_;
  std::unique_ptr<EditField> field_;
  int focus_ = -1;
  ToolkitError errorStatus_;
  Command lastCommand_ = Command::None;
};

}  // namespace morvak::tui

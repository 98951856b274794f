#include "tui/views/entry_screen.h"

#include <utility>

#include "tui/views/key_sets.h"
#include "tui/views/toolkit.h"
#include "tui/views/toolkit_messages.h"

namespace morvak::tui {

// The members are initialized in declaration order: the binding must be in place before the text
// is loaded, and the text before the editor is built on it.
EntryField::EntryField(EntryFieldLayout layout, TextBinding binding)
    : layout_(std::move(layout)),
      binding_(std::move(binding)),
      text_(binding_.Load ? binding_.Load() : std::string()),
      editor_(text_, layout_.FieldPicture, layout_.Width) {}

void EntryField::Load() {
  if (binding_.Load) text_ = binding_.Load();
  editor_.Reload();
}

void EntryField::Store() const {
  if (binding_.Store) binding_.Store(text_);
}

std::string EntryField::Shown() const {
  std::string shown = editor_.VisibleText();
  // The editor keeps the real text; masking changes just this copy of the visible cells.
  if (!masked_) return shown;
  const std::size_t length = editor_.Text().size();
  const std::size_t offset = editor_.ScrollOffset();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (offset + i < length) shown[i] = '*';
  }
  return shown;
}

EntryScreen::EntryScreen(Toolkit& toolkit, const Rect& inner, const FrameChars& chars,
                         const ColorSet& colors, WindowOptions options)
    : toolkit_(toolkit),
      window_(toolkit, inner, chars, colors, options),
      commands_(MakeEntryCommands()),
      errorStatus_(window_.InitStatus()) {
  window_.SetUnitCode(kEntryScreenUnit);
  // The drawer captures this, so the screen must stay at its address while the window can call it.
  window_.SetContentDrawer([this](Window& window) { DrawFields(window); });
}

int EntryScreen::AddField(EntryFieldLayout layout, TextBinding binding) {
  const int width = static_cast<int>(layout.Width);
  const int innerWidth = window_.Inner().Width();
  const int innerHeight = window_.Inner().Height();
  // Only the start of a prompt is checked, so a long one may run past the area; an empty prompt
  // needs no valid position.
  const bool promptFits = layout.Prompt.empty() ||
                          (layout.PromptRow >= 1 && layout.PromptRow <= innerHeight &&
                           layout.PromptColumn >= 1 && layout.PromptColumn <= innerWidth);
  // The whole field must fit: in an area 40 wide, a field of width 10 fits at column 31 (31 + 10 -
  // 1 = 40) but not at column 32.
  const bool fieldFits = layout.FieldRow >= 1 && layout.FieldRow <= innerHeight &&
                         layout.FieldColumn >= 1 && width >= 1 &&
                         layout.FieldColumn + width - 1 <= innerWidth;
  if (!promptFits || !fieldFits) {
    errorStatus_ = kErrBadFieldCoordinates;
    return -1;
  }
  fields_.push_back(std::make_unique<EntryField>(std::move(layout), std::move(binding)));
  return FieldCount() - 1;
}

void EntryScreen::SetReadOnly(int field, bool readOnly) {
  // Numbers out of range are ignored, so the -1 of a failed AddField does no harm here.
  if (field >= 0 && field < FieldCount()) Field(field).SetReadOnly(readOnly);
}

void EntryScreen::SetReadOnlyPromptColor(int field, ColorPair colors) {
  if (field >= 0 && field < FieldCount()) Field(field).SetReadOnlyPromptColor(colors);
}

bool EntryScreen::IsEditable(int field) const {
  return field >= 0 && field < FieldCount() && !Field(field).IsReadOnly();
}

bool EntryScreen::IsEndingCommand(Command command) {
  return command == Command::Accept || command == Command::Cancel || command == Command::DoneKey ||
         NumberOf(command) >= NumberOf(Command::User);
}

std::optional<int> EntryScreen::FirstEditableFrom(int field, int direction) const {
  const int count = FieldCount();
  for (int i = 0; i < count; ++i) {
    // Wraps around in either direction whatever the wrap mode; adding count corrects C++'s
    // negative remainder. With 3 fields, going forward from 2 tries 2, 0, 1. The starting field
    // itself is tried first.
    const int candidate = ((field + direction * i) % count + count) % count;
    if (IsEditable(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<int> EntryScreen::Step(int from, int direction) const {
  const int count = FieldCount();
  for (int field = from + direction;; field += direction) {
    if (field < 0 || field >= count) {
      if (!wrap_) return std::nullopt;
      field = field < 0 ? count - 1 : 0;
    }
    // Back at the start after a full round: no other field is editable. Without this test the loop
    // would not end in wrap mode.
    if (field == from) return std::nullopt;
    if (IsEditable(field)) return field;
  }
}

bool EntryScreen::Start() {
  for (auto& field : fields_) field->Load();
  if (fields_.empty()) {
    errorStatus_ = kErrNoFields;
    current_ = -1;
    return false;
  }
  // A field chosen with SetNextField comes first, then the one the last run ended on, then field
  // 0. The choice is used up here.
  const int wanted = nextField_.value_or(current_ < 0 ? 0 : current_);
  nextField_.reset();
  const int clamped = wanted < 0 || wanted >= FieldCount() ? 0 : wanted;
  // Stays -1 when every field is read-only; Start still succeeds, and Process then takes only help
  // and ending commands.
  current_ = -1;
  if (const auto field = FirstEditableFrom(clamped, 1)) Enter(*field, true);
  return true;
}

void EntryScreen::Enter(int field, bool fromStart) {
  const bool other = field != current_;
  current_ = field;
  // The cursor keeps its place when the same field is entered again, as after a hook has taken a
  // command back.
  if (other || fromStart) Field(field).Editor().MoveHome();
  Field(field).Editor().SetInsertMode(insert_);
  if (preEdit_) preEdit_(*this);
}

std::optional<Command> EntryScreen::Process(const EntryInput& input) {
  const Command command = input.Command;
  if (command == Command::Help) {
    const std::uint16_t help = current_ >= 0 ? Field(current_).Layout().HelpNumber : 0;
    // The field is passed 1-based, so 0 stands for no current field.
    commands_.RequestHelp(kEntryScreenUnit, static_cast<std::uint16_t>(current_ + 1), help);
    return std::nullopt;
  }
  if (current_ < 0) {
    // Nothing can be edited: only the ending commands act.
    if (!IsEndingCommand(command)) return std::nullopt;
    lastCommand_ = command;
    return command;
  }
  // Ending commands are tested before movement; a command that is neither goes to Edit, including
  // a movement that has nowhere to go.
  if (IsEndingCommand(command)) return Leave(command, std::nullopt, input);
  if (const auto target = Target(input)) return Leave(command, target, input);
  Edit(input);
  return std::nullopt;
}

std::optional<int> EntryScreen::Target(const EntryInput& input) const {
  switch (input.Command) {
    case Command::NextField:
    case Command::Down:
      return Step(current_, 1);
    case Command::PrevField:
    case Command::Up:
      return Step(current_, -1);
    case Command::PageUp:
    case Command::FirstField: {
      const auto first = FirstEditableFrom(0, 1);
      // Already being there gives no target, so the field is not left and the post-edit hook does
      // not run.
      return first == current_ ? std::nullopt : first;
    }
    case Command::PageDown:
    case Command::LastField: {
      const auto last = FirstEditableFrom(FieldCount() - 1, -1);
      return last == current_ ? std::nullopt : last;
    }
    case Command::MouseClick:
    case Command::MouseEvent:
      for (int field = 0; field < FieldCount(); ++field) {
        // A click in the current field is no movement; Edit places the cursor for it.
        if (field != current_ && IsEditable(field) && Field(field).Contains(input.Column, input.Row)) {
          return field;
        }
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<Command> EntryScreen::Leave(Command command, std::optional<int> target,
                                          const EntryInput& input) {
  EntryField& field = Field(current_);
  // Cancel may leave a field with inadmissible text; other commands report the error and stay,
  // before the hook is called.
  if (command != Command::Cancel && !field.Editor().IsValid()) {
    ReportInputError(kErrInvalidCharacter, kInvalidCharacterText);
    return std::nullopt;
  }
  lastCommand_ = command;
  if (postEdit_) postEdit_(*this);
  // Tests the command as the hook left it: clearing Accept keeps the run going, and setting an
  // ending command on a plain movement ends it.
  if (IsEndingCommand(lastCommand_)) return lastCommand_;
  if (nextField_) {
    // The hook's choice replaces the movement's target, even if the hook also changed the command.
    // An out-of-range number counts as 0, and a read-only field leads to the next editable one.
    target = FirstEditableFrom(*nextField_ >= 0 && *nextField_ < FieldCount() ? *nextField_ : 0, 1);
    nextField_.reset();
  } else if (lastCommand_ != command) {
    target.reset();  // the hook took the command back: stay in the field
  }
  // Without a target the current field is entered again, which also runs the pre-edit hook.
  Enter(target.value_or(current_), false);
  if (target && IsMouseClick(command) && lastCommand_ == command) {
    FieldEditor& editor = Field(current_).Editor();
    // The hook may have led to a field other than the clicked one, so the cell is checked again. A
    // click at column 12 in a field starting at column 10 moves to position 2.
    if (Field(current_).Contains(input.Column, input.Row)) {
      editor.MoveTo(static_cast<std::size_t>(input.Column - Field(current_).Layout().FieldColumn));
    }
  }
  return std::nullopt;
}

void EntryScreen::Edit(const EntryInput& input) {
  EntryField& field = Field(current_);
  FieldEditor& editor = field.Editor();
  if (IsMouseClick(input.Command)) {
    if (field.Contains(input.Column, input.Row)) {
      editor.MoveToColumn(static_cast<std::size_t>(input.Column - field.Layout().FieldColumn));
    }
  } else if (const auto typed = ApplyEditCommand(editor, input.Command, input.Key)) {
    // Insert mode is the screen's: every field is entered in it.
    insert_ = editor.IsInsertMode();
    ReportTyping(*typed);
    // A paste into a full field: the rest goes at once, with one report.
    if (*typed == TypeResult::Full && input.Pasted) toolkit_.DropRestOfPaste();
  } else {
    return;
  }
  field.Store();
}

void EntryScreen::ReportTyping(TypeResult typed) {
  switch (typed) {
    case TypeResult::Accepted: return;
    case TypeResult::Inadmissible: ReportInputError(kErrInvalidCharacter, kInvalidCharacterText); return;
    case TypeResult::Full: ReportInputError(kErrFieldFull, {}); return;
  }
}

void EntryScreen::ReportInputError(std::uint16_t code, std::string_view text) {
  // An error hook replaces the bell; it does not add to it.
  if (error_) {
    error_(kEntryScreenUnit, code, text);
  } else {
    toolkit_.Bell();
  }
}

}  // namespace morvak::tui

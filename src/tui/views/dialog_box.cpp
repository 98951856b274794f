#include "tui/views/dialog_box.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "tui/screen/key_codes.h"
#include "tui/views/key_sets.h"
#include "tui/views/toolkit.h"
#include "tui/views/toolkit_messages.h"

namespace morvak::tui {

EditField::EditField(int row, int column, std::size_t width, Picture picture,
                     TextBinding binding, std::uint16_t helpIndex, FieldOptions options)
    : row_(row),
      column_(column),
      helpIndex_(helpIndex),
      options_(options),
      binding_(std::move(binding)),
      text_(binding_.Load ? binding_.Load() : std::string()),
      editor_(text_, std::move(picture), width) {
  initial_ = text_;
  editor_.SetEndBehindFullText(options_.Has(kFieldEndBehindText));
}

void EditField::Load() {
  if (binding_.Load) text_ = binding_.Load();
  editor_.Reload();
  // Until the user has changed something, the freshly loaded text is the one that later edits are
  // compared with.
  if (!changed_) initial_ = text_;
}

void EditField::Store() {
  // The flag is only set here, not cleared: typing a character and deleting it again still leaves
  // the field changed.
  if (text_ != initial_) changed_ = true;
  if (binding_.Store) binding_.Store(text_);
}

void EditField::GotFocus() {
  // Once the field has been changed, coming back to it no longer starts replace mode, so the
  // user's own text is kept.
  if (options_.Has(kFieldReplaceFirst) && !changed_) editor_.StartReplace();
}

DialogBox::DialogBox(Toolkit& toolkit, const Rect& inner, const ColorSet& colors,
                     WindowOptions options, const ControlColors& controlColors,
                     const FrameChars& chars)
    : toolkit_(toolkit),
      window_(toolkit, inner, chars, colors, options),
      commands_(MakeDialogCommands()),
      controlColors_(controlColors),
      errorStatus_(window_.InitStatus()) {
  window_.SetUnitCode(kDialogBoxUnit);
  // The drawer captures this box's address, so the box must stay in place as long as the window
  // can call it.
  window_.SetContentDrawer([this](Window& window) { DrawControls(window); });
}

bool DialogBox::Fits(int row, int column, int width) const {
  // The last column used is column + width - 1: at inner width 40, a control of width 10 fits at
  // column 31 but not at 32. Width 0 passes, which lets an empty static text in.
  return row >= 1 && row <= window_.Inner().Height() && column >= 1 && width >= 0 &&
         column + width - 1 <= window_.Inner().Width();
}

void DialogBox::AddStaticText(int row, int column, std::string_view text) {
  if (!Fits(row, column, static_cast<int>(text.size()))) {
    errorStatus_ = kErrBadFieldCoordinates;
    return;
  }
  texts_.push_back({row, column, std::string(text)});
}

int DialogBox::AddButton(std::string_view label, int column, int row, int width,
                         Command command, std::uint16_t helpIndex, bool isDefault) {
  if (width < 1 || !Fits(row, column, width)) {
    errorStatus_ = kErrBadFieldCoordinates;
    return -1;
  }
  if (isDefault) {
    // Clears the mark on the earlier buttons, so that at most one is the default when Enter looks
    // for it.
    for (auto& button : buttons_) button.SetDefault(false);
  }
  buttons_.emplace_back(label, column, row, width, command, helpIndex, isDefault);
  const int number = static_cast<int>(buttons_.size()) - 1;
  const PushButton& button = buttons_.back();
  if (button.HotKeyIndex()) {
    const KeyCode alt = AltKey(button.Caption()[*button.HotKeyIndex()]);
    // The command number carries the button's index; Process subtracts the same base to find the
    // button. A caption character without an Alt key gives 0 and is not bound, as 0 would mean
    // Ctrl-Break.
    if (alt != 0) commands_.AddCommand(static_cast<Command>(kHotKeyCommandBase + number), alt);
  }
  return number;
}

bool DialogBox::AddEditField(int row, int column, std::size_t width, Picture picture,
                             TextBinding binding, std::uint16_t helpIndex,
                             FieldOptions options) {
  // The focus has a single value for the field, so a second one could not be told apart.
  if (field_) {
    errorStatus_ = kErrTooManyFields;
    return false;
  }
  if (width < 1 || !Fits(row, column, static_cast<int>(width))) {
    errorStatus_ = kErrBadFieldCoordinates;
    return false;
  }
  field_ = std::make_unique<EditField>(row, column, width, std::move(picture), std::move(binding),
                                       helpIndex, options);
  return true;
}

void DialogBox::FocusField() {
  if (!field_) return;
  focus_ = kFieldFocus;
  field_->GotFocus();
}

void DialogBox::FocusButton(int button) {
  if (button >= 0 && button < static_cast<int>(buttons_.size())) focus_ = button;
}

std::vector<int> DialogBox::FocusOrder() const {
  // Controls in reading order: by row, then by column.
  std::vector<std::tuple<int, int, int>> places;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    places.emplace_back(buttons_[i].Row(), buttons_[i].Column(), static_cast<int>(i));
  }
  if (field_) places.emplace_back(field_->Row(), field_->Column(), kFieldFocus);
  // Tuples compare row first, then column: (2,30), (5,1) and (2,4) come out as (2,4), (2,30),
  // (5,1).
  std::sort(places.begin(), places.end());
  std::vector<int> order;
  for (const auto& place : places) order.push_back(std::get<2>(place));
  return order;
}

void DialogBox::Start() {
  if (field_) field_->Load();
  // A focus chosen by FocusField or FocusButton before the start is kept. Otherwise the default
  // button gets it, and failing that the first control in reading order.
  if (focus_ == -1) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      if (buttons_[i].IsDefault()) focus_ = static_cast<int>(i);
    }
  }
  if (focus_ == -1) {
    const auto order = FocusOrder();
    if (!order.empty()) focus_ = order.front();
  }
  // Loading the text ended any replace mode; a focused field begins anew.
  if (focus_ == kFieldFocus) field_->GotFocus();
}

void DialogBox::MoveFocus(int direction) {
  const auto order = FocusOrder();
  if (order.empty()) return;
  const auto at = std::find(order.begin(), order.end(), focus_);
  const int index = at == order.end() ? 0 : static_cast<int>(at - order.begin());
  const int count = static_cast<int>(order.size());
  // Adding count before the second remainder keeps the result from going negative: from index 0 of
  // 3 controls, -1 gives (-1 + 3) % 3 = 2, the last one.
  const int next = ((index + direction) % count + count) % count;
  // With nowhere else to go the field is not being left, so its text is not checked and no error
  // is shown.
  if (order[static_cast<std::size_t>(next)] == focus_) return;
  if (!FieldMayBeLeft()) return;
  focus_ = order[static_cast<std::size_t>(next)];
  if (focus_ != kFieldFocus) return;
  field_->Editor().MoveHome();
  field_->GotFocus();
}

bool DialogBox::FieldMayBeLeft() {
  // field_ is only touched when the field has the focus, which it can get only if it exists. A
  // failed check also reports the error in the window.
  if (focus_ != kFieldFocus || field_->Editor().IsValid()) return true;
  window_.ReportError(kErrInvalidCharacter, kInvalidCharacterText);
  return false;
}

// The shared path for Enter, hot keys and clicks. The check comes before the focus moves, so an
// invalid field keeps the focus and no command is given.
std::optional<Command> DialogBox::Press(int button) {
  if (!FieldMayBeLeft()) return std::nullopt;
  focus_ = button;
  return buttons_[static_cast<std::size_t>(button)].Command();
}

// A focused button is pressed itself; from the field, the default button is pressed instead.
// Without a default, a valid field gives plain Accept.
std::optional<Command> DialogBox::Enter() {
  if (focus_ >= 0) return Press(focus_);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].IsDefault()) return Press(static_cast<int>(i));
  }
  if (!FieldMayBeLeft()) return std::nullopt;
  return Command::Accept;
}

std::optional<int> DialogBox::HotKeyButton(std::uint16_t key) const {
  // While the field has the focus, a plain letter is text to type and must not press a button.
  const bool plainLetters = focus_ != kFieldFocus;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].MatchesKey(key, plainLetters)) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<Command> DialogBox::Click(const DialogInput& input) {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].Contains(input.Column, input.Row)) return Press(static_cast<int>(i));
  }
  if (field_ && field_->Contains(input.Column, input.Row)) {
    focus_ = kFieldFocus;
    // The editor gets an offset from the field's start: a click at column 10 in a field at column
    // 8 gives 2. GotFocus is not called, so the click does not start replace mode.
    field_->Editor().MoveToColumn(static_cast<std::size_t>(input.Column - field_->Column()));
    return std::nullopt;
  }
  // A click on no control goes back to the caller unchanged.
  return input.Command;
}

std::optional<Command> DialogBox::Process(const DialogInput& input) {
  const Command command = input.Command;
  if (NumberOf(command) >= kHotKeyCommandBase) {
    const int button = NumberOf(command) - kHotKeyCommandBase;
    if (button < static_cast<int>(buttons_.size())) return Press(button);
  }
  if (command == Command::Char && !input.Pasted) {  // pasted text only goes into the field
    if (const auto button = HotKeyButton(input.Key)) return Press(*button);
  }
  // The field has first call on the command. What the editor takes, such as a cursor movement,
  // does not reach the focus moves below.
  if (focus_ == kFieldFocus && EditInField(input)) return std::nullopt;
  switch (command) {
    case Command::Accept: return Enter();
    case Command::Cancel: return Command::Cancel;
    case Command::Help:
      // The item is the focused button's number from 1, or 0 for the field.
      commands_.RequestHelp(kDialogBoxUnit, static_cast<std::uint16_t>(focus_ >= 0 ? focus_ + 1 : 0),
                            FocusedHelpIndex());
      return std::nullopt;
    case Command::MouseClick:
    case Command::MouseEvent: return Click(input);
    case Command::NextField: MoveFocus(1); return std::nullopt;
    case Command::PrevField: MoveFocus(-1); return std::nullopt;
    case Command::Right:
    case Command::Down: MoveFocus(1); return std::nullopt;
    case Command::Left:
    case Command::Up: MoveFocus(-1); return std::nullopt;
    default: break;
  }
  // Done and the caller's own commands end up with the caller; whatever else is left over is
  // dropped.
  if (command == Command::Done || NumberOf(command) >= NumberOf(Command::User)) return command;
  return std::nullopt;
}

bool DialogBox::EditInField(const DialogInput& input) {
  const auto typed = ApplyEditCommand(field_->Editor(), input.Command, input.Key);
  if (!typed) return false;
  if (*typed != TypeResult::Accepted) Bell();
  // A paste into a full field: the rest goes at once, with one bell.
  if (*typed == TypeResult::Full && input.Pasted) toolkit_.DropRestOfPaste();
  field_->Store();
  return true;
}

std::uint16_t DialogBox::FocusedHelpIndex() const {
  if (focus_ == kFieldFocus) return field_->HelpIndex();
  if (focus_ >= 0) return buttons_[static_cast<std::size_t>(focus_)].HelpIndex();
  return 0;
}

void DialogBox::Bell() const { toolkit_.Bell(); }

}  // namespace morvak::tui

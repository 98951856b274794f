#include "dialogs/prompt_number.h"

#include <memory>
#include <string>

#include "dialogs/dialog_commands.h"
#include "dialogs/error_text_rules.h"
#include "dialogs/message_box.h"
#include "tui/views/field_editor_binding.h"
#include "tui/views/picture.h"

namespace morvak::dialogs {

namespace {

constexpr std::uint8_t kFieldRows = 2;

bool IsCancelCommand(tui::Command command) {
  return command == tui::Command::Cancel || command == tui::Command::Done || command == tui::Command::User;
}

}  // namespace

PromptAnswer PromptNumber(tui::Toolkit& toolkit, std::string_view prompt, std::uint16_t helpIndex,
                          NumberKind kind, std::int32_t lo, std::int32_t hi, std::int32_t& value) {
  if (helpIndex == 0) helpIndex = kPromptHelpIndex;
  const int fieldWidth = PromptFieldWidth(lo, hi);
  const std::string text = BuildPromptText(prompt, lo, hi);
  if (!IsKnownKind(kind)) return PromptAnswer::Cancelled;
  std::string editText = std::to_string(NarrowToKind(kind, value));

  BoxRequest request;
  request.Text = text;
  request.Labels = "&Ok\nAbbruch";
  request.Commands = kPromptCommands;
  request.CommandCount = 2;
  request.DefaultButton = 1;
  request.ExtraRows = kFieldRows;
  request.HelpIndex = helpIndex;
  std::unique_ptr<tui::DialogBox> box = BuildDialogBox(toolkit, request);
  if (!box) return PromptAnswer::Cancelled;

  const tui::Rect inner = box->GetWindow().Inner();
  const int row = inner.Height() - 3;
  const int column = inner.Width() / 2 - fieldWidth / 2 + 1;
  if (!box->AddEditField(row, column, static_cast<std::size_t>(fieldWidth),
                         tui::Picture(PromptPicture(kind, fieldWidth)),
                         tui::TextBinding::To(editText), helpIndex,
                         tui::kFieldReplaceFirst | tui::kFieldEndBehindText)) {
    return PromptAnswer::Cancelled;
  }
  box->FocusField();

  bool cancelled = true;
  for (;;) {
    tui::Command command = tui::Command::None;
    RunDialogBox(box.get(), command);
    if (IsCancelCommand(command)) cancelled = true;
    if (command == tui::Command::Accept) cancelled = false;
    // A box that is no longer on the screen cannot be answered.
    if (!box->GetWindow().IsOpen()) cancelled = true;
    if (cancelled || CheckNumberText(kind, lo, hi, editText, value)) break;
    // A refused answer is edited further in the field.
    box->FocusField();
  }
  return cancelled ? PromptAnswer::Cancelled : PromptAnswer::Confirmed;
}

}  // namespace morvak::dialogs

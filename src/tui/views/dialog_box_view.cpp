/*
 * Draws a dialog box's controls and runs its processing passes. Each pass opens the window if
 * needed, reads the bound text again, then turns events into commands for Process and redraws
 * after each one. The box stays on the screen when a pass ends, so a later pass reuses the open
 * window until Erase takes it off.
 */
#include "tui/views/dialog_box.h"
#include "tui/views/toolkit.h"

namespace morvak::tui {

// The role's number is the index into the color set, so Field picks pair 7; the enum and the array
// must keep the same order.
std::uint8_t DialogBox::ControlAttr(ControlColor role) const {
  const ColorPair& pair = controlColors_[static_cast<std::size_t>(role)];
  return toolkit_.IsMonochrome() ? pair.Mono : pair.Color;
}

void DialogBox::DrawControls(Window& window) {
  const std::uint8_t textAttr = window.Attr(ColorRole::Text);
  for (const auto& text : texts_) window.WriteText(text.Column, text.Row, text.Text, textAttr);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const PushButton& button = buttons_[i];
    // Focus wins over default: a focused default button shows the focused color.
    const ControlColor role = static_cast<int>(i) == focus_ ? ControlColor::FocusedButton
                              : button.IsDefault()          ? ControlColor::DefaultButton
                                                            : ControlColor::Button;
    window.WriteText(button.Column(), button.Row(), button.Face(), ControlAttr(role));
    if (const auto hot = button.HotKeyIndex()) {
      // With caption offset 2 and hot key index 1, a button at column 5 gets its hot key redrawn
      // at column 8; a width of 3 or less leaves it out.
      const int offset = button.CaptionOffset() + static_cast<int>(*hot);
      if (offset < button.Width()) {
        window.WriteText(button.Column() + offset, button.Row(),
                         std::string_view(&button.Caption()[*hot], 1), ControlAttr(ControlColor::ButtonHotKey));
      }
    }
  }
  if (field_) {
    const ControlColor role = focus_ == kFieldFocus ? ControlColor::FocusedField : ControlColor::Field;
    window.WriteText(field_->Column(), field_->Row(), field_->Editor().VisibleText(), ControlAttr(role));
  }
}

void DialogBox::PlaceCursor() {
  // Field focus requires field_ to be set, as it is used below without a check.
  if (focus_ != kFieldFocus) {
    toolkit_.HideCursor();
    return;
  }
  PlaceFieldCursor(toolkit_, window_, field_->Column(), field_->Row(), field_->Editor());
}

void DialogBox::Redraw() {
  if (!window_.IsOpen()) return;
  DrawControls(window_);
  PlaceCursor();
}

Command DialogBox::Run() {
  if (!BeginPass()) return Command::None;
  for (;;) {
    if (const auto ended = Feed(toolkit_.NextEvent())) return *ended;
  }
}

bool DialogBox::BeginPass() {
  lastCommand_ = Command::None;
  if (!window_.IsOpen() && !window_.Open()) {
    errorStatus_ = window_.LastError();
    return false;
  }
  // Start must come before Redraw, so that the first drawing shows the text just read.
  Start();
  reader_.Reset();
  Redraw();
  return true;
}

std::optional<Command> DialogBox::Feed(const Event& event) {
  const auto read = reader_.Feed(event, toolkit_);
  if (!read) return std::nullopt;
  const auto ended = Process(FieldInputOf(*read, toolkit_, window_));
  Redraw();
  if (!ended) return std::nullopt;
  // Redraw may have placed the cursor in the field, so it is hidden only afterwards.
  toolkit_.HideCursor();
  lastCommand_ = *ended;
  return ended;
}

void DialogBox::Erase() {
  window_.Erase();
  toolkit_.HideCursor();
}

}  // namespace morvak::tui

/*
 * Paints an entry screen's fields and runs its input loop. Run opens the window if it is closed,
 * then repaints and hands one input at a time to Process until that returns a command, which
 * becomes Run's result. Drawing and cursor placement both follow current_, the index of the
 * highlighted field.
 */
#include <string>

#include "tui/views/entry_screen.h"
#include "tui/views/toolkit.h"

namespace morvak::tui {

void EntryScreen::DrawFields(Window& window) {
  const bool monochrome = toolkit_.IsMonochrome();
  for (int i = 0; i < FieldCount(); ++i) {
    const EntryField& field = Field(i);
    const EntryFieldLayout& layout = field.Layout();
    const bool current = i == current_;
    std::uint8_t promptAttr = window.Attr(current ? ColorRole::SelectedPrompt : ColorRole::Prompt);
    std::uint8_t fieldAttr = window.Attr(current ? ColorRole::SelectedField : ColorRole::Field);
    // Overrides both attributes chosen above, so a read-only field looks the same whether or not
    // it is current.
    if (field.IsReadOnly()) {
      const auto& own = field.ReadOnlyPromptColor();
      promptAttr = own ? (monochrome ? own->Mono : own->Color) : window.Attr(ColorRole::ProtectedPrompt);
      fieldAttr = window.Attr(ColorRole::ProtectedField);
    }
    if (!layout.Prompt.empty()) {
      window.WriteText(layout.PromptColumn, layout.PromptRow, layout.Prompt, promptAttr);
    }
    window.WriteText(layout.FieldColumn, layout.FieldRow, field.Shown(), fieldAttr);
  }
}

void EntryScreen::PlaceCursor() {
  // A negative index means no field is current, so Field must not be called with it.
  if (current_ < 0) {
    toolkit_.HideCursor();
    return;
  }
  const EntryField& field = Field(current_);
  PlaceFieldCursor(toolkit_, window_, field.Layout().FieldColumn, field.Layout().FieldRow,
                   field.Editor());
}

void EntryScreen::Redraw() {
  if (!window_.IsOpen()) return;
  DrawFields(window_);
  PlaceCursor();
}

Command EntryScreen::Run() {
  if (!window_.IsOpen() && !window_.Open()) {
    errorStatus_ = window_.LastError();
    return Command::None;
  }
  if (!Start()) return Command::None;
  for (;;) {
    Redraw();
    if (const auto ended = Process(ReadFieldInput(commands_, toolkit_, window_))) {
      // Shows what the last command changed. Redraw may set the cursor again, so it is hidden only
      // afterwards.
      Redraw();
      toolkit_.HideCursor();
      return *ended;
    }
  }
}

void EntryScreen::Erase() {
  window_.Erase();
  toolkit_.HideCursor();
}

}  // namespace morvak::tui

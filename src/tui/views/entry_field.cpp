/*
 * Keeps a working copy of the caller's text for an editor, moves it in and out through the
 * binding, and gives the cells to draw.
 */
#include "tui/views/entry_field.h"

#include <utility>

namespace morvak::tui {

EntryField::EntryField(EntryFieldLayout layout, TextBinding binding)
    : layout_(std::move(layout)),
      binding_(std::move(binding)),
      text_(binding_.Load ? binding_.Load() : std::string()),
      editor_(text_, layout_.FieldPicture, layout_.Width) {}

void EntryField::Load() {
  if (binding_.Load) text_ = binding_.Load();
  // The editor works on text_, so it must reload once that text is replaced.
  editor_.Reload();
}

void EntryField::Store() const {
  if (binding_.Store) binding_.Store(text_);
}

std::string EntryField::Shown() const {
  std::string shown = editor_.VisibleText();
  if (!masked_) return shown;
  const std::size_t length = editor_.Text().size();
  const std::size_t offset = editor_.ScrollOffset();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Only cells that hold text are masked: with 5 characters, scroll offset 3 and width 4, the
    // first two cells become '*' and the padding stays.
    if (offset + i < length) shown[i] = '*';
  }
  return shown;
}

}  // namespace morvak::tui

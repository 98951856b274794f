/*
 * Keeps a dialog field's text in step with the caller's through the binding, while the editor
 * works in place on the field's own copy.
 */
#include "tui/edit_field.h"

#include <utility>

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
}

void EditField::Load() {
  if (binding_.Load) text_ = binding_.Load();
  editor_.Reload();
  // After a stored change the comparison text stays as it was, and changed_ is never reset, so
  // replace mode does not come back.
  if (!changed_) initial_ = text_;
}

void EditField::Store() {
  if (text_ != initial_) changed_ = true;
  if (binding_.Store) binding_.Store(text_);
}

void EditField::GotFocus() {
  if (options_.Has(kFieldReplaceFirst) && !changed_) editor_.StartReplace();
}

}  // namespace morvak::tui

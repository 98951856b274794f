#include "tui/edit_field.h"

#include <utility>

namespace morvak::tui {

EditField::EditField(int row, int column, std::size_t width, Picture picture,
                     TextBinding binding, std::uint16_t helpIndex)
    : row_(row),
      column_(column),
      helpIndex_(helpIndex),
      binding_(std::move(binding)),
      text_(binding_.Load ? binding_.Load() : std::string()),
      editor_(text_, std::move(picture), width) {}

void EditField::Load() {
  if (binding_.Load) text_ = binding_.Load();
  editor_.Reload();
}

void EditField::Store() const {
  if (binding_.Store) binding_.Store(text_);
}

}  // namespace morvak::tui

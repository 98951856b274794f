#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tui/field_editor.h"
#include "tui/field_editor_binding.h"
#include "tui/picture.h"

namespace morvak::tui {

// The edit field of a dialog box: a text edited in place under a picture, at
// a box-relative row and column (1-based), Width cells wide. Owned by the
// box; not movable, since its editor points into it.
class EditField {
 public:
  EditField(int row, int column, std::size_t width, Picture picture, TextBinding binding,
            std::uint16_t helpIndex);
  EditField(const EditField&) = delete;
  EditField& operator=(const EditField&) = delete;

  int Row() const { return row_; }
  int Column() const { return column_; }
  std::size_t Width() const { return editor_.Width(); }
  std::uint16_t HelpIndex() const { return helpIndex_; }
  FieldEditor& Editor() { return editor_; }
  const FieldEditor& Editor() const { return editor_; }

  void Load();
  void Store() const;

  bool Contains(int column, int row) const {
    return row == row_ && column >= column_ && column < column_ + static_cast<int>(Width());
  }

 private:
  int row_;
  int column_;
  std::uint16_t helpIndex_;
  TextBinding binding_;
  std::string text_;
  FieldEditor editor_;
};

}  // namespace morvak::tui

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tui/field_editor.h"
#include "tui/field_editor_binding.h"
#include "tui/option_set.h"
#include "tui/picture.h"

namespace morvak::tui {

// Options of an edit field, combined with |.
using FieldOptions = OptionSet<struct FieldOptionKind>;
// When the field gets the focus with its initial text, the first character
// typed replaces that text instead of being added to it.
inline constexpr FieldOptions kFieldReplaceFirst = FieldOptions::Bit(0x0001);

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

}  // namespace morvak::tui

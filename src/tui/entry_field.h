#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tui/color_set.h"
#include "tui/field_editor.h"
#include "tui/field_editor_binding.h"
#include "tui/picture.h"

namespace morvak::tui {

// Where and how an entry screen shows one text field. Rows and columns are
// 1-based and relative to the inner area of the screen's window.
struct EntryFieldLayout {
  std::string Prompt;
  int PromptRow = 1;
  int PromptColumn = 1;
  int FieldRow = 1;
  int FieldColumn = 1;
  std::size_t Width = 1;
  Picture FieldPicture;
  std::uint16_t HelpNumber = 0;
};

// One text field of an entry screen: its layout, the caller's text it edits,
// and its per-field settings. Owned by the entry screen; not movable, since
// its editor points into it.
class EntryField {
 public:
  EntryField(EntryFieldLayout layout, TextBinding binding);
  EntryField(const EntryField&) = delete;
  EntryField& operator=(const EntryField&) = delete;

  const EntryFieldLayout& Layout() const { return layout_; }
  FieldEditor& Editor() { return editor_; }
  const FieldEditor& Editor() const { return editor_; }

  // Reads the caller's text again (before a run: the caller may have changed it).
  void Load();
  // Writes the edited text back to the caller.
  void Store() const;

  // A read-only field is skipped by the cursor and drawn in the protected
  // colors; its prompt may get a color of its own.
  bool IsReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // Prompt color while read-only; none means the screen's read-only prompt color.
  const std::optional<ColorPair>& ReadOnlyPromptColor() const { return readOnlyPrompt_; }
  void SetReadOnlyPromptColor(ColorPair attributes) { readOnlyPrompt_ = attributes; }

  // A masked field shows one '*' for each character of its text.
  bool IsMasked() const { return masked_; }
  void SetMasked(bool masked) { masked_ = masked; }

  // The field's cells as shown: the visible part of the text, padded.
  std::string Shown() const;

  // Whether the window-relative cell lies on the field's visible cells.
  bool Contains(int column, int row) const {
    return row == layout_.FieldRow && column >= layout_.FieldColumn &&
           column < layout_.FieldColumn + static_cast<int>(layout_.Width);
  }

 private:
  EntryFieldLayout layout_;
  TextBinding binding_;
  std::string text_;
  FieldEditor editor_;
  bool readOnly_ = false;
  bool masked_ = false;
  std::optional<ColorPair> readOnlyPrompt_;
};

}  // namespace morvak::tui

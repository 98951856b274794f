#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tui/views/picture.h"

namespace morvak::tui {

// What became of one typed character.
enum class TypeResult { Accepted, Inadmissible, Full };

// Edits one text in place under a picture: cursor, insert or overtype, and
// the sideways scroll of a field narrower than its maximum length. Owned by
// the control that shows the field; the text belongs to the caller.
// Invariant: text.size() <= MaxLength();
//            Cursor() <= min(text.size(), MaxLength() - 1) (0 for an empty picture);
//            ScrollOffset() <= Cursor() < ScrollOffset() + Width().
class FieldEditor {
 public:
  // Pre: `text` outlives the editor. A text longer than the picture is cut.
  FieldEditor(std::string& text, Picture picture, std::size_t width);

  const std::string& Text() const { return *text_; }
  std::size_t MaxLength() const { return picture_.MaxLength(); }
  std::size_t Width() const { return width_; }
  std::size_t Cursor() const { return cursor_; }
  std::size_t ScrollOffset() const { return offset_; }
  // Cursor column relative to the field's first visible cell.
  std::size_t CursorColumn() const { return cursor_ - offset_; }
  // The visible part of the text, padded with blanks to the width.
  std::string VisibleText() const;

  bool IsInsertMode() const { return insert_; }
  void SetInsertMode(bool on) { insert_ = on; }
  void ToggleInsertMode() {
    replace_ = false;
    insert_ = !insert_;
  }

  // Replace mode, for a field that has just got the focus with its initial
  // text: the cursor goes to the start, and the next typed character that
  // the picture admits there replaces the whole text; Backspace and Del
  // clear it, as the text is taken as a whole. Any other editing or movement
  // call ends it first; a refused character leaves it on.
  void StartReplace();
  bool IsReplacing() const { return replace_; }

  // With it on, End puts the cursor behind a text that fills the picture:
  // it stays on the last cell, and Backspace takes the last character.
  // Without it, End stops on the last character.
  void SetEndBehindFullText(bool on) { endBehindFull_ = on; }

  TypeResult Type(char c);
  void MoveLeft();
  void MoveRight();
  void MoveHome();
  void MoveEnd();
  void MoveWordLeft();
  void MoveWordRight();
  void DeleteAtCursor();
  void DeleteBeforeCursor();
  void DeleteToEnd();
  void DeleteWordRight();
  void Clear();
  // Puts the cursor on `position` (clamped), e.g. for a mouse click.
  void MoveTo(std::size_t position);
  // Puts the cursor on the text under the visible cell `column` (0-based).
  void MoveToColumn(std::size_t column) { MoveTo(offset_ + column); }
  // Re-reads the text after the caller changed it: cut, cursor clamped; a
  // cursor behind a text that still fills the picture stays behind it.
  void Reload();

  // Whether every character of the text is admitted by the picture.
  bool IsValid() const { return !picture_.FirstInadmissible(*text_).has_value(); }

 private:
  std::size_t LastCursor() const;
  // The text fills the picture and the cursor is on its last cell.
  bool IsBehindFullText() const;
  void Place(std::size_t position);

  std::string* text_;
  Picture picture_;
  std::size_t width_;
  std::size_t cursor_ = 0;
  std::size_t offset_ = 0;
  // The last position was just filled by typing: the cursor stays on the
  // final character but logically stands behind it.
  bool pastEnd_ = false;
  bool insert_ = true;
  bool replace_ = false;
  bool endBehindFull_ = false;
};

}  // namespace morvak::tui

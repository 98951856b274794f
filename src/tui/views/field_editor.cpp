#include "tui/views/field_editor.h"

#include <algorithm>

namespace morvak::tui {

FieldEditor::FieldEditor(std::string& text, Picture picture, std::size_t width)
    : text_(&text), picture_(std::move(picture)), width_(std::max<std::size_t>(width, 1)) {
  Reload();
}

void FieldEditor::Reload() {
  if (text_->size() > MaxLength()) text_->resize(MaxLength());
  const bool wasBehind = pastEnd_;
  Place(cursor_);
  pastEnd_ = wasBehind && IsBehindFullText();
}

bool FieldEditor::IsBehindFullText() const {
  return MaxLength() > 0 && text_->size() == MaxLength() && cursor_ + 1 == MaxLength();
}

std::size_t FieldEditor::LastCursor() const {
  if (MaxLength() == 0) return 0;
  return std::min(text_->size(), MaxLength() - 1);
}

void FieldEditor::Place(std::size_t position) {
  pastEnd_ = false;
  replace_ = false;
  cursor_ = std::min(position, LastCursor());
  // Scrolls just far enough to keep the cursor visible: with width 5 and offset 0, cursor 7 gives
  // offset 3, showing positions 3 to 7.
  if (cursor_ < offset_) offset_ = cursor_;
  if (cursor_ >= offset_ + width_) offset_ = cursor_ - width_ + 1;
}

std::string FieldEditor::VisibleText() const {
  std::string visible = offset_ < text_->size() ? text_->substr(offset_, width_) : std::string();
  visible.resize(width_, ' ');
  return visible;
}

void FieldEditor::StartReplace() {
  Place(0);
  replace_ = true;
}

TypeResult FieldEditor::Type(char c) {
  if (replace_) {
    // Tested before clearing, so a refused character leaves both the old text and replace mode
    // intact.
    if (!picture_.Admits(0, c)) return MaxLength() > 0 ? TypeResult::Inadmissible : TypeResult::Full;
    Clear();
  }
  if (pastEnd_) return TypeResult::Full;
  if (!picture_.Admits(cursor_, c)) {
    return cursor_ < MaxLength() ? TypeResult::Inadmissible : TypeResult::Full;
  }
  // Overtype needs a character under the cursor; at the end of the text it inserts too.
  if (cursor_ < text_->size() && !insert_) {
    (*text_)[cursor_] = c;
  } else {
    if (text_->size() >= MaxLength()) return TypeResult::Full;
    text_->insert(cursor_, 1, c);
  }
  // Taken before Place clamps the cursor. With a maximum of 3, typing the third character leaves
  // the cursor at 2 with pastEnd_ set, so another character is Full.
  const bool filledLast = cursor_ + 1 == MaxLength();
  Place(cursor_ + 1);
  pastEnd_ = filledLast;
  return TypeResult::Accepted;
}

void FieldEditor::MoveLeft() {
  replace_ = false;
  if (pastEnd_) {
    pastEnd_ = false;
  } else if (cursor_ > 0) {
    Place(cursor_ - 1);
  }
}

void FieldEditor::MoveRight() { Place(cursor_ + 1); }

void FieldEditor::MoveHome() { Place(0); }

void FieldEditor::MoveEnd() {
  Place(text_->size());
  pastEnd_ = endBehindFull_ && IsBehindFullText();
}

void FieldEditor::MoveWordLeft() {
  std::size_t p = cursor_;
  while (p > 0 && (*text_)[p - 1] == ' ') --p;
  while (p > 0 && (*text_)[p - 1] != ' ') --p;
  Place(p);
}

void FieldEditor::MoveWordRight() {
  std::size_t p = cursor_;
  const std::size_t n = text_->size();
  while (p < n && (*text_)[p] != ' ') ++p;
  while (p < n && (*text_)[p] == ' ') ++p;
  Place(p);
}

void FieldEditor::DeleteAtCursor() {
  if (replace_) {
    Clear();
    return;
  }
  if (cursor_ < text_->size()) text_->erase(cursor_, 1);
  Place(cursor_);
}

void FieldEditor::DeleteBeforeCursor() {
  if (replace_) {
    Clear();
    return;
  }
  if (pastEnd_) {
    text_->erase(cursor_, 1);
    Place(cursor_);
    return;
  }
  if (cursor_ == 0) return;
  text_->erase(cursor_ - 1, 1);
  Place(cursor_ - 1);
}

void FieldEditor::DeleteToEnd() {
  if (cursor_ < text_->size()) text_->resize(cursor_);
  Place(cursor_);
}

void FieldEditor::DeleteWordRight() {
  std::size_t end = cursor_;
  const std::size_t n = text_->size();
  while (end < n && (*text_)[end] != ' ') ++end;
  while (end < n && (*text_)[end] == ' ') ++end;
  text_->erase(cursor_, end - cursor_);
  Place(cursor_);
}

void FieldEditor::Clear() {
  text_->clear();
  offset_ = 0;
  Place(0);
}

void FieldEditor::MoveTo(std::size_t position) { Place(position); }

}  // namespace morvak::tui

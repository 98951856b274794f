/*
 * Checks an entry field on its own, without a screen: a text of the caller's is bound to it,
 * edited through the field's editor, and carried between the two by Store and Load.
 */
#include "tui/views/entry_screen.h"

#include <gtest/gtest.h>

#include "support/bounded_text.h"

namespace morvak::tui {
namespace {

EntryFieldLayout Layout(std::size_t maxLength, std::size_t width) {
  EntryFieldLayout layout;
  layout.Prompt = "Name";
  layout.FieldRow = 3;
  layout.FieldColumn = 10;
  layout.Width = width;
  layout.FieldPicture = Picture::AnyText(maxLength);
  return layout;
}

TEST(EntryField, WritesEveryStoredEditBackToABoundedText) {
  support::BoundedText<5> record("abc");
  EntryField field(Layout(5, 5), TextBinding::To(record));
  field.Editor().MoveEnd();
  field.Editor().Type('d');
  field.Store();
  EXPECT_EQ(record.View(), "abcd");

  record = "xy";  // changed by the caller between two runs
  // Load fetches the bound text again; the cursor stood at 4 after "abcd" and ends at 2, the end
  // of "xy".
  field.Load();
  EXPECT_EQ(field.Editor().Text(), "xy");
  EXPECT_EQ(field.Editor().Cursor(), 2u);
}

TEST(EntryField, MaskedFieldShowsAStarPerCharacter) {
  std::string secret = "geheim";
  EntryField field(Layout(10, 8), TextBinding::To(secret));
  EXPECT_EQ(field.Shown(), "geheim  ");
  field.SetMasked(true);
  EXPECT_EQ(field.Shown(), "******  ");
}

TEST(EntryField, ContainsItsVisibleCellsOnly) {
  std::string text;
  EntryField field(Layout(30, 4), TextBinding::To(text));
  // Column 10 plus 4 cells gives 10 to 13; the 30 characters the text may hold do not count.
  EXPECT_FALSE(field.Contains(9, 3));
  EXPECT_TRUE(field.Contains(10, 3));
  EXPECT_TRUE(field.Contains(13, 3));
  EXPECT_FALSE(field.Contains(14, 3));
  EXPECT_FALSE(field.Contains(10, 2));
}

}  // namespace
}  // namespace morvak::tui

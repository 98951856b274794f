/*
 * Drives a one-line text editor through short scripts and checks the text, the cursor, the scroll
 * offset and the padded visible part after each. The editor works directly on the caller's string,
 * so the tests read the result from their own variable. A picture limits the length and the
 * characters, and a separate width sets how many columns show. Play turns a script into editor
 * calls; tests that need the result of a single keystroke call Type themselves.
 */
#include "tui/views/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace morvak::tui {
namespace {

// Plays a script on the editor: plain characters are typed, <..> tokens are
// editing operations.
void Play(FieldEditor& editor, std::string_view script) {
  // Each '<' in a script needs a closing '>', and a literal '<' cannot be typed this way.
  while (!script.empty()) {
    if (script.front() != '<') {
      editor.Type(script.front());
      script.remove_prefix(1);
      continue;
    }
    const auto end = script.find('>');
    const std::string_view token = script.substr(1, end - 1);
    // The script moves on before the token is used; the token stays valid because it views the
    // same characters, not the script variable.
    script.remove_prefix(end + 1);
    if (token == "L") editor.MoveLeft();
    else if (token == "R") editor.MoveRight();
    else if (token == "Home") editor.MoveHome();
    else if (token == "End") editor.MoveEnd();
    else if (token == "WL") editor.MoveWordLeft();
    else if (token == "WR") editor.MoveWordRight();
    else if (token == "Del") editor.DeleteAtCursor();
    else if (token == "BS") editor.DeleteBeforeCursor();
    else if (token == "Ins") editor.ToggleInsertMode();
    else if (token == "DelEnd") editor.DeleteToEnd();
    else if (token == "DelWord") editor.DeleteWordRight();
    else if (token == "Clear") editor.Clear();
    else ADD_FAILURE() << "unknown token " << token;
  }
}

struct EditCase {
  std::string_view name;
  std::string initial;
  // Length of the picture, thus the most characters the text may hold; width is only what shows at
  // once.
  std::size_t maxLength;
  std::size_t width;
  std::string_view script;
  std::string_view text;
  std::size_t cursor;
  std::size_t offset;
  std::string_view visible;
};

TEST(FieldEditor, EditsTheTextInPlace) {
  // A text with room left lets the cursor stand behind its last character, a full one keeps it on
  // that character. Backspace therefore depends on how the cursor got there: typing "abc" into
  // three positions leaves it on index 2 and backspace removes the 'c', while End moves to the
  // same index and backspace removes the 'b' before it.
  const EditCase cases[] = {
      {"typing inserts", "", 10, 10, "abc", "abc", 3, 0, "abc       "},
      {"insert in the middle", "ac", 10, 10, "<R>b", "abc", 2, 0, "abc       "},
      {"overtype replaces", "abc", 10, 10, "<Ins>XY", "XYc", 2, 0, "XYc       "},
      {"overtype appends at the end", "ab", 10, 10, "<Ins><End>cd", "abcd", 4, 0, "abcd      "},
      {"insert refused when full", "abc", 3, 3, "<R>X", "abc", 1, 0, "abc"},
      {"typing fills the last position", "", 3, 3, "abcd", "abc", 2, 0, "abc"},
      {"backspace after filling removes the last", "", 3, 3, "abc<BS>", "ab", 2, 0, "ab "},
      {"backspace on last char moved to", "abc", 3, 3, "<End><BS>", "ac", 1, 0, "ac "},
      {"backspace at start does nothing", "abc", 10, 10, "<BS>", "abc", 0, 0, "abc       "},
      {"delete under cursor", "abc", 10, 10, "<R><Del>", "ac", 1, 0, "ac        "},
      {"delete at end does nothing", "abc", 10, 10, "<End><Del>", "abc", 3, 0, "abc       "},
      {"delete to end", "hello world", 20, 20, "<WR><DelEnd>", "hello ", 6, 0, "hello               "},
      {"delete word", "one two three", 20, 13, "<WR><DelWord>", "one three", 4, 0, "one three    "},
      {"word moves", "one two  three", 20, 20, "<WR><WR><WL>", "one two  three", 4, 0, "one two  three      "},
      {"word left from end", "one two", 20, 20, "<End><WL><WL>", "one two", 0, 0, "one two             "},
      {"clear", "something", 20, 20, "<End><Clear>x", "x", 1, 0, "x                   "},
      {"left stops at start", "ab", 5, 5, "<L><L>", "ab", 0, 0, "ab   "},
      {"right stops behind the text", "ab", 5, 5, "<R><R><R><R>", "ab", 2, 0, "ab   "},
  };
  for (const auto& c : cases) {
    std::string text = c.initial;
    // A fresh string for each row, since the editor changes it in place and the first check below
    // reads it.
    FieldEditor editor(text, Picture::AnyText(c.maxLength), c.width);
    Play(editor, c.script);
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(editor.Cursor(), c.cursor) << c.name;
    EXPECT_EQ(editor.ScrollOffset(), c.offset) << c.name;
    EXPECT_EQ(editor.VisibleText(), c.visible) << c.name;
  }
}

TEST(FieldEditor, ScrollsSidewaysWhenTheTextIsWiderThanTheField) {
  std::string text;
  FieldEditor editor(text, Picture::AnyText(12), 5);
  Play(editor, "abcdefgh");
  // The cursor stands at 8, behind the 'h', and needs a cell of its own: 8 - 4 is column 4, the
  // last of five.
  EXPECT_EQ(editor.ScrollOffset(), 4u);
  EXPECT_EQ(editor.VisibleText(), "efgh ");
  EXPECT_EQ(editor.CursorColumn(), 4u);

  Play(editor, "<Home>");
  EXPECT_EQ(editor.ScrollOffset(), 0u);
  EXPECT_EQ(editor.VisibleText(), "abcde");

  Play(editor, "<R><R><R><R><R>");  // one past the right edge scrolls by one
  EXPECT_EQ(editor.ScrollOffset(), 1u);
  EXPECT_EQ(editor.VisibleText(), "bcdef");
  EXPECT_EQ(editor.CursorColumn(), 4u);

  Play(editor, "<End>ijkl");  // full: the cursor rests on the last character
  EXPECT_EQ(text, "abcdefghijkl");
  EXPECT_EQ(editor.Cursor(), 11u);
  EXPECT_EQ(editor.ScrollOffset(), 7u);
  EXPECT_EQ(editor.VisibleText(), "hijkl");

  // Eight deletions at the start leave the last four of the twelve characters, and the field is
  // padded to its width again.
  Play(editor, "<Home><Del><Del><Del><Del><Del><Del><Del><Del>");
  EXPECT_EQ(editor.VisibleText(), "ijkl ");
}

TEST(FieldEditor, TypedCharactersOutsideThePictureAreRefused) {
  std::string text;
  FieldEditor editor(text, Picture("###"), 3);
  EXPECT_EQ(editor.Type('-'), TypeResult::Accepted);
  // A refused character leaves text and cursor alone, so the next digit still lands on the second
  // position.
  EXPECT_EQ(editor.Type('x'), TypeResult::Inadmissible);
  EXPECT_EQ(editor.Type('4'), TypeResult::Accepted);
  EXPECT_EQ(editor.Type('2'), TypeResult::Accepted);
  EXPECT_EQ(editor.Type('1'), TypeResult::Full);
  EXPECT_EQ(text, "-42");
  EXPECT_TRUE(editor.IsValid());
}

TEST(FieldEditor, AnInitialTextIsCutAndCheckedAgainstThePicture) {
  std::string text = "12a45";
  FieldEditor editor(text, Picture("9999"), 4);
  // The constructor shortens the caller's string to four characters but leaves the wrong 'a' in
  // it; only IsValid reports that.
  EXPECT_EQ(text, "12a4");
  EXPECT_FALSE(editor.IsValid());
  Play(editor, "<R><R><Del>");
  EXPECT_TRUE(editor.IsValid());
}

TEST(FieldEditor, ReloadFollowsATextChangedByTheCaller) {
  std::string text = "abcdefgh";
  FieldEditor editor(text, Picture::AnyText(8), 4);
  Play(editor, "<End>");
  text = "ab";
  // End had put the cursor on index 7. Reload pulls it back to the new length 2 and scrolls left
  // just far enough to show it, so "ab" stays out of view until Home.
  editor.Reload();
  EXPECT_EQ(editor.Cursor(), 2u);
  EXPECT_EQ(editor.ScrollOffset(), 2u);
  editor.MoveHome();
  EXPECT_EQ(editor.VisibleText(), "ab  ");
}

TEST(FieldEditor, MoveToClampsToTheText) {
  std::string text = "abc";
  FieldEditor editor(text, Picture::AnyText(10), 10);
  editor.MoveTo(2);
  EXPECT_EQ(editor.Cursor(), 2u);
  editor.MoveTo(9);
  EXPECT_EQ(editor.Cursor(), 3u);
}

}  // namespace
}  // namespace morvak::tui

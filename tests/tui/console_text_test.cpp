/*
 * Checks that console text moves the cursor, wraps, scrolls and rings like a teletype on the 80 by
 * 25 screen, and that the backend also receives the bytes as written.
 */
#include "tui/screen/console_text.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "support/cp437.h"

namespace morvak::tui {
namespace {

using testing::ScreenFixture;

TEST(ConsoleText, WritesLinesLikeATeletypeAndShowsThemAtOnce) {
  ScreenFixture f;
  // 79 characters stay one short of the edge, so the line end alone moves to row 2.
  const std::string dots(79, "∙"_cp437[0]);
  f.toolkit.WriteConsoleLine(dots);
  f.toolkit.WriteConsoleLine("  MORVAK");
  f.toolkit.WriteConsole("Taste...");
  const auto lines = ScreenFixture::Split(f.backend.Text());
  EXPECT_EQ(lines[0], support::Cp437ToUtf8(dots));
  EXPECT_EQ(lines[1], "  MORVAK");
  EXPECT_EQ(lines[2], "Taste...");
  EXPECT_EQ(f.backend.Cursor(), (CursorState{9, 3, CursorShape::Underline}));
}

TEST(ConsoleText, WrapsAtTheRightEdgeAndScrollsAtTheBottom) {
  ScreenFixture f;
  ConsoleText& console = f.toolkit.Console();
  for (int i = 1; i <= 24; ++i) console.WriteLine("line " + std::to_string(i));
  console.Write(std::string(80, 'a') + "bc");
  f.toolkit.Flush();
  const auto lines = ScreenFixture::Split(f.backend.Text());
  EXPECT_EQ(lines[0], "line 2");
  EXPECT_EQ(lines[22], "line 24");
  EXPECT_EQ(lines[23], std::string(80, 'a'));
  EXPECT_EQ(lines[24], "bc");
  EXPECT_EQ(console.Row(), 25);
  EXPECT_EQ(console.Column(), 3);
}

TEST(ConsoleText, ControlCharactersActAndOtherBytesShowTheirGlyphs) {
  ScreenFixture f;
  ConsoleText& console = f.toolkit.Console();
  // Backspace lets X replace c, the return lets Z replace a, and the last two bytes draw their
  // glyphs over b and X.
  console.Write("abc\bX\rZ\a\x01\x1b");
  f.toolkit.Flush();
  EXPECT_EQ(ScreenFixture::Split(f.backend.Text())[0], "Z☺←");
  EXPECT_EQ(f.backend.BellCount(), 1);
}

TEST(ConsoleText, EchoGoesToTheBackendAsWrittenAndReadsAsPlainLines) {
  ScreenFixture f;
  f.toolkit.WriteConsoleLine("Beliebige Taste drücken..."_cp437);
  f.toolkit.WriteConsole("\a\x01");
  EXPECT_EQ(f.backend.ConsoleTranscript(), std::string("Beliebige Taste drücken..."_cp437) + "\r\n\a\x01");
  // In the plain text CR LF becomes one newline and the bell disappears, while byte 1 stays as its
  // glyph.
  EXPECT_EQ(ConsoleTextToUtf8(f.backend.ConsoleTranscript()), "Beliebige Taste drücken...\n☺");
}

}  // namespace
}  // namespace morvak::tui

#include "tui/platform/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvak::tui {
namespace {

struct KeyCase {
  const char* Terminal;
  std::string Bytes;
  KeyEvent Expected;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.Terminal << " " << c.Expected; }

class DecodeKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DecodeKeys, GivesTheDosKeyCodeAndTakesTheWholeSequence) {
  const KeyCase& c = GetParam();
  const DecodedInput decoded = DecodeInput(c.Bytes, false);
  ASSERT_EQ(decoded.What, DecodedInput::Kind::Event) << c.Terminal;
  EXPECT_EQ(decoded.Decoded, Event(c.Expected)) << c.Terminal;
  EXPECT_EQ(decoded.Length, c.Bytes.size()) << c.Terminal;
}

KeyEvent K(KeyCode code, bool shift = false) { return {code, shift}; }

INSTANTIATE_TEST_SUITE_P(
    PlainAndControl, DecodeKeys,
    ::testing::Values(KeyCase{"any", "a", K(0x1E61)}, KeyCase{"any", "Z", K(0x2C5A)},
                      KeyCase{"any", "7", K(0x0837)}, KeyCase{"any", " ", K(0x3920)},
                      KeyCase{"any", "\r", K(kKeyEnter)}, KeyCase{"any", "\t", K(kKeyTab)},
                      KeyCase{"any", "\x7f", K(kKeyBackspace)},
                      KeyCase{"any", "\x08", K(0x2308)},   // Ctrl-H
                      KeyCase{"any", "\x03", K(kKeyCtrlBreak)},
                      KeyCase{"any", "\n", K(0x240A)},     // Ctrl-J
                      KeyCase{"any", "\x0b", K(0x250B)},   // Ctrl-K
                      KeyCase{"any", "\x11", K(0x1011)},   // Ctrl-Q
                      KeyCase{"UTF-8", "\xc3\xa4", K(0x0084)},       // ä
                      KeyCase{"UTF-8", "\xc3\x9f", K(0x00E1)},       // ß
                      KeyCase{"UTF-8", "\xe2\x96\x91", K(0x00B0)},   // ░
                      KeyCase{"any", "\x1bx", K(0x2D00)},            // Alt-X
                      KeyCase{"any", "\x1b" "1", K(0x7800)}));       // Alt-1

INSTANTIATE_TEST_SUITE_P(
    Xterm, DecodeKeys,
    ::testing::Values(KeyCase{"xterm", "\x1b[A", K(kKeyUp)}, KeyCase{"xterm", "\x1b[B", K(kKeyDown)},
                      KeyCase{"xterm", "\x1b[C", K(kKeyRight)}, KeyCase{"xterm", "\x1b[D", K(kKeyLeft)},
                      KeyCase{"xterm app", "\x1bOA", K(kKeyUp)}, KeyCase{"xterm app", "\x1bOD", K(kKeyLeft)},
                      KeyCase{"xterm", "\x1b[H", K(kKeyHome)}, KeyCase{"xterm", "\x1b[F", K(kKeyEnd)},
                      KeyCase{"xterm app", "\x1bOH", K(kKeyHome)}, KeyCase{"xterm app", "\x1bOF", K(kKeyEnd)},
                      KeyCase{"xterm", "\x1b[2~", K(kKeyIns)}, KeyCase{"xterm", "\x1b[3~", K(kKeyDel)},
                      KeyCase{"xterm", "\x1b[5~", K(kKeyPgUp)}, KeyCase{"xterm", "\x1b[6~", K(kKeyPgDn)},
                      KeyCase{"xterm", "\x1bOP", K(kKeyF1)}, KeyCase{"xterm", "\x1bOS", K(0x3E00)},
                      KeyCase{"xterm", "\x1b[15~", K(0x3F00)}, KeyCase{"xterm", "\x1b[21~", K(0x4400)},
                      KeyCase{"xterm", "\x1b[24~", K(0x8600)}, KeyCase{"xterm", "\x1b[Z", K(kKeyShiftTab, true)},
                      KeyCase{"xterm", "\x1b[1;2A", K(kKeyUp, true)},
                      KeyCase{"xterm", "\x1b[1;2D", K(kKeyLeft, true)},
                      KeyCase{"xterm", "\x1b[1;2H", K(kKeyHome, true)},
                      KeyCase{"xterm", "\x1b[1;2F", K(kKeyEnd, true)},
                      KeyCase{"xterm", "\x1b[5;2~", K(kKeyPgUp, true)},
                      KeyCase{"xterm", "\x1b[1;5D", K(kKeyCtrlLeft)},
                      KeyCase{"xterm", "\x1b[1;5C", K(kKeyCtrlRight)},
                      KeyCase{"xterm", "\x1b[1;6C", K(kKeyCtrlRight, true)},
                      KeyCase{"xterm", "\x1b[5;5~", K(kKeyCtrlPgUp)},
                      KeyCase{"xterm", "\x1b[1;2P", K(0x5400, true)},     // Shift-F1
                      KeyCase{"xterm", "\x1b[15;5~", K(0x6200)}));  // Ctrl-F5

INSTANTIATE_TEST_SUITE_P(
    TmuxAndRxvt, DecodeKeys,
    ::testing::Values(KeyCase{"tmux", "\x1b[1~", K(kKeyHome)}, KeyCase{"tmux", "\x1b[4~", K(kKeyEnd)},
                      KeyCase{"tmux", "\x1b[1;2B", K(kKeyDown, true)},
                      KeyCase{"tmux", "\x1b[3;2~", K(kKeyDel, true)},
                      KeyCase{"rxvt", "\x1b[7~", K(kKeyHome)}, KeyCase{"rxvt", "\x1b[8~", K(kKeyEnd)},
                      KeyCase{"rxvt", "\x1b[a", K(kKeyUp, true)}, KeyCase{"rxvt", "\x1b[d", K(kKeyLeft, true)},
                      KeyCase{"rxvt", "\x1b[11~", K(kKeyF1)}));

INSTANTIATE_TEST_SUITE_P(
    LinuxConsole, DecodeKeys,
    ::testing::Values(KeyCase{"linux", "\x1b[[A", K(kKeyF1)}, KeyCase{"linux", "\x1b[[E", K(0x3F00)},
                      KeyCase{"linux", "\x1b[1~", K(kKeyHome)}, KeyCase{"linux", "\x1b[4~", K(kKeyEnd)},
                      KeyCase{"linux", "\x1b[17~", K(0x4000)}, KeyCase{"linux", "\x1b[A", K(kKeyUp)}));

struct MouseCase {
  const char* Name;
  std::string Bytes;
  MouseEvent Expected;
};

void PrintTo(const MouseCase& c, std::ostream* out) { *out << c.Name; }

class DecodeMouse : public ::testing::TestWithParam<MouseCase> {};

TEST_P(DecodeMouse, GivesTheCellAndButton) {
  const MouseCase& c = GetParam();
  const DecodedInput decoded = DecodeInput(c.Bytes, false);
  ASSERT_EQ(decoded.What, DecodedInput::Kind::Event) << c.Name;
  EXPECT_EQ(decoded.Decoded, Event(c.Expected)) << c.Name;
  EXPECT_EQ(decoded.Length, c.Bytes.size()) << c.Name;
}

MouseEvent M(MouseAction action, std::uint8_t button, int column, int row, bool shift = false) {
  return {action, button, column, row, shift};
}

// X10 bytes: button + 32, column + 32, row + 32.
std::string X10(int button, int column, int row) {
  return std::string("\x1b[M") + static_cast<char>(button + 32) + static_cast<char>(column + 32) +
         static_cast<char>(row + 32);
}

INSTANTIATE_TEST_SUITE_P(
    BothForms, DecodeMouse,
    ::testing::Values(
        MouseCase{"X10 left press", X10(0, 10, 5), M(MouseAction::Press, kLeftButton, 10, 5)},
        MouseCase{"X10 right press", X10(2, 1, 1), M(MouseAction::Press, kRightButton, 1, 1)},
        MouseCase{"X10 middle press", X10(1, 80, 25), M(MouseAction::Press, kMiddleButton, 80, 25)},
        MouseCase{"X10 release", X10(3, 10, 5), M(MouseAction::Release, 0, 10, 5)},
        MouseCase{"X10 drag", X10(32, 11, 5), M(MouseAction::Move, 0, 11, 5)},
        MouseCase{"X10 motion", X10(35, 12, 6), M(MouseAction::Move, 0, 12, 6)},
        MouseCase{"X10 shift press", X10(4, 3, 4), M(MouseAction::Press, kLeftButton, 3, 4, true)},
        MouseCase{"X10 column past 95", X10(0, 100, 3), M(MouseAction::Press, kLeftButton, 100, 3)},
        MouseCase{"SGR left press", "\x1b[<0;10;5M", M(MouseAction::Press, kLeftButton, 10, 5)},
        MouseCase{"SGR left release", "\x1b[<0;10;5m", M(MouseAction::Release, kLeftButton, 10, 5)},
        MouseCase{"SGR right release", "\x1b[<2;7;9m", M(MouseAction::Release, kRightButton, 7, 9)},
        MouseCase{"SGR drag", "\x1b[<32;40;12M", M(MouseAction::Move, 0, 40, 12)},
        MouseCase{"SGR motion", "\x1b[<35;1;25M", M(MouseAction::Move, 0, 1, 25)},
        MouseCase{"SGR far column", "\x1b[<0;200;3M", M(MouseAction::Press, kLeftButton, 200, 3)}));

TEST(DecodeInput, IgnoresReportsWithoutUseAndTakesThemWhole) {
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  const Case cases[] = {
      {"SGR wheel", "\x1b[<64;10;5M"}, {"X10 wheel", X10(65, 3, 3)}, {"focus in", "\x1b[I"},
      {"unknown tilde", "\x1b[99~"},   {"private reply", "\x1b[?1;2c"},
  };
  for (const auto& c : cases) {
    const DecodedInput decoded = DecodeInput(c.Bytes, false);
    EXPECT_EQ(decoded.What, DecodedInput::Kind::Ignored) << c.Name;
    EXPECT_EQ(decoded.Length, c.Bytes.size()) << c.Name;
  }
}

TEST(DecodeInput, RefusesCharactersWithoutCodePage437Form) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::size_t Length;
  };
  const Case cases[] = {
      {"euro sign", "\xe2\x82\xac", 3},
      {"emoji", "\xf0\x9f\x98\x80", 4},
      {"stray continuation byte", "\x80", 1},
      {"broken sequence keeps the next byte", "\xc3" "a", 1},
  };
  for (const auto& c : cases) {
    const DecodedInput decoded = DecodeInput(c.Bytes, false);
    EXPECT_EQ(decoded.What, DecodedInput::Kind::Refused) << c.Name;
    EXPECT_EQ(decoded.Length, c.Length) << c.Name;
  }
}

TEST(DecodeInput, WaitsForTheRestOfASequenceUntilItIsComplete) {
  const std::string prefixes[] = {"\x1b", "\x1b[", "\x1b[1;", "\x1b[<0;10", "\x1b[M!", "\x1bO", "\xc3"};
  for (const auto& prefix : prefixes) {
    EXPECT_EQ(DecodeInput(prefix, false).What, DecodedInput::Kind::Incomplete) << prefix;
    const DecodedInput late = DecodeInput(prefix, true);
    EXPECT_NE(late.What, DecodedInput::Kind::Incomplete) << prefix;
    EXPECT_GE(late.Length, 1u) << prefix;
  }
  // A lone Esc once the delay has passed is the Esc key.
  EXPECT_EQ(DecodeInput("\x1b", true).Decoded, Event(KeyEvent{kKeyEsc}));
  // Esc Esc: the first is a key of its own.
  const DecodedInput twice = DecodeInput("\x1b\x1b[A", false);
  EXPECT_EQ(twice.Decoded, Event(KeyEvent{kKeyEsc}));
  EXPECT_EQ(twice.Length, 1u);
}

std::vector<Event> Keys(std::initializer_list<KeyCode> codes) {
  std::vector<Event> events;
  for (KeyCode code : codes) events.push_back(KeyEvent{code});
  return events;
}

TEST(InputDecoder, LoneEscIsAKeyOnlyAfterTheEscDelay) {
  InputDecoder decoder;
  decoder.Feed("\x1b", 100);
  EXPECT_TRUE(decoder.Take(100).Events.empty());
  EXPECT_EQ(decoder.Deadline(), 100 + InputDecoder::kEscDelayMs);
  EXPECT_TRUE(decoder.Take(124).Events.empty());
  EXPECT_EQ(decoder.Take(125).Events, Keys({kKeyEsc}));
  EXPECT_FALSE(decoder.Deadline().has_value());
}

TEST(InputDecoder, SequenceSplitAcrossReadsWithinTheDelayIsOneKey) {
  InputDecoder decoder;
  decoder.Feed("\x1b", 0);
  EXPECT_TRUE(decoder.Take(10).Events.empty());
  decoder.Feed("[1;2", 12);
  EXPECT_TRUE(decoder.Take(12).Events.empty());
  decoder.Feed("C", 20);
  const auto out = decoder.Take(20);
  ASSERT_EQ(out.Events.size(), 1u);
  EXPECT_EQ(out.Events[0], Event(KeyEvent{kKeyRight, true}));
}

TEST(InputDecoder, DecodesSeveralItemsOfOneReadAndCountsRefusals) {
  InputDecoder decoder;
  decoder.Feed("ab\xe2\x82\xac\x1b[B\r", 0);
  const auto out = decoder.Take(0);
  EXPECT_EQ(out.Events, Keys({0x1E61, 0x3062, kKeyDown, kKeyEnter}));
  EXPECT_EQ(out.Refused, 1);
}

TEST(InputDecoder, EscFollowedLateByLetterIsEscThenTheLetter) {
  InputDecoder decoder;
  decoder.Feed("\x1b", 0);
  EXPECT_EQ(decoder.Take(30).Events, Keys({kKeyEsc}));
  decoder.Feed("x", 31);
  EXPECT_EQ(decoder.Take(31).Events, Keys({0x2D78}));
}

}  // namespace
}  // namespace morvak::tui

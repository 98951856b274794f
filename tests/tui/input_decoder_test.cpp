#include "input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvak::tui {
namespace {

struct KeyCase {
  // Only a label for failure messages; the decoder is not told which terminal sent the bytes.
  const char* Terminal;
  std::string Bytes;
  KeyEvent Expected;
};

// GoogleTest finds this function by its name and namespace and uses it to show the parameter of a
// failed case.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.Terminal << " " << c.Expected; }

class DecodeKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DecodeKeys, GivesTheDosKeyCodeAndTakesTheWholeSequence) {
  const KeyCase& c = GetParam();
  // With false, more bytes might still follow, so a complete sequence has to be recognised by
  // itself and not by a timeout.
  const DecodedInput decoded = DecodeInput(c.Bytes, false);
  ASSERT_EQ(decoded.What, DecodedInput::Kind::Event) << c.Terminal;
  EXPECT_EQ(decoded.Decoded, Event(c.Expected)) << c.Terminal;
  // A shorter length would leave the tail of the sequence behind, to be decoded as typed
  // characters.
  EXPECT_EQ(decoded.Length, c.Bytes.size()) << c.Terminal;
}

KeyEvent K(KeyCode code, bool shift = false) { return {code, shift}; }

// The low byte of a code is the character and the high byte the key: 'a' is 0x1E61. Alt
// combinations have a zero low byte, characters from outside ASCII a zero high byte. A capital
// shows in the low byte alone, without the shift flag. "\x1b" "1" is written in two parts because
// a hex escape would take the digit as its own.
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

// The number after the semicolon is one plus the modifier bits, Shift 1 and Ctrl 4: 2 is Shift, 5
// is Ctrl, and 6 is both, which gives the Ctrl code with the shift flag set. Cursor keys come as
// Esc [ or, in application mode, as Esc O, and both forms must give the same code.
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

// Home and End have several numbers here, 1 and 7 or 4 and 8, which map to the same codes. In the
// rxvt rows a lower-case final letter stands for Shift, so the case of that letter must not be
// ignored.
INSTANTIATE_TEST_SUITE_P(
    TmuxAndRxvt, DecodeKeys,
    ::testing::Values(KeyCase{"tmux", "\x1b[1~", K(kKeyHome)}, KeyCase{"tmux", "\x1b[4~", K(kKeyEnd)},
                      KeyCase{"tmux", "\x1b[1;2B", K(kKeyDown, true)},
                      KeyCase{"tmux", "\x1b[3;2~", K(kKeyDel, true)},
                      KeyCase{"rxvt", "\x1b[7~", K(kKeyHome)}, KeyCase{"rxvt", "\x1b[8~", K(kKeyEnd)},
                      KeyCase{"rxvt", "\x1b[a", K(kKeyUp, true)}, KeyCase{"rxvt", "\x1b[d", K(kKeyLeft, true)},
                      KeyCase{"rxvt", "\x1b[11~", K(kKeyF1)}));

// The second bracket belongs to the sequence: Esc [ [ A is F1, while Esc [ A is the up key. Ending
// the sequence at that bracket would leave a typed 'A'.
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

// Prints the name alone, since the bytes hold control characters.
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
  // A column above 95 gives a byte above 127, for example 100 + 32 = 132, so the decoder has to
  // read these bytes as unsigned. One byte ends at 255, which limits this form to column 223.
  return std::string("\x1b[M") + static_cast<char>(button + 32) + static_cast<char>(column + 32) +
         static_cast<char>(row + 32);
}

// The low two bits of the button number are 0 left, 1 middle, 2 right and 3 none; 4 is added for
// Shift and 32 for movement, so 35 is movement without a button. An X10 release carries 3 and
// cannot name its button, hence the 0, while the SGR form keeps the number and marks the release
// by a final 'm'. A drag is reported as Move with button 0 in both forms.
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
  // Wheel reports carry 64 or more as the button. Taking each report at its full length keeps its
  // digits from showing up as typed text.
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
    // Bytes to drop: the whole character if it is well formed, else only the byte that cannot
    // start or continue one. After "\xc3" the 'a' stays and is decoded as a key.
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
  // The cut falls after Esc, within the parameters, within the three bytes of an X10 report and
  // within a UTF-8 character.
  const std::string prefixes[] = {"\x1b", "\x1b[", "\x1b[1;", "\x1b[<0;10", "\x1b[M!", "\x1bO", "\xc3"};
  for (const auto& prefix : prefixes) {
    EXPECT_EQ(DecodeInput(prefix, false).What, DecodedInput::Kind::Incomplete) << prefix;
    const DecodedInput late = DecodeInput(prefix, true);
    EXPECT_NE(late.What, DecodedInput::Kind::Incomplete) << prefix;
    // Once the wait is over at least one byte must be taken, or a caller that loops over its
    // buffer would never get on.
    EXPECT_GE(late.Length, 1u) << prefix;
  }
  // A lone Esc once the delay has passed is the Esc key.
  EXPECT_EQ(DecodeInput("\x1b", true).Decoded, Event(KeyEvent{kKeyEsc}));
  // Esc Esc: the first is a key of its own.
  const DecodedInput twice = DecodeInput("\x1b\x1b[A", false);
  // The second Esc settles the first without any delay; length 1 leaves the cursor sequence whole
  // for the next call.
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
  const std::uint64_t delay = InputDecoder::kDefaultEscDelayMs;
  decoder.Feed("\x1b", 1000);
  EXPECT_TRUE(decoder.Take(1000).Events.empty());
  // The deadline counts from the time of Feed. One millisecond earlier Take still returns nothing,
  // and at the deadline itself the Esc is a key.
  EXPECT_EQ(decoder.Deadline(), 1000 + delay);
  EXPECT_TRUE(decoder.Take(1000 + delay - 1).Events.empty());
  EXPECT_EQ(decoder.Take(1000 + delay).Events, Keys({kKeyEsc}));
  EXPECT_FALSE(decoder.Deadline().has_value());
}

TEST(InputDecoder, DecodesSeveralItemsOfOneReadAndCountsRefusals) {
  InputDecoder decoder;
  // The euro sign yields no event but is counted, and the keys after it in the same read are still
  // decoded.
  decoder.Feed("ab\xe2\x82\xac\x1b[B\r", 0);
  const auto out = decoder.Take(0);
  EXPECT_EQ(out.Events, Keys({0x1E61, 0x3062, kKeyDown, kKeyEnter}));
  EXPECT_EQ(out.Refused, 1);
}

// Bytes as they arrive, each piece at its time; the decoder is asked for
// its events after every piece and once more when nothing can wait any
// longer.
struct TimingCase {
  // Becomes part of the test's name through the function at the end of the instantiation, so it
  // may hold only letters, digits and underscores and must be unique.
  const char* Name;
  std::uint64_t EscDelayMs;
  std::vector<std::pair<std::uint64_t, std::string>> Pieces;
  // Everything from all calls of Take in order, whichever call returned it.
  std::vector<Event> Expected;
};

void PrintTo(const TimingCase& c, std::ostream* out) { *out << c.Name; }

class EscDelay : public ::testing::TestWithParam<TimingCase> {};

TEST_P(EscDelay, TellsKeySequencesFromEscAndTextByTheTimeBetweenTheirBytes) {
  const TimingCase& c = GetParam();
  // Each case has its own delay, so that short gaps can fall on either side of it.
  InputDecoder decoder(c.EscDelayMs);
  std::vector<Event> events;
  std::uint64_t last = 0;
  for (const auto& [at, bytes] : c.Pieces) {
    const auto early = decoder.Take(at);  // a read wakes up before the bytes come
    events.insert(events.end(), early.Events.begin(), early.Events.end());
    decoder.Feed(bytes, at);
    const auto out = decoder.Take(at);
    events.insert(events.end(), out.Events.begin(), out.Events.end());
    last = at;
  }
  // A delay runs out exactly at its deadline, so this time is late enough for whatever the last
  // piece left waiting.
  const auto rest = decoder.Take(last + c.EscDelayMs);
  events.insert(events.end(), rest.Events.begin(), rest.Events.end());
  EXPECT_EQ(events, c.Expected);
  EXPECT_FALSE(decoder.HasPending());
}

constexpr std::uint64_t kDefault = InputDecoder::kDefaultEscDelayMs;

// The same bytes mean different things by their gap: "[A" 60 ms after the Esc completes the up key
// under the default delay, but with a delay of 10 a gap of 30 gives Esc and two characters. The
// row with pieces 80 ms apart needs a default above 80. An unfinished sequence is not dropped when
// it times out: "\x1b[1;" becomes Esc, '[', '1' and ';'. With delay 0 the deadline is the time of
// arrival, so even the first Take returns the Esc.
INSTANTIATE_TEST_SUITE_P(
    Pieces, EscDelay,
    ::testing::Values(
        TimingCase{"CursorKeyInTwoPieces60msApartWithTheDefaultDelay", kDefault,
                   {{0, "\x1b"}, {60, "[A"}}, {KeyEvent{kKeyUp}}},
        TimingCase{"CursorKeyAfterEscAndBracketIsStillOneKey", kDefault,
                   {{0, "\x1b["}, {60, "A"}}, {KeyEvent{kKeyUp}}},
        TimingCase{"ShiftedKeyInThreePiecesEachWithinTheDelay", kDefault,
                   {{0, "\x1b"}, {80, "[1;2"}, {160, "C"}}, {KeyEvent{kKeyRight, true}}},
        TimingCase{"EscThenTextWithEscDelay10", 10,
                   {{0, "\x1b"}, {20, "x"}}, {KeyEvent{kKeyEsc}, KeyEvent{0x2D78}}},
        TimingCase{"EscThenBracketAndLetterWithEscDelay10", 10,
                   {{0, "\x1b"}, {30, "[A"}}, {KeyEvent{kKeyEsc}, KeyEvent{0x1A5B}, KeyEvent{0x1E41}}},
        TimingCase{"EscThenLetterPastTheDefaultDelay", kDefault,
                   {{0, "\x1b"}, {kDefault + 5, "x"}}, {KeyEvent{kKeyEsc}, KeyEvent{0x2D78}}},
        TimingCase{"EscAndLetterWithinTheDelayIsAlt", kDefault,
                   {{0, "\x1b"}, {40, "x"}}, {KeyEvent{0x2D00}}},
        TimingCase{"UnfinishedSequenceTimesOutAsEscAndCharacters", 10,
                   {{0, "\x1b[1;"}}, {KeyEvent{kKeyEsc}, KeyEvent{0x1A5B}, KeyEvent{0x0231}, KeyEvent{0x273B}}},
        TimingCase{"ZeroDelayMakesEveryLoneEscAKeyAtOnce", 0,
                   {{0, "\x1b"}, {1, "[A"}}, {KeyEvent{kKeyEsc}, KeyEvent{0x1A5B}, KeyEvent{0x1E41}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(InputDecoder, BytesThatWaitedPastTheDelayAreDecodedBeforeLaterOnesJoinThem) {
  // Nobody asked between the two pieces: the Esc still stands alone.
  InputDecoder decoder(10);
  decoder.Feed("\x1b", 0);
  // Feed has to settle the Esc, overdue since time 10, before it adds the 'x'; joined together the
  // two bytes would read as Alt-X.
  decoder.Feed("x", 50);
  EXPECT_EQ(decoder.Take(50).Events, Keys({kKeyEsc, 0x2D78}));
}

TEST(EscDelayFrom, ReadsMillisecondsAndFallsBackToTheDefault) {
  struct Case {
    const char* Value;
    std::uint64_t Expected;
  };
  // The value must consist of digits from end to end and be at most 10000. Zero is a valid delay
  // and not a missing one. The last value does not fit into 64 bits and has to give the default
  // instead of a wrapped number.
  const Case cases[] = {
      {nullptr, kDefault}, {"", kDefault},   {"10", 10},          {"0", 0},
      {"250", 250},        {"abc", kDefault}, {"-5", kDefault},   {"12ms", kDefault},
      {"10000", 10000},    {"10001", kDefault}, {"99999999999999999999", kDefault},
  };
  for (const Case& c : cases) EXPECT_EQ(EscDelayFrom(c.Value), c.Expected) << (c.Value ? c.Value : "unset");
}

// The third member marks the key as pasted. The cast keeps characters above 0x7F from becoming
// negative on their way to CharKey.
KeyEvent Pasted(char ch) { return {CharKey(static_cast<std::uint8_t>(ch)), false, true}; }

std::vector<Event> PastedText(std::string_view text) {
  std::vector<Event> events;
  for (char ch : text) events.push_back(Pasted(ch));
  return events;
}

TEST(InputDecoder, PastedTextIsTypedWithLineEndsAndControlsAsBlanks) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::vector<Event> Expected;
  };
  // Inside a paste no byte acts as a command: five different controls give five blanks, and the
  // Esc of a cursor key becomes a blank followed by '[' and 'A'. CR LF counts as one line end, so
  // "a\r\nb" has one blank and not two.
  const Case cases[] = {
      {"plain text", "\x1b[200~Hallo\x1b[201~", PastedText("Hallo")},
      {"CR LF, CR and LF each one blank", "\x1b[200~a\r\nb\rc\nd\x1b[201~", PastedText("a b c d")},
      {"Enter, Esc, Tab, Ctrl-C and Backspace are blanks", "\x1b[200~\r\x1b\t\x03\x7f!\x1b[201~",
       PastedText("     !")},
      {"a cursor key inside is no key", "\x1b[200~\x1b[A\x1b[201~", PastedText(" [A")},
      {"umlauts in code page 437", "\x1b[200~\xc3\xa4\x1b[201~", {KeyEvent{0x0084, false, true}}},
      {"keys after the paste are keys again", "\x1b[200~x\x1b[201~\r", {Pasted('x'), KeyEvent{kKeyEnter}}},
      {"an end mark without a start is nothing", "\x1b[201~a", Keys({0x1E61})},
  };
  for (const Case& c : cases) {
    InputDecoder decoder;
    decoder.Feed(c.Bytes, 0);
    // Asked at the full delay, so nothing can still be held back as the start of something longer.
    const auto out = decoder.Take(kDefault);
    EXPECT_EQ(out.Events, c.Expected) << c.Name;
    EXPECT_FALSE(decoder.IsInPaste()) << c.Name;
  }
}

TEST(InputDecoder, PasteSplitAcrossReadsStaysAPasteUntilItsEndMark) {
  InputDecoder decoder;
  decoder.Feed("\x1b[200~ab\r", 0);
  // The CR may be the start of CR LF: it waits.
  EXPECT_EQ(decoder.Take(0).Events, PastedText("ab"));
  EXPECT_TRUE(decoder.IsInPaste());
  // The LF joins the waiting CR to a single blank. The piece ends inside the end mark, whose first
  // four bytes are held back and not returned as text.
  decoder.Feed("\ncd\x1b[20", 5);
  EXPECT_EQ(decoder.Take(5).Events, PastedText(" cd"));
  // The end mark is complete now, so the CR after it is the Enter key again and no blank.
  decoder.Feed("1~\r", 10);
  EXPECT_EQ(decoder.Take(10).Events, Keys({kKeyEnter}));
  EXPECT_FALSE(decoder.IsInPaste());
  // A character without a code page 437 form is refused, as when typed.
  decoder.Feed("\x1b[200~\xe2\x82\xac", 20);
  EXPECT_EQ(decoder.Take(20).Refused, 1);
  // No end mark came in this piece, and a refused character does not end the paste.
  EXPECT_TRUE(decoder.IsInPaste());
}

// The rest of a paste dropped after its first bytes were decoded: nothing
// of it is decoded, wherever the reads split it, and what follows its end
// mark is decoded again.
TEST(InputDecoder, ADroppedPasteGoesUpToItsEndMarkWhereverTheReadsSplitIt) {
  struct Case {
    const char* Name;
    std::vector<std::string> Reads;  // after "\x1b[200~ab" and the drop
    std::vector<Event> After;
    std::uint64_t GapMs = 5;  // between the reads
  };
  const Case cases[] = {
      {"end mark in the first read", {"xyz\x1b[201~\r"}, Keys({kKeyEnter})},
      {"end mark split after its Esc", {"xyz\x1b", "[201~\t"}, Keys({kKeyTab})},
      {"end mark split inside its number", {"xyz\x1b[20", "1~\r"}, Keys({kKeyEnter})},
      {"what looked like its start was text", {"x\x1b[2", "0X\x1b[A", "\x1b[201~\r"}, Keys({kKeyEnter})},
      {"refused characters ring no bell", {"\xe2\x82\xac\x1b[201~"}, {}},
      {"a second paste is decoded", {"\x1b[201~\x1b[200~cd\x1b[201~"}, PastedText("cd")},
      // A slow link: the end mark's rest comes after the Esc delay.
      {"end mark split after its Esc, its rest late", {"xyz\x1b", "[201~\t"}, Keys({kKeyTab}), 1000},
      {"end mark split inside its number, its rest late", {"xyz\x1b[20", "1~\r"}, Keys({kKeyEnter}), 1000},
      {"what looked like its start was text, late", {"x\x1b[2", "0X", "\x1b[201~\r"}, Keys({kKeyEnter}), 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    InputDecoder decoder;
    decoder.Feed("\x1b[200~ab", 0);
    EXPECT_EQ(decoder.Take(0).Events, PastedText("ab"));
    decoder.DropRestOfPaste();
    std::vector<Event> events;
    int refused = 0;
    for (std::size_t i = 0; i < c.Reads.size(); ++i) {
      decoder.Feed(c.Reads[i], i * c.GapMs);
      InputDecoder::Output out = decoder.Take(i * c.GapMs);
      events.insert(events.end(), out.Events.begin(), out.Events.end());
      refused += out.Refused;
    }
    EXPECT_EQ(events, c.After);
    EXPECT_EQ(refused, 0);
    EXPECT_FALSE(decoder.IsInPaste());
    EXPECT_FALSE(decoder.HasPending());
  }
}

// Nothing to wait for but the rest of a dropped paste's end mark: no
// deadline, so the wait for input needs no wake-up; after the mark the Esc
// delay counts again.
TEST(InputDecoder, ABegunEndMarkOfADroppedPasteWaitsWithoutADeadline) {
  InputDecoder decoder;
  decoder.Feed("\x1b[200~ab", 0);
  decoder.Take(0);
  decoder.DropRestOfPaste();
  decoder.Feed("xyz\x1b[20", 10);
  EXPECT_TRUE(decoder.Take(10).Events.empty());
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  EXPECT_TRUE(decoder.Take(60000).Events.empty());
  EXPECT_TRUE(decoder.HasPending());
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  decoder.Feed("1~\x1b", 60000);
  EXPECT_TRUE(decoder.Take(60000).Events.empty());
  EXPECT_FALSE(decoder.IsInPaste());
  EXPECT_EQ(decoder.Deadline(), 60000 + InputDecoder::kDefaultEscDelayMs);
  EXPECT_EQ(decoder.Take(60000 + InputDecoder::kDefaultEscDelayMs).Events, Keys({kKeyEsc}));
}

TEST(InputDecoder, DroppingOutsideAPasteDropsNothing) {
  InputDecoder decoder;
  decoder.DropRestOfPaste();
  decoder.Feed("a\x1b[200~b\x1b[201~", 0);
  EXPECT_EQ(decoder.Take(0).Events, (std::vector<Event>{KeyEvent{CharKey('a')}, Pasted('b')}));
}

TEST(DecodePastedInput, WaitsOnlyForWhatCanStillChange) {
  EXPECT_EQ(DecodePastedInput("\r", false).What, DecodedInput::Kind::Incomplete);
  EXPECT_EQ(DecodePastedInput("\x1b[201", false).What, DecodedInput::Kind::Incomplete);
  EXPECT_EQ(DecodePastedInput("\xc3", false).What, DecodedInput::Kind::Incomplete);
  const DecodedInput late = DecodePastedInput("\x1b[201", true);
  // Without its '~' the end mark is only text: the Esc becomes a blank and takes one byte, which
  // leaves "[201" to be decoded as characters.
  EXPECT_EQ(late.Decoded, Event(Pasted(' ')));
  EXPECT_EQ(late.Length, 1u);
  EXPECT_EQ(DecodePastedInput("\x1b[201~", false).What, DecodedInput::Kind::PasteEnd);
  EXPECT_EQ(DecodePastedInput("\x1b[201~", false).Length, 6u);
  // The start mark is the business of the ordinary decoder, as the paste has not begun when it
  // arrives.
  EXPECT_EQ(DecodeInput("\x1b[200~", false).What, DecodedInput::Kind::PasteStart);
}

}  // namespace
}  // namespace morvak::tui

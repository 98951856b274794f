#include "support/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace morvak::support {
namespace {

// The screen glyphs of code page 437, 16 to a row, written as they look.
// Row 0 starts at byte 01h: byte 00h is U+0000 and is checked on its own.
const std::vector<std::string> kGlyphRows = {
    "☺☻♥♦♣♠•◘○◙♂♀♪♫☼",
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",
    " !\"#$%&'()*+,-./",
    "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO",
    "PQRSTUVWXYZ[\\]^_",
    "`abcdefghijklmno",
    "pqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅ",
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",
    "áíóúñÑªº¿⌐¬½¼¡«»",
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧",
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",
    "αßΓπΣσµτΦΘΩδ∞φε∩",
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
};

// Expects valid UTF-8. Bad input yields the five characters "<bad>", whose length fails the
// callers' checks for 15 or 16 glyphs, so a damaged row cannot slip through.
std::u32string DecodeAll(std::string_view utf8) {
  std::u32string out;
  while (!utf8.empty()) {
    const auto decoded = DecodeUtf8(utf8);
    if (!decoded) return U"<bad>";
    out += decoded->CodePoint;
    utf8.remove_prefix(decoded->Length);
  }
  return out;
}

TEST(Cp437Table, EveryByteShowsItsGlyph) {
  EXPECT_EQ(Cp437ToUnicode(0x00), U'\0');
  std::u32string expected = DecodeAll(kGlyphRows[0]);
  ASSERT_EQ(expected.size(), 15u);
  for (std::size_t row = 1; row < kGlyphRows.size(); ++row) {
    const std::u32string glyphs = DecodeAll(kGlyphRows[row]);
    ASSERT_EQ(glyphs.size(), 16u) << "row " << row;
    expected += glyphs;
  }
  for (int byte = 1; byte < 256; ++byte) {
    // Row 0 lacks byte 0, which shifts the index by one: byte 128 is looked up at 127, after 15 +
    // 7 * 16 glyphs, and finds 'Ç'.
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(byte)), expected[byte - 1]) << "byte " << byte;
  }
}

TEST(Cp437Table, EveryGlyphMapsBackToItsByte) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    // If two bytes shared a glyph, the way back could return just one of them, so the next check
    // depends on this one.
    EXPECT_TRUE(seen.insert(glyph).second) << "glyph used twice at byte " << byte;
    EXPECT_EQ(UnicodeToCp437(glyph), std::optional<std::uint8_t>(byte)) << "byte " << byte;
  }
}

TEST(Cp437Table, ControlCharactersAndLookAlikesMapToBytes) {
  // Several characters may lead to one byte: 'β' gives E1 like 'ß', and the control character 01
  // gives the same byte as '☺'. Converting back yields the table's glyph, not the character put
  // in.
  const struct {
    char32_t ch;
    std::uint8_t byte;
  } cases[] = {
      {U'\x01', 0x01}, {U'\r', 0x0D}, {U'\n', 0x0A}, {U'\x7F', 0x7F},
      {U'β', 0xE1},    {U'μ', 0xE6},  {U'Ω', 0xEA},  {U'∑', 0xE4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnicodeToCp437(c.ch), std::optional<std::uint8_t>(c.byte)) << static_cast<int>(c.ch);
  }
}

TEST(Cp437Table, CharactersWithoutAFormAreRefused) {
  for (const char32_t ch : {U'€', U'ő', U'Ł', U'中', U'\u2028', char32_t{0x1F600}}) {
    EXPECT_EQ(UnicodeToCp437(ch), std::nullopt) << static_cast<int>(ch);
  }
}

TEST(Utf8, DecodesOneCodePointOfEachLength) {
  const struct {
    std::string_view text;
    char32_t codePoint;
    std::size_t length;
  } cases[] = {
      {"A", U'A', 1}, {"äx", U'ä', 2}, {"€", U'€', 3}, {"\xF0\x9F\x98\x80", char32_t{0x1F600}, 4},
      {std::string_view("\0", 1), U'\0', 1},
  };
  for (const auto& c : cases) {
    const auto decoded = DecodeUtf8(c.text);
    ASSERT_TRUE(decoded.has_value()) << c.text;
    EXPECT_EQ(decoded->CodePoint, c.codePoint) << c.text;
    EXPECT_EQ(decoded->Length, c.length) << c.text;
  }
}

TEST(Utf8, RefusesMalformedSequences) {
  const std::string_view cases[] = {
      "",                   // nothing to decode
      "\x80",               // continuation byte first
      "\xC3",               // truncated
      "\xC3\x28",           // bad continuation
      "\xC0\x80",           // overlong two-byte NUL
      "\xE0\x80\xAF",       // overlong three-byte
      "\xF0\x80\x80\xAF",   // overlong four-byte
      "\xED\xA0\x80",       // surrogate
      "\xF4\x90\x80\x80",   // above U+10FFFF
      "\xFF",               // never a lead byte
  };
  for (const auto text : cases) EXPECT_EQ(DecodeUtf8(text), std::nullopt) << testing::PrintToString(text);
}

TEST(Utf8, EncodesAndDecodesEveryGlyphAndBoundary) {
  std::vector<char32_t> points(kCp437Glyphs.begin(), kCp437Glyphs.end());
  // These are the last and first code points at the borders between encoded lengths: 7F takes one
  // byte and 80 two, 7FF two and 800 three, FFFF three and 10000 four.
  for (const char32_t edge : {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF}) points.push_back(edge);
  for (const char32_t cp : points) {
    const std::string utf8 = EncodeUtf8(cp);
    const auto decoded = DecodeUtf8(utf8);
    ASSERT_TRUE(decoded.has_value()) << static_cast<unsigned>(cp);
    EXPECT_EQ(decoded->CodePoint, cp);
    EXPECT_EQ(decoded->Length, utf8.size());
  }
  // A surrogate and a value above 10FFFF have no UTF-8 form. The encoder returns a plain string
  // and cannot refuse, so it gives the replacement character U+FFFD.
  EXPECT_EQ(EncodeUtf8(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUtf8(0x110000), "\xEF\xBF\xBD");
}

TEST(Cp437Text, ConvertsWholeTextsBothWays) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  const std::string utf8 = Cp437ToUtf8(all);
  EXPECT_EQ(Utf8ToCp437(utf8), all);
  EXPECT_EQ(Cp437ToUtf8("\x94\x81"), "öü");
  // One character without a form fails the whole text; the convertible part before it is not
  // returned.
  EXPECT_EQ(Utf8ToCp437("Preis 5€"), std::nullopt);
  EXPECT_EQ(Utf8ToCp437("\xC3"), std::nullopt);
}

TEST(Cp437Text, UnmappableCharactersBecomeTheStandIn) {
  struct Case {
    std::string_view utf8;
    bool valid;
    std::string_view cp437;
  };
  const Case cases[] = {
      {"Jörg Müller", true, "J\x94rg M\x81ller"},
      {"ASCII only", true, "ASCII only"},
      {"Preis 5€ ✓", true, "Preis 5? ?"},  // three and four bytes, one stand-in each
      {"emoji 😀!", true, "emoji ?!"},
      {"\x94rg", false, "?rg"},               // a code page 437 byte is no sequence
      {"ab\xC3", false, "ab?"},                // cut at the end
      {"", true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.utf8), c.valid) << c.utf8;
    EXPECT_EQ(Utf8ToCp437Or(c.utf8, '?'), c.cp437) << c.utf8;
  }
}

TEST(Cp437Literal, ConvertsAtCompileTime) {
  constexpr std::string_view text = "Größe verändern"_cp437;
  static_assert(text.size() == 15);
  static_assert(text[2] == '\x94' && text[3] == '\xE1' && text[9] == '\x84');
  // The literal is split after \xE1 because a hex escape takes in all hex digits that follow, and
  // the next letter, 'e', is one.
  EXPECT_EQ(text, std::string_view("Gr\x94\xE1" "e ver\x84ndern"));
  EXPECT_EQ("ÄÖÜäöüß"_cp437, std::string_view("\x8E\x99\x9A\x84\x94\x81\xE1"));
  EXPECT_EQ("╔═╗"_cp437, std::string_view("\xC9\xCD\xBB"));
  EXPECT_EQ("\x01kludge\r\n"_cp437, std::string_view("\x01kludge\r\n"));
  EXPECT_EQ(""_cp437, std::string_view());
}

TEST(Cp437Literal, SameLiteralSharesOneStaticText) {
  const std::string_view first = "drücken"_cp437;
  const std::string_view second = "drücken"_cp437;
  EXPECT_EQ(first.data(), second.data());
}

}  // namespace
}  // namespace morvak::support

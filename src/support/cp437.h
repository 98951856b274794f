#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvak::support {

// Code page 437 as Unicode, one entry per byte. 01h-1Fh and 7Fh are their
// screen glyphs (☺ ☻ ♥ ... ⌂); 00h is U+0000, which the terminal shows blank.
inline constexpr std::array<char32_t, 256> kCp437Glyphs = {
    U'\0',   U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

constexpr char32_t Cp437ToUnicode(std::uint8_t byte) { return kCp437Glyphs[byte]; }

// The code page 437 byte of a Unicode character, or nothing when it has none.
// Besides the glyphs of the table, the control characters U+0001-U+001F and
// U+007F stand for their own bytes (source texts write "\r\n" and "\x01"),
// and a few look-alikes are accepted: β for ß, μ (Greek) for µ, Ω (ohm sign)
// for Ω, ∑ for Σ, ∈ for ε, ∅ and ϕ for φ.
constexpr std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch < 0x20 || ch == 0x7F) return static_cast<std::uint8_t>(ch);
  for (std::size_t byte = 0; byte < kCp437Glyphs.size(); ++byte) {
    if (kCp437Glyphs[byte] == ch) return static_cast<std::uint8_t>(byte);
  }
  switch (ch) {
    case U'β': return 0xE1;
    case U'μ': return 0xE6;
    case U'Ω': return 0xEA;
    case U'∑': return 0xE4;
    case U'∈': return 0xEE;
    case U'∅':
    case U'ϕ': return 0xED;
    default: return std::nullopt;
  }
}

// One code point decoded from the start of a UTF-8 text.
struct Utf8Char {
  char32_t CodePoint = 0;
  std::size_t Length = 0;  // bytes taken, 1 to 4
};

// Decodes the first code point of `text`. Nothing for an empty text, a
// truncated or overlong sequence, a surrogate or a value above U+10FFFF.
constexpr std::optional<Utf8Char> DecodeUtf8(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<std::uint8_t>(text[0]);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) return Utf8Char{lead, 1};
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) return std::nullopt;
  return Utf8Char{value, length};
}

// Appends the UTF-8 form of `codePoint`; a surrogate or a value above
// U+10FFFF is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);
std::string EncodeUtf8(char32_t codePoint);

// Every byte of a code page 437 text as its glyph in UTF-8.
std::string Cp437ToUtf8(std::string_view text);

// A UTF-8 text in code page 437; nothing when it is not valid UTF-8 or holds
// a character without a code page 437 form.
std::optional<std::string> Utf8ToCp437(std::string_view text);

// Whether every sequence of `text` decodes (DecodeUtf8); true for ASCII.
bool IsValidUtf8(std::string_view text);

// A UTF-8 text in code page 437 with `missing` for each character that has
// no code page 437 form, and for each byte that starts no valid sequence.
std::string Utf8ToCp437Or(std::string_view text, char missing);

namespace detail {

// A string literal as a template argument, for "..."_cp437.
template <std::size_t N>
struct Utf8Literal {
  char Bytes[N] = {};
  consteval Utf8Literal(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) Bytes[i] = text[i];
  }
  constexpr std::string_view View() const { return {Bytes, N - 1}; }
};

// Not constexpr on purpose: reaching it during constant evaluation makes a
// literal with a bad character fail to compile, naming the reason.
void LiteralHasCharacterWithoutCp437Form();

consteval std::size_t Cp437LengthOf(std::string_view utf8) {
  std::size_t count = 0;
  while (!utf8.empty()) {
    const auto decoded = DecodeUtf8(utf8);
    if (!decoded) LiteralHasCharacterWithoutCp437Form();
    utf8.remove_prefix(decoded->Length);
    ++count;
  }
  return count;
}

template <std::size_t Length>
consteval std::array<char, Length + 1> ToCp437(std::string_view utf8) {
  std::array<char, Length + 1> out{};
  for (std::size_t i = 0; i < Length; ++i) {
    const auto decoded = DecodeUtf8(utf8);
    const auto byte = UnicodeToCp437(decoded->CodePoint);
    if (!byte) LiteralHasCharacterWithoutCp437Form();
    out[i] = static_cast<char>(*byte);
    utf8.remove_prefix(decoded->Length);
  }
  return out;
}

template <Utf8Literal Text>
struct Cp437Literal {
  static constexpr std::size_t kLength = Cp437LengthOf(Text.View());
  static constexpr std::array<char, kLength + 1> kBytes = ToCp437<kLength>(Text.View());
};

}  // namespace detail

// "Größe"_cp437: the literal's text as static code page 437 bytes, converted
// at compile time. A character without a code page 437 form does not compile.
template <detail::Utf8Literal Text>
consteval std::string_view operator""_cp437() {
  return {detail::Cp437Literal<Text>::kBytes.data(), detail::Cp437Literal<Text>::kLength};
}

}  // namespace morvak::support

namespace morvak {
// Every subsystem of the program writes its German texts with this literal.
using support::operator""_cp437;
}  // namespace morvak

#include "support/cp437.h"

namespace morvak::support {

void AppendUtf8(std::string& out, char32_t codePoint) {
  if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) codePoint = 0xFFFD;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    // U+2588 (█) becomes E2h 96h 88h: its top four bits, 2, and then the 6-bit groups 16h and 08h.
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string EncodeUtf8(char32_t codePoint) {
  std::string out;
  AppendUtf8(out, codePoint);
  return out;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  // No glyph of the table lies above U+FFFF, so three bytes for each character are enough.
  out.reserve(text.size() * 3);
  for (const char byte : text) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
  return out;
}

std::optional<std::string> Utf8ToCp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto decoded = DecodeUtf8(text);
    if (!decoded) return std::nullopt;
    const auto byte = UnicodeToCp437(decoded->CodePoint);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
    text.remove_prefix(decoded->Length);
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const auto decoded = DecodeUtf8(text);
    if (!decoded) return false;
    text.remove_prefix(decoded->Length);
  }
  return true;
}

std::string Utf8ToCp437Or(std::string_view text, char missing) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto decoded = DecodeUtf8(text);
    if (!decoded) {
      out += missing;
      text.remove_prefix(1);
      continue;
    }
    const auto byte = UnicodeToCp437(decoded->CodePoint);
    out += byte ? static_cast<char>(*byte) : missing;
    text.remove_prefix(decoded->Length);
  }
  return out;
}

}  // namespace morvak::support

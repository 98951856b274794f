/*
 * Helpers for checking a hatch's results: a checksum computed independently of any table, lookup
 * of a TIC line's value, and sorted directory listings. They report absence through empty results.
 */
#include "interop/tic_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

namespace morvak::interop {

// Reflected CRC-32, one bit at a time: "123456789" gives CBF43926, and empty input gives 0.
std::uint32_t BitwiseCrc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char c : bytes) {
    // Without the cast, a byte such as 0x80 could sign-extend and flip the upper 24 bits too.
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ ((crc & 1u) != 0 ? 0xEDB88320u : 0u);
    }
  }
  return ~crc;
}

std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

std::optional<std::string> TicValue(std::string_view tic, std::string_view keyword) {
  // The space keeps "File" from matching a line that starts with "Files". Case matters, and the
  // first matching line wins.
  const std::string prefix = std::string(keyword) + " ";
  std::size_t at = 0;
  while (at < tic.size()) {
    std::size_t end = tic.find("\r\n", at);
    // A last line without CR LF is still examined: npos as the length takes the rest.
    std::string_view line = tic.substr(at, end == std::string_view::npos ? end : end - at);
    if (line.substr(0, prefix.size()) == prefix) {
      return std::string(line.substr(prefix.size()));
    }
    if (end == std::string_view::npos) {
      break;
    }
    at = end + 2;
  }
  return std::nullopt;
}

std::vector<std::string> FileNamesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code error;
  // A directory that can't be opened yields an empty list, not an exception.
  for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file()) {
      names.push_back(it->path().filename().string());
    }
  }
  // Directory iteration has no specified order, so sorting makes results comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> FileNamesEndingIn(const std::filesystem::path& dir, std::string_view suffix) {
  auto lower = [](std::string text) {
    for (char& c : text) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
  };
  const std::string wanted = lower(std::string(suffix));
  std::vector<std::string> names;
  for (const std::string& name : FileNamesIn(dir)) {
    // The size test comes first because the unsigned subtraction would wrap for names shorter than
    // the suffix.
    if (name.size() >= wanted.size() && lower(name.substr(name.size() - wanted.size())) == wanted) {
      names.push_back(name);
    }
  }
  return names;
}

}  // namespace morvak::interop

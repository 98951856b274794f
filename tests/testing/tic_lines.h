#pragma once

// Checks on the lines of a TIC file for tests that feed hostile values.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace morvak::test {

// Every way a value could end a line early, or end the file for a reader.
inline const std::vector<std::string> kTextBreaks = {"\r", "\n", "\r\n", std::string(1, '\0'), "\x1A"};

// A text with its control bytes shown as <0D>, for failure messages.
inline std::string Printable(std::string_view text) {
  std::string shown;
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32) {
      char code[5];
      std::snprintf(code, sizeof code, "<%02X>", static_cast<unsigned>(static_cast<unsigned char>(c)));
      shown += code;
    } else {
      shown += c;
    }
  }
  return shown;
}

// Every byte below 20h and 7Fh: the text breaks and the bytes a terminal
// acts on rather than shows.
inline std::vector<char> ControlBytes() {
  std::vector<char> bytes;
  for (int byte = 0; byte < 0x20; ++byte) bytes.push_back(static_cast<char>(byte));
  bytes.push_back('\x7F');
  return bytes;
}

// Whether a byte below 20h or 7Fh stands anywhere in a TIC file but in the
// CR LF that ends each line.
inline bool HoldsControlBytes(std::string_view tic) {
  for (std::size_t at = 0; at < tic.size(); ++at) {
    const auto byte = static_cast<unsigned char>(tic[at]);
    if (tic.substr(at, 2) == "\r\n") {
      ++at;
    } else if (byte < 0x20 || byte == 0x7F) {
      return true;
    }
  }
  return false;
}

// The first word of every line of a TIC file; each line is checked to end
// in CR LF and to hold no CR, LF, NUL or 1Ah before that.
inline std::vector<std::string> LineKeywords(const std::string& tic) {
  const std::string_view breaks("\r\n\0\x1A", 4);
  std::vector<std::string> keywords;
  for (std::size_t at = 0; at < tic.size();) {
    const std::size_t end = tic.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a last line without CR LF: " << Printable(tic.substr(at));
      break;
    }
    const std::string line = tic.substr(at, end - at);
    EXPECT_EQ(line.find_first_of(breaks), std::string::npos) << Printable(line);
    keywords.push_back(line.substr(0, line.find(' ')));
    at = end + 2;
  }
  return keywords;
}

}  // namespace morvak::test

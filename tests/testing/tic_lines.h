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

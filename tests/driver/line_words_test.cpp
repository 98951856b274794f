#include "driver/line_words.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace morvak::driver {
namespace {

struct WordCase {
  std::string line;
  std::size_t n;
  std::string word;
  std::string rest;
};

void PrintTo(const WordCase& c, std::ostream* out) { *out << '"' << c.line << "\" word " << c.n; }

class LineWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(LineWords, WordAndRestOfLine) {
  const WordCase& c = GetParam();
  EXPECT_EQ(WordAt(c.line, c.n), c.word) << '"' << c.line << "\" word " << c.n;
  EXPECT_EQ(RestFromWord(c.line, c.n), c.rest) << '"' << c.line << "\" rest from " << c.n;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineWords,
    ::testing::Values(WordCase{"NAME Hans Muster", 1, "NAME", "NAME Hans Muster"},
                      WordCase{"NAME Hans Muster", 2, "Hans", "Hans Muster"},
                      WordCase{"NAME Hans Muster", 3, "Muster", "Muster"},
                      WordCase{"NAME Hans Muster", 4, "", ""}, WordCase{"NAME", 2, "", ""},
                      WordCase{"", 1, "", ""}, WordCase{"   ", 1, "", ""},
                      WordCase{"a b", 0, "", ""},
                      WordCase{"  lead   and  inner  ", 2, "and", "and  inner  "},
                      WordCase{"tab\tis part a\tword", 1, "tab\tis", "tab\tis part a\tword"},
                      WordCase{"tab\tis part a\tword", 3, "a\tword", "a\tword"},
                      WordCase{"\x01MSGID: 2:240/5.7 1a2b", 3, "1a2b", "1a2b"}));

}  // namespace
}  // namespace morvak::driver

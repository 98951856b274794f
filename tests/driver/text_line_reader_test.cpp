/*
 * Tests how TextLineReader cuts a byte stream into lines: at LF, with one CR before it dropped,
 * and with at most 255 bytes kept of a line. A table of texts with their expected lines goes
 * through ReadAll, while separate tests call Next() directly to tell a read error from a plain end
 * of file. Random bytes then check the limit on input nobody chose.
 */
#include "driver/text_line_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/reader_inputs.h"

namespace morvak::driver {
namespace {

std::vector<std::string> ReadAll(std::istream& stream) {
  TextLineReader reader(stream);
  std::vector<std::string> lines;
  std::string line;
  // Next() returns false at the end of the data and after a read error alike, so callers that need
  // to know which it was must ask Failed() on a reader of their own.
  while (reader.Next(line)) {
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> ReadAll(const std::string& text) {
  std::istringstream stream(text);
  return ReadAll(stream);
}

struct LineCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class TextLineReaderSplits : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextLineReaderSplits, TextIntoLines) {
  EXPECT_EQ(ReadAll(GetParam().text), GetParam().lines);
}

const std::string k255(255, 'x');

// The limit cases differ in where the CR falls. After 254 x's it is byte 255 and is dropped as
// part of the line end; after 255 x's it is byte 256 and the line is still full; after 255 x's and
// a "y" it goes with the rest. The NUL case passes explicit lengths, as a plain literal would stop
// at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLineReaderSplits,
    ::testing::Values(
        LineCase{"Empty", "", {}}, LineCase{"LfEnds", "a\nb\n", {"a", "b"}},
        LineCase{"LastLineWithoutEnd", "a\nb", {"a", "b"}},
        LineCase{"CrLfEnds", "a\r\nb\r\n", {"a", "b"}},
        LineCase{"CrAtEndOfFile", "a\r\nb\r", {"a", "b"}},
        LineCase{"OnlyTheLastCrBelongsToTheEnd", "a\r\r\n", {"a\r"}},
        LineCase{"CrInsideLineStays", "a\rb\n", {"a\rb"}},
        LineCase{"EmptyLines", "\n\r\n\n", {"", "", ""}},
        LineCase{"NulAndHighBytesStay", std::string("a\0b\xfe\n", 5), {std::string("a\0b\xfe", 4)}},
        LineCase{"LongLineKeepsFirst255AndDropsRest", k255 + "yz\nnext\n", {k255, "next"}},
        LineCase{"Exactly255BeforeCrLf", k255 + "\r\nnext", {k255, "next"}},
        LineCase{"CrBeyondLimitIsDroppedWithRest", k255 + "y\r\n", {k255}},
        LineCase{"CrAt255IsLineEnd", k255.substr(1) + "\r\n", {k255.substr(1)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLineReader, StopsAtReadErrorAndDropsTheBrokenLine) {
  fixtures::FailingAfterBuffer buffer("first\nsecond\nhalf a li");
  std::istream stream(&buffer);
  TextLineReader reader(stream);
  std::string line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "second");
  // The buffer has already served "half a li" when it fails. That part must not come out as a
  // line, and "second" from the previous call must not remain in the string either.
  EXPECT_FALSE(reader.Next(line));
  EXPECT_TRUE(line.empty());
  EXPECT_TRUE(reader.Failed());
}

TEST(TextLineReader, EndOfFileIsNoFailure) {
  std::istringstream stream("only\n");
  TextLineReader reader(stream);
  std::string line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_FALSE(reader.Next(line));
  EXPECT_FALSE(reader.Failed());
}

TEST(TextLineReader, RandomBytesGiveLinesWithinTheLimit) {
  // A fixed seed repeats the same bytes in each run. About one random byte in 256 is an LF, so
  // lines both shorter and longer than the limit turn up.
  std::mt19937 engine(9);
  for (int round = 0; round < 200; ++round) {
    const std::string bytes = fixtures::RandomBytes(engine, 2000);
    for (const std::string& line : ReadAll(bytes)) {
      EXPECT_LE(line.size(), TextLineReader::kMaxLineLength);
      EXPECT_EQ(line.find('\n'), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace morvak::driver

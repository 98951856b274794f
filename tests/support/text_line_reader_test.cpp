#include "support/text_line_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "testing/memory_file_system.h"

namespace morvak::support {
namespace {

using test::FileFault;
using test::FileOperation;
using test::MemoryFileSystem;

constexpr std::string_view kPath = "/text.txt";

// Every line of the file `kPath`, read through OpenTextFile.
std::vector<std::string> ReadAll(MemoryFileSystem& files) {
  RawFile file(files);
  EXPECT_EQ(OpenTextFile(kPath, file), kIoOk);
  TextLineReader reader(file);
  std::vector<std::string> lines;
  std::string line;
  while (reader.Next(line)) {
    lines.push_back(line);
  }
  // Next returns false for an error as well as for the end, so the end has to be confirmed here.
  EXPECT_FALSE(reader.Failed());
  return lines;
}

std::vector<std::string> ReadAll(const std::string& text) {
  MemoryFileSystem files;
  files.AddFile(kPath, text);
  return ReadAll(files);
}

struct LineCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

// GoogleTest finds this function by its name and argument type, and prints the case's name in
// place of its raw bytes.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class TextLineReaderSplits : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextLineReaderSplits, TextIntoLines) {
  EXPECT_EQ(ReadAll(GetParam().text), GetParam().lines);
}

const std::string k255(255, 'x');
// Lines that fill the first 4096-byte block of the file up to one byte
// before its end.
const std::string kBlockFiller = std::string(4000, 'f') + "\n" + std::string(94, 'g');

// CR LF is one line end, LF CR is two, and 0x1A ends the text wherever it stands. Beyond 255 bytes
// the rest of a line is dropped up to its end, so a CR LF there adds no line. kBlockFiller has
// 4000 + 1 + 94 = 4095 bytes, which makes CR the last byte of the first block and LF the first of
// the next: the reader has to remember the CR. Literals are split after 0x1A where the next letter
// is a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLineReaderSplits,
    ::testing::Values(
        LineCase{"Empty", "", {}}, LineCase{"LfEnds", "a\nb\n", {"a", "b"}},
        LineCase{"LastLineWithoutEnd", "a\nb", {"a", "b"}},
        LineCase{"CrLfEnds", "a\r\nb\r\n", {"a", "b"}},
        LineCase{"CrOnlyEnds", "a\rb\r", {"a", "b"}},
        LineCase{"CrAtEndOfFile", "a\r\nb\r", {"a", "b"}},
        LineCase{"MixedEnds", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        LineCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        LineCase{"CrCrLfIsTwoEnds", "a\r\r\n", {"a", ""}},
        LineCase{"EmptyLines", "\n\r\n\n\r\r", {"", "", "", "", ""}},
        LineCase{"EndOfFileCharacterMidFile", "a\r\nb\x1A" "c\r\nd\r\n", {"a", "b"}},
        LineCase{"EndOfFileCharacterAfterLineEnd", "a\r\n\x1A" "b", {"a"}},
        LineCase{"EndOfFileCharacterFirst", "\x1A" "a\r\n", {}},
        LineCase{"NulAndHighBytesStay", std::string("a\0b\xfe\n", 5), {std::string("a\0b\xfe", 4)}},
        LineCase{"LongLineKeepsFirst255AndDropsRest", k255 + "yz\nnext\n", {k255, "next"}},
        LineCase{"Exactly255BeforeCrLf", k255 + "\r\nnext", {k255, "next"}},
        LineCase{"CrBeyondLimitIsDroppedWithRest", k255 + "y\r\n", {k255}},
        LineCase{"CrAt255IsLineEnd", k255.substr(1) + "\r\n", {k255.substr(1)}},
        LineCase{"CrLfAcrossTwoBlocks", kBlockFiller + "\r\nh", {std::string(255, 'f'), std::string(94, 'g'), "h"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLineReader, StopsAtReadErrorAndDropsTheBrokenLine) {
  MemoryFileSystem files;
  files.AddFile(kPath, "first\nsecond\nhalf a li");
  // The first read brings the whole text and the second fails. The reader then cannot know whether
  // the last 9 bytes are a complete line, so it gives them up.
  files.Inject(FileFault::Fail(FileOperation::ReadAt, kIoGeneralFailure).FromCall(2));
  RawFile file(files);
  ASSERT_EQ(OpenTextFile(kPath, file), kIoOk);
  TextLineReader reader(file);
  std::string line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "second");
  EXPECT_FALSE(reader.Next(line));
  // The failed call empties the string, so the previous line cannot be taken for a new one.
  EXPECT_TRUE(line.empty());
  EXPECT_TRUE(reader.Failed());
}

TEST(TextLineReader, EndOfFileIsNoFailure) {
  MemoryFileSystem files;
  files.AddFile(kPath, "only\n");
  RawFile file(files);
  ASSERT_EQ(OpenTextFile(kPath, file), kIoOk);
  TextLineReader reader(file);
  std::string line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_FALSE(reader.Next(line));
  EXPECT_FALSE(reader.Failed());
}

// Reads that come in pieces of a few bytes, each a block of its own, split
// the text anywhere: between CR and LF too.
TEST(TextLineReader, ReadsInPiecesGiveTheSameLines) {
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 engine(5);
  const std::string pieces[] = {"a\r\nb\rc\n\r\n", "\x1A", "d", "e\r", "\n"};
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += pieces[engine() % 5];
    MemoryFileSystem files;
    files.AddFile(kPath, text);
    // Read before the fault is set: these lines are the measure for the reads of 1 to 3 bytes that
    // follow.
    const std::vector<std::string> whole = ReadAll(files);
    files.Inject(FileFault::Short(FileOperation::ReadAt, 1 + engine() % 3).Always());
    EXPECT_EQ(ReadAll(files), whole) << text;
  }
}

TEST(TextLineReader, RandomBytesGiveLinesWithinTheLimit) {
  std::mt19937 engine(9);
  for (int round = 0; round < 200; ++round) {
    std::uniform_int_distribution<std::size_t> length(0, 2000);
    std::string bytes(length(engine), '\0');
    for (char& ch : bytes) ch = static_cast<char>(engine() & 0xFF);
    for (const std::string& line : ReadAll(bytes)) {
      EXPECT_LE(line.size(), TextLineReader::kMaxLineLength);
      // Line ends and the end-of-file character steer the reader and never become part of a line.
      EXPECT_EQ(line.find_first_of("\r\n\x1A"), std::string::npos);
    }
  }
}

// A source that never ends, as /dev/zero or a /proc file that reads on
// without end: `pattern` over and over. Counts the bytes it gave.
TextLineReader::BlockSource Endless(std::string pattern, std::uint64_t& given) {
  // The place in the pattern is kept between calls, so the pattern runs on across blocks. The
  // counter is held by reference and has to outlive the source.
  return [pattern = std::move(pattern), &given, next = std::size_t{0}](char* buffer, std::size_t count,
                                                                         std::size_t& got) mutable {
    for (got = 0; got < count; ++got, next = (next + 1) % pattern.size()) buffer[got] = pattern[next];
    given += got;
    return kIoOk;
  };
}

// What the reader reads of a source that never ends is its bound, and the
// lines up to it; a line the bound cuts is a last line, as if the file
// ended there.
TEST(TextLineReader, ReadsNoMoreThanItsBound) {
  struct Case {
    const char* what;
    std::string pattern;
    std::uint64_t bound;
    std::vector<std::string> lines;
  };
  // With a bound of 10, two lines use 8 bytes and the third loses its CR LF; with 5, the line end
  // just fits and no empty line follows. The zero byte needs the string constructor: a plain
  // literal would make an empty pattern, and Endless divides by the pattern's length.
  const Case cases[] = {
      {"lines", "ab\r\n", 10, {"ab", "ab", "ab"}},
      {"a line cut by the bound", "abc\n", 6, {"abc", "ab"}},
      {"a line end at the bound", "abc\r\n", 5, {"abc"}},
      {"no line end at all", std::string(1, '\0'), 5000, {std::string(255, '\0')}},
      {"nothing allowed", "ab\n", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint64_t given = 0;
    TextLineReader reader(Endless(c.pattern, given), c.bound);
    std::vector<std::string> lines;
    std::string line;
    while (reader.Next(line)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines);
    // Equal, not just below: the last request must be no larger than what is left of the bound.
    EXPECT_EQ(given, c.bound);
    EXPECT_FALSE(reader.Failed());
  }
}

TEST(TextLineReader, AFileIsReadUpToItsFirstMebibyteUnlessToldOtherwise) {
  std::uint64_t given = 0;
  TextLineReader reader(Endless("Zeile\r\n", given));
  std::size_t lines = 0;
  std::string line;
  while (reader.Next(line)) ++lines;
  EXPECT_EQ(given, TextLineReader::kMaxFileBytes);
  // Rounded up, because the piece cut by the bound counts as a line: 1048576 bytes make 149796
  // lines of 7 and a last one of 4.
  EXPECT_EQ(lines, (TextLineReader::kMaxFileBytes + 6) / 7);

  MemoryFileSystem files;
  // The first line, its end and ab fill the bound exactly, so nothing after ab is read.
  files.AddFile(kPath, std::string(TextLineReader::kMaxFileBytes - 3, 'x') + "\nab\nbeyond\n");
  EXPECT_EQ(ReadAll(files), (std::vector<std::string>{k255, "ab"}));
}

// Only a regular file is a text file: whatever else the name leads to is
// neither opened nor read.
TEST(OpenTextFile, OpensOnlyRegularFiles) {
  MemoryFileSystem files;
  files.AddFile("/file", "text\n");
  files.AddDirectory("/dir");
  files.AddSpecial("/device");
  files.AddLink("/to-file", "/file");
  files.AddLink("/to-device", "/device");
  const struct {
    const char* path;
    std::uint16_t code;
  } cases[] = {
      {"/file", kIoOk},
      {"/to-file", kIoOk},
      {"/dir", kIoAccessDenied},
      {"/device", kIoAccessDenied},
      {"/to-device", kIoAccessDenied},
      {"/missing", kIoFileNotFound},
  };
  for (const auto& c : cases) {
    RawFile file(files);
    EXPECT_EQ(OpenTextFile(c.path, file), c.code) << c.path;
    EXPECT_EQ(file.IsOpen(), c.code == kIoOk) << c.path;
  }
  // The RawFiles are gone by now, so a handle still counted would be one that an open left behind.
  EXPECT_EQ(files.OpenHandles(), 0u);
}

}  // namespace
}  // namespace morvak::support

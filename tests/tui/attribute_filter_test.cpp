#include "attribute_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvak::tui {
namespace {

// What curses writes on xterm: a full reset at the end of every update,
// the colors in pairs at the start of the next.
const std::string kReset = "\x1b(B\x1b[m\x1b[39;49m\x1b[37m\x1b[40m";
// The first update: from unknown attributes, bright white on blue.
const std::string kFirst = "\x1b(B\x1b[m\x1b[97m\x1b[44mab";

struct FilterCase {
  const char* Name;
  std::vector<std::string> Feeds;  // after kFirst and kReset
  bool Flush;
  std::string Expected;            // after what kFirst gives
};

TEST(AttributeFilter, WritesOnlyTheAttributeChangesThatMakeADifference) {
  const FilterCase cases[] = {
      {"a typed character in the colors the terminal still has", {"\x1b[97m\x1b[44mx"}, false, "x"},
      {"only the color that changes", {"\x1b[96m\x1b[44mx"}, false, "\x1b[96mx"},
      {"an erase fills with the background: the colors go first", {"\x1b[96m\x1b[40m\x1b[5X"}, false,
       "\x1b[96m\x1b[40m\x1b[5X"},
      {"cursor moves go before the held colors", {"\x1b[3;4H\x1b[93m\x1b[44m\x1b[?25hz"}, false,
       "\x1b[3;4H\x1b[?25h\x1b[93mz"},
      {"autowrap off and on around the last cell", {"\x1b[?7l\x1b[97m\x1b[44mz\x1b[?7h"}, false,
       "\x1b[?7lz\x1b[?7h"},
      {"the alternate screen brings back saved attributes", {"\x1b[?1049l", "\x1b[97m\x1b[44mq"}, false,
       "\x1b[37m\x1b[40m\x1b[?1049l\x1b[97m\x1b[44mq"},
      {"a sequence cut between two writes", {"\x1b[9", "3m\x1b[44", "mz"}, false, "\x1b[93mz"},
      {"bold on: the reset is needed to take it off",
       {"\x1b[0;1m\x1b[97m\x1b[44mz", "\x1b(B\x1b[m\x1b[97m\x1b[44mq"}, false,
       "\x1b[0;1m\x1b[97m\x1b[44mz\x1b[m\x1b[97m\x1b[44mq"},
      {"what cannot be read goes as it came", {"\x1b[38;2;1;2;3mz", "\x1b[97m\x1b[44mq"}, false,
       "\x1b(B\x1b[m\x1b[39;49m\x1b[37m\x1b[40m\x1b[38;2;1;2;3mz\x1b[97m\x1b[44mq"},
      {"after a restored cursor the attributes are unknown", {"\x1b" "8", "\x1b[97m\x1b[44mq"}, false,
       "\x1b[37m\x1b[40m\x1b" "8\x1b[97m\x1b[44mq"},
      {"a flush ends in the attributes curses left", {}, true, "\x1b[37m\x1b[40m"},
      {"a line feed may scroll: the held colors go first", {"\n\x1b[97m\x1b[44mq"}, false,
       "\x1b[37m\x1b[40m\n\x1b[97m\x1b[44mq"},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.Name);
    AttributeFilter filter;
    std::string first;
    filter.Feed(kFirst, first);
    EXPECT_EQ(first, kFirst);
    std::string out;
    filter.Feed(kReset, out);
    EXPECT_EQ(out, "");
    for (const std::string& feed : c.Feeds) filter.Feed(feed, out);
    if (c.Flush) filter.Flush(out);
    EXPECT_EQ(out, c.Expected);
  }
}

TEST(AttributeFilter, AfterForgetTheResetIsWrittenAgain) {
  AttributeFilter filter;
  std::string out;
  filter.Feed(kFirst, out);
  filter.Feed(kReset, out);
  filter.Forget();
  out.clear();
  filter.Feed("\x1b[97m\x1b[44mq", out);
  EXPECT_EQ(out, "\x1b(B\x1b[m\x1b[97m\x1b[44mq");
}

// Output dropped while the terminal is given to others: a sequence cut off
// before it never joins what is written after, and the held reset still
// goes first.
TEST(AttributeFilter, AfterDroppedOutputACutSequenceIsGoneAndTheResetIsWrittenAgain) {
  AttributeFilter filter;
  std::string out;
  filter.Feed(kFirst, out);
  filter.Feed(kReset, out);
  filter.Feed("\x1b[9", out);
  filter.DropOutput();
  out.clear();
  filter.Feed("\x1b[97m\x1b[44mq", out);
  EXPECT_EQ(out, "\x1b(B\x1b[m\x1b[97m\x1b[44mq");
}

}  // namespace
}  // namespace morvak::tui

/*
 * Checks the mapping between message numbers and file names in both directions. Reading is
 * tolerant of letter case, leading zeros and "$" hexadecimal, while writing gives one plain
 * lower-case form, so a name need not survive a round trip.
 */
#include "msgbase/message_name.h"

#include <gtest/gtest.h>

#include <string>

namespace morvak::msgbase {
namespace {

TEST(MessageNumberOfName, AcceptsNumberedMsgFilesInAnyCase) {
  struct Case {
    std::string name;
    std::int32_t number;
  };
  const Case cases[] = {
      {"1.msg", 1},   {"7.MSG", 7},       {"7.Msg", 7},     {"00012.MSG", 12},
      {"31999.msg", 31999}, {"$1F.msg", 31}, {" 5.msg", 5},  {"+9.MSG", 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageNumberOfName(c.name), c.number) << c.name;
  }
}

// Numbers outside 1 to 31999 are refused even when they convert. A blank before the number is
// allowed, but "1 .msg" fails on the one behind it.
TEST(MessageNumberOfName, SkipsEverythingElse) {
  for (const std::string name :
       {"12A.MSG", "0.MSG", "32000.MSG", "70000.MSG", "-3.msg", "LastRead", "7", "7.", "7.ms",
        "7.msgx", "7.txt", ".5.msg", ".msg", "7.old.msg", "7.msg.bak", "$.msg", " .msg", "1 .msg"}) {
    EXPECT_EQ(MessageNumberOfName(name), std::nullopt) << '"' << name << '"';
  }
}

TEST(MessageFileName, IsTheDecimalNumberInLowerCase) {
  EXPECT_EQ(MessageFileName(8), "8.msg");
  EXPECT_EQ(MessageFileName(31999), "31999.msg");
}

}  // namespace
}  // namespace morvak::msgbase

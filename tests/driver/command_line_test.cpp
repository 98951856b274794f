/*
 * Pins down the two arguments that OptionText answers itself, down to line count and final line
 * end, and shows that it returns an empty optional for others.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace morvak::driver {
namespace {

TEST(OptionText, HelpIsTheUsageTextAndVersionTheBannersProgramLine) {
  const auto help = OptionText("--help");
  ASSERT_TRUE(help.has_value());
  EXPECT_TRUE(help->starts_with("Aufruf:\n  MORVAK TextMsgFile\n\nTextMsgFile ist eine Netmail"));
  EXPECT_TRUE(help->ends_with("\n    über die zu hatchende Datei enthält.\n"));
  EXPECT_EQ(std::count(help->begin(), help->end(), '\n'), 18);
  EXPECT_EQ(OptionText("--version"), std::optional<std::string>("  MORVAK v1.0    TICer für Terminate/Termail\n"));
}

TEST(OptionText, AnyOtherArgumentIsTheExportedNetmail) {
  // Matching is exact: other case, an added suffix or a missing last letter gives no value.
  for (const char* argument : {"exported.txt", "-h", "--HELP", "--help=1", "--versio", "-", ""}) {
    EXPECT_FALSE(OptionText(argument).has_value()) << argument;
  }
}

}  // namespace
}  // namespace morvak::driver

#include "terminal_backend.h"

#include <gtest/gtest.h>

namespace morvak::tui {
namespace {

TEST(AnsiColorOf, SwapsRedAndBlueAndKeepsBrightness) {
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int dos = 0; dos < 16; ++dos) EXPECT_EQ(AnsiColorOf(dos), expected[dos]) << dos;
}

TEST(StyleOf, MapsAttributesForEachKindOfTerminal) {
  struct Case {
    std::uint8_t Attr;
    int Colors;
    TerminalStyle Expected;
  };
  const Case cases[] = {
      {0x07, 16, {7, 0}},
      {0x1E, 16, {11, 4}},                       // yellow on blue
      {0x7F, 16, {15, 7}},                       // white on light grey
      {0x4F, 16, {15, 1}},                       // white on red
      {0x9F, 16, {15, 4, false, true}},          // blink bit, blue background
      {0x1E, 8, {3, 4, true}},                   // bright foreground as bold
      {0xF0, 8, {0, 7, false, true}},            // bright background has no color of its own
      {0x07, 2, {7, 0}},                         // monochrome normal
      {0x0F, 2, {7, 0, true}},                   // bright
      {0x70, 2, {7, 0, false, false, true}},     // reverse
      {0x01, 2, {7, 0, false, false, false, true}},  // underline
      {0x00, 2, {7, 0, false, false, false, false, true}},  // invisible
      {0x87, 0, {7, 0, false, true}},            // blinking normal
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StyleOf(c.Attr, c.Colors), c.Expected) << std::hex << int(c.Attr) << " " << std::dec << c.Colors;
  }
}

}  // namespace
}  // namespace morvak::tui

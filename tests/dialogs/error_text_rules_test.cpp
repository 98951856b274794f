/*
 * Checks by table the two rules that settle which text an error box shows: one adds an exclamation
 * mark to a message that has none, the other finds a wording for a window error from its unit and
 * code.
 */
#include "dialogs/error_text_rules.h"

#include <gtest/gtest.h>

#include "support/cp437.h"

namespace morvak::dialogs {
namespace {

TEST(ErrorBoxText, AppendsAnExclamationMarkOnlyWhenTheTextHasNone) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"Datei fehlt", "Datei fehlt !"},
      {"Datei fehlt!", "Datei fehlt!"},
      {"Achtung! Datei fehlt", "Achtung! Datei fehlt"},
      {"", " !"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorBoxText(c.text), c.shown) << c.text;
}

// 255 characters without a mark would grow to 257 with " !" added, so the result has to be held at
// 255.
TEST(ErrorBoxText, StaysWithinTheTextLimit) {
  EXPECT_EQ(ErrorBoxText(std::string(255, 'x')).size(), 255u);
}

TEST(WindowErrorText, BuildsTheTextOnlyWhenTheWindowGaveNone) {
  struct Case {
    std::uint8_t unit;
    std::uint16_t code;
    std::string_view text;
    std::string_view shown;
  };
  const Case cases[] = {
      {28, 10008, "", "non-fatal I/O errors: - insufficient memory | 28"},
      {28, 8, "", "Nicht genügend Speicher für Operation"_cp437},
      {5, 8100, "", "fatal errors: - bad coordinates specified for a window | 5"},
      {27, 27005, "Ungültiges Zeichen"_cp437, "Ungültiges Zeichen"_cp437},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowErrorText(c.unit, c.code, c.text), c.shown) << c.code;
}

}  // namespace
}  // namespace morvak::dialogs

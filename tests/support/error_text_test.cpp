/*
 * Pins down how a 16-bit code is read: the ten-thousands digit picks an error class and the
 * remainder is the number within it. One set of tests compares the whole text ErrorText builds
 * from the two; the other checks the same split in ToolkitError and the rule for what is fatal.
 * The tests share no state, and each table row stands for itself.
 */
#include "support/error_text.h"

#include <gtest/gtest.h>

namespace morvak::support {
namespace {

// 21234 is class 2 with number 1234; that number has no text, so the fallback with the number in
// it follows the heading. Code 0 gives no text at all, while 40000 still gets heading and
// fallback.
TEST(ErrorText, JoinsTheClassHeadingAndTheNumbersText) {
  const struct {
    std::uint16_t code;
    std::string_view text;
  } cases[] = {
      {0, ""},
      {2, "fatal errors: - file not found"},
      {10002, "non-fatal I/O errors: - file not found"},
      {21234, "warnings, user input errors, etc.: - Undocument Error 1234"},
      {30018, "simple messages: - no more files"},
      {40000, "no error: - Undocument Error 0"},
      {50162, "unknow error: - general failure"},
      {65535, "unknow error: - Undocument Error 5535"},
      {18100, "non-fatal I/O errors: - bad coordinates specified for a window"},
      {9999, "fatal errors: - Undocument Error 9999"},
      {1, "fatal errors: - Undocument Error 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorText(c.code), c.text) << c.code;
}

// These numbers are below 10000 and so fall in class 0, which is why one fixed heading can stand
// before each text.
TEST(ErrorText, KeepsTheToolkitsTextsLetterForLetter) {
  const struct {
    std::uint16_t number;
    std::string_view text;
  } cases[] = {
      {102, "file not Assign-ed"},
      {1200, "cant add entry if name is blank "},
      {1201, " error packing OpLibrary "},
      {2000, " queue is full.New element rejected "},
      {2020, " directory full- -cant add entry"},
      {7001, "bad format (number/date/time, etc."},
      {8054, "specified file is not a OpLarray file"},
      {8055, "Element size is too big"},
      {8306, "can`t add window field to ScrollingEntryScreen"},
      {8500, "nil pointer where there shouldn`t be one"},
      {9008, "\"file modified--save it?\" prompt"},
      {9012, "prompt to confirm a replacement"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorText(c.number), "fatal errors: - " + std::string(c.text)) << c.number;
  }
}

// Of the two blanks after the dash, one belongs to the separator and one to the text.
TEST(ErrorText, BlanksOfATextStayAfterTheDash) {
  EXPECT_EQ(ErrorText(11201), "non-fatal I/O errors: -  error packing OpLibrary ");
}

// Number 0 is not fatal in any class listed. With a number, classes 1 to 3 are not fatal, but 4
// and 6 are, just like 0.
TEST(ToolkitError, SplitsACodeIntoClassAndNumberAndTellsWhatIsFatal) {
  const struct {
    std::uint16_t code;
    ErrorClass errorClass;
    std::uint16_t number;
    bool hasNumber;
    bool fatal;
  } cases[] = {
      {0, ErrorClass::Fatal, 0, false, false},
      {8, ErrorClass::Fatal, 8, true, true},
      {9999, ErrorClass::Fatal, 9999, true, true},
      {10000, ErrorClass::NonFatalIo, 0, false, false},
      {10008, ErrorClass::NonFatalIo, 8, true, false},
      {27005, ErrorClass::Warning, 7005, true, false},
      {39999, ErrorClass::Message, 9999, true, false},
      {40000, ErrorClass::NoError, 0, false, false},
      {40001, ErrorClass::NoError, 1, true, true},   // the no-error class with a number
      {50000, ErrorClass{5}, 0, false, false},
      {65535, ErrorClass{6}, 5535, true, true},      // beyond the classes
  };
  for (const auto& c : cases) {
    const ToolkitError error(c.code);
    EXPECT_EQ(error.Class(), c.errorClass) << c.code;
    EXPECT_EQ(error.Number(), c.number) << c.code;
    EXPECT_EQ(error.HasNumber(), c.hasNumber) << c.code;
    EXPECT_EQ(error.IsFatal(), c.fatal) << c.code;
  }
  EXPECT_EQ(ToolkitError(ErrorClass::Warning, 7110), ToolkitError(27110));
  // InClass swaps the class and keeps the number: 8 becomes 10008.
  EXPECT_EQ(ToolkitError(8).InClass(ErrorClass::NonFatalIo).Code(), 10008);
}

}  // namespace
}  // namespace morvak::support

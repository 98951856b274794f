/*
 * Checks the input mask of a field, where each character of the picture says what its position in
 * the text admits. Admits judges one position; FirstInadmissible judges a whole text and returns
 * the index of the first misfit, or nothing if it fits.
 */
#include "tui/views/picture.h"

#include <gtest/gtest.h>

namespace morvak::tui {
namespace {

struct AdmitCase {
  char mask;
  std::string_view admitted;
  std::string_view refused;
};

TEST(Picture, EachPictureCharacterAdmitsItsClass) {
  const AdmitCase cases[] = {
      {'X', "aZ0 -+\x01\xFF", ""},
      {'#', "0123456789+- ", "aZ.$,\t"},
      {'9', "0123456789", "+- aZ.$"},
  };
  for (const auto& c : cases) {
    const Picture picture(std::string(1, c.mask));
    for (char ch : c.admitted) EXPECT_TRUE(picture.Admits(0, ch)) << c.mask << " " << int(ch);
    for (char ch : c.refused) EXPECT_FALSE(picture.Admits(0, ch)) << c.mask << " " << int(ch);
  }
}

TEST(Picture, NothingIsAdmittedBeyondTheMaximumLength) {
  const Picture picture("XX");
  EXPECT_EQ(picture.MaxLength(), 2u);
  EXPECT_TRUE(picture.Admits(1, 'a'));
  EXPECT_FALSE(picture.Admits(2, 'a'));
}

TEST(Picture, FindsTheFirstInadmissibleCharacter) {
  const Picture signedNumber("####");
  EXPECT_EQ(signedNumber.FirstInadmissible("-12"), std::nullopt);
  EXPECT_EQ(signedNumber.FirstInadmissible(""), std::nullopt);
  EXPECT_EQ(signedNumber.FirstInadmissible("1x2y"), 1u);
  // Four positions are 0 to 3, so the fifth character is the first misfit, although it is a digit.
  // A shorter or empty text is no misfit.
  EXPECT_EQ(signedNumber.FirstInadmissible("12345"), 4u);  // too long
  EXPECT_EQ(Picture("999").FirstInadmissible("-1"), 0u);
}

TEST(Picture, MixedPicturesAdmitPerPosition) {
  const Picture picture("9X#");
  EXPECT_EQ(picture.FirstInadmissible("1a-"), std::nullopt);
  EXPECT_EQ(picture.FirstInadmissible("a1-"), 0u);
  EXPECT_EQ(picture.FirstInadmissible("1aa"), 2u);
}

TEST(Picture, AnyTextIsXOfTheGivenLength) {
  EXPECT_EQ(Picture::AnyText(3).Mask(), "XXX");
}

}  // namespace
}  // namespace morvak::tui

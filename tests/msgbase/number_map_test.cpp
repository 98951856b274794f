/*
 * Exercises a set of numbers held as bits: adding, removing, counting, finding the highest, and
 * the edges of its range.
 */
#include "msgbase/number_map.h"

#include <gtest/gtest.h>

namespace morvak::msgbase {
namespace {

TEST(NumberMap, KeepsNumbersAndFindsTheHighest) {
  NumberMap map;
  EXPECT_EQ(map.Highest(), 0);
  EXPECT_EQ(map.Count(), 0);
  for (std::int32_t n : {1, 3, 7, 8, 31999}) {
    map.Set(n);
  }
  EXPECT_TRUE(map.Test(7));
  EXPECT_TRUE(map.Test(8));
  EXPECT_FALSE(map.Test(2));
  EXPECT_EQ(map.Highest(), 31999);
  EXPECT_EQ(map.Count(), 5);
  map.Reset(31999);
  EXPECT_EQ(map.Highest(), 8);
  map.Clear();
  EXPECT_EQ(map.Count(), 0);
}

TEST(NumberMap, EdgeBitsOfTheMapWork) {
  NumberMap map;
  map.Set(NumberMap::kLastBit);
  EXPECT_EQ(map.Highest(), 32007);
  map.Clear();
  map.Set(0);
  // Highest gives 0 for an empty map as well as for one holding just 0; Count tells the two apart.
  EXPECT_EQ(map.Highest(), 0);
  EXPECT_EQ(map.Count(), 1);
}

TEST(NumberMap, NumbersOutsideTheMapAreNeverPresentAndNeverWritten) {
  NumberMap map;
  // 32008 is the first number past kLastBit; 65536 would turn into 0 if cut to 16 bits.
  for (std::int32_t n : {-1, -8, 32008, 40000, 65536, INT32_MAX, INT32_MIN}) {
    map.Set(n);
    EXPECT_FALSE(map.Test(n)) << n;
    map.Reset(n);
  }
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Highest(), 0);
}

}  // namespace
}  // namespace morvak::msgbase

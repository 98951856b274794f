/*
 * Holds Crc32 and ReferenceCrc32 against fixed check values, then uses the reference as the
 * yardstick for random data, for sums continued over further bytes and for sums combined from two
 * parts.
 */
#include "tic/crc32.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace morvak::tic {
namespace {

// The span only points into the text, which must outlive it.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct CheckValue {
  std::string_view text;
  std::uint32_t crc;
};

TEST(Crc32, BothAlgorithmsGiveTheKnownCheckValues) {
  const CheckValue cases[] = {
      {"", 0x00000000u},
      {"123456789", 0xCBF43926u},
      {"a", 0xE8B7BE43u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReferenceCrc32(0, Bytes(c.text)), c.crc) << c.text;
    EXPECT_EQ(Crc32(0, Bytes(c.text)), c.crc) << c.text;
  }
}

TEST(Crc32, LibdeflateAgreesWithTheTableAlgorithmOnRandomData) {
  // The sizes lie just below, at and just above 16 and 8192, where an implementation working in
  // blocks could lose a byte.
  for (std::size_t size : {1u, 15u, 16u, 17u, 255u, 8191u, 8192u, 8193u, 100000u}) {
    std::string data = test::RandomBytes(size, static_cast<std::uint32_t>(size));
    EXPECT_EQ(Crc32(0, Bytes(data)), ReferenceCrc32(0, Bytes(data))) << size;
  }
}

TEST(Crc32, ContinuesOverFurtherBytes) {
  std::string data = test::RandomBytes(5000, 7);
  auto whole = ReferenceCrc32(0, Bytes(data));
  // The cuts 0 and 5000 leave an empty head or tail, which must not change the sum.
  for (std::size_t cut : {0u, 1u, 2500u, 4999u, 5000u}) {
    auto head = Bytes(data).first(cut);
    auto tail = Bytes(data).subspan(cut);
    EXPECT_EQ(ReferenceCrc32(ReferenceCrc32(0, head), tail), whole) << cut;
    EXPECT_EQ(Crc32(Crc32(0, head), tail), whole) << cut;
  }
}

TEST(Crc32, CombiningTheCrcsOfTwoPartsGivesTheCrcOfTheWhole) {
  std::string data = test::RandomBytes(70000, 11);
  auto whole = ReferenceCrc32(0, Bytes(data));
  for (std::size_t cut : {0u, 1u, 7u, 8u, 4096u, 65536u, 69999u, 70000u}) {
    auto head = Bytes(data).first(cut);
    auto tail = Bytes(data).subspan(cut);
    // Unlike a continued sum, both parts start from 0 here, so the length of the tail is needed to
    // place the head's CRC before it.
    EXPECT_EQ(CombineCrc32(Crc32(0, head), Crc32(0, tail), tail.size()), whole) << cut;
  }
}

}  // namespace
}  // namespace morvak::tic

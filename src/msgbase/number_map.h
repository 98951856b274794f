#pragma once

#include <array>
#include <cstdint>

namespace morvak::msgbase {

// Which message numbers exist in a folder: 4001 bytes, bit n % 8 of byte
// n / 8 for number n (0 to 32007). The folder scan sets 1 to 31999; saving
// may set the number after the highest. Numbers outside the map are never
// present, and setting or clearing them does nothing. Part of the message
// base's work record.
class NumberMap {
 public:
  static constexpr std::int32_t kBytes = 4001;
  static constexpr std::int32_t kLastBit = kBytes * 8 - 1;

  void Clear() { bytes_.fill(0); }
  void Set(std::int32_t number);
  void Reset(std::int32_t number);
  // Whether the bit of `number` is set; false outside the map.
  bool Test(std::int32_t number) const;
  // The highest set number, 0 when none is set.
  std::int32_t Highest() const;
  // The number of set bits.
  std::int32_t Count() const;

 private:
  std::array<std::uint8_t, kBytes> bytes_{};
};

}  // namespace morvak::msgbase

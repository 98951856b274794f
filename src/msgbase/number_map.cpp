/*
 * Keeps one bit per message number in a byte array; Set, Reset and Test check the range first,
 * then pick the byte and the mask.
 */
#include "msgbase/number_map.h"

#include <bit>

namespace morvak::msgbase {
namespace {

bool InMap(std::int32_t number) { return number >= 0 && number <= NumberMap::kLastBit; }

// Number 10 is in byte 1 with mask 0x04. Call only after InMap: a negative number would give a
// negative shift.
std::uint8_t Mask(std::int32_t number) { return static_cast<std::uint8_t>(1u << (number % 8)); }

}  // namespace

void NumberMap::Set(std::int32_t number) {
  if (InMap(number)) {
    bytes_[static_cast<std::size_t>(number / 8)] |= Mask(number);
  }
}

void NumberMap::Reset(std::int32_t number) {
  if (InMap(number)) {
    bytes_[static_cast<std::size_t>(number / 8)] &= static_cast<std::uint8_t>(~Mask(number));
  }
}

bool NumberMap::Test(std::int32_t number) const {
  return InMap(number) && (bytes_[static_cast<std::size_t>(number / 8)] & Mask(number)) != 0;
}

std::int32_t NumberMap::Highest() const {
  for (std::int32_t at = kBytes - 1; at >= 0; --at) {
    const std::uint8_t byte = bytes_[static_cast<std::size_t>(at)];
    if (byte != 0) {
      // With byte 2 holding 0x14, three leading zeros give 2 * 8 + (7 - 3) = 20.
      return at * 8 + (7 - std::countl_zero(byte));
    }
  }
  return 0;
}

std::int32_t NumberMap::Count() const {
  std::int32_t count = 0;
  for (std::uint8_t byte : bytes_) {
    count += std::popcount(byte);
  }
  return count;
}

}  // namespace morvak::msgbase

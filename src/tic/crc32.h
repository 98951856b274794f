#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace morvak::tic {

// The CRC-32 of ZIP and Ethernet: reflected polynomial EDB88320h, register
// preset to FFFFFFFFh, final value complemented. "123456789" gives CBF43926h.
// Every function here takes and returns the finished (complemented) value, so
// a CRC can be continued over further bytes: Crc32(Crc32(0, a), b) is the CRC
// of a followed by b. 0 is the CRC of no bytes.

// The table-driven algorithm, one byte at a time. It is the definition the
// fast paths are checked against; nothing on the hatching path uses it.
std::uint32_t ReferenceCrc32(std::uint32_t crc, std::span<const std::uint8_t> bytes);

// The same CRC computed by libdeflate.
std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes);

// The CRC of a block A followed by a block B of `lengthB` bytes, given the CRC
// of each alone. Lets separate parts of a file be summed independently.
std::uint32_t CombineCrc32(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t lengthB);

// One of the parts a byte sequence was summed in: the CRC of its bytes
// alone and how many there are.
struct CrcPart {
  std::uint32_t Crc = 0;
  std::uint64_t Length = 0;
};

// The CRC of the parts' bytes one after another, in the order given; 0 for
// no parts.
std::uint32_t CombineCrc32(std::span<const CrcPart> parts);

}  // namespace morvak::tic

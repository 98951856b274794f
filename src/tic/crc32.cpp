#include "tic/crc32.h"

#include <array>

#include <libdeflate.h>

namespace morvak::tic {

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t value = n;
    for (int bit = 0; bit < 8; ++bit) {
      value = (value & 1u) != 0 ? (value >> 1) ^ kPolynomial : value >> 1;
    }
    table[n] = value;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Polynomials over GF(2) in the reflected form of the CRC: bit 31 is x^0.
// Returns a * b modulo the CRC polynomial.
constexpr std::uint32_t MultiplyModPoly(std::uint32_t a, std::uint32_t b) {
  std::uint32_t product = 0;
  for (std::uint32_t mask = 1u << 31; mask != 0; mask >>= 1) {
    if ((a & mask) != 0) {
      product ^= b;
    }
    b = (b & 1u) != 0 ? (b >> 1) ^ kPolynomial : b >> 1;
  }
  return product;
}

// kPowers[k] = x^(2^k) modulo the polynomial.
constexpr std::array<std::uint32_t, 64> MakePowerTable() {
  std::array<std::uint32_t, 64> powers{};
  std::uint32_t power = 1u << 30;  // x^1
  for (auto& entry : powers) {
    entry = power;
    power = MultiplyModPoly(power, power);
  }
  return powers;
}

constexpr std::array<std::uint32_t, 64> kPowers = MakePowerTable();

// x^(8 * byteCount) modulo the polynomial: the shift of a CRC over that many
// zero bytes, without the register's preset and complement.
std::uint32_t ByteShiftPower(std::uint64_t byteCount) {
  std::uint32_t result = 1u << 31;  // x^0
  unsigned k = 3;                   // 8 = 2^3
  for (std::uint64_t n = byteCount; n != 0 && k < kPowers.size(); n >>= 1, ++k) {
    if ((n & 1u) != 0) {
      result = MultiplyModPoly(kPowers[k], result);
    }
  }
  return result;
}

}  // namespace

std::uint32_t ReferenceCrc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
  std::uint32_t reg = ~crc;
  for (std::uint8_t b : bytes) {
    reg = kCrcTable[(reg ^ b) & 0xFFu] ^ (reg >> 8);
  }
  return ~reg;
}

std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
  return libdeflate_crc32(crc, bytes.data(), bytes.size());
}

std::uint32_t CombineCrc32(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t lengthB) {
  return MultiplyModPoly(ByteShiftPower(lengthB), crcA) ^ crcB;
}

std::uint32_t CombineCrc32(std::span<const CrcPart> parts) {
  std::uint32_t crc = 0;
  for (const CrcPart& part : parts) {
    crc = CombineCrc32(crc, part.Crc, part.Length);
  }
  return crc;
}

}  // namespace morvak::tic

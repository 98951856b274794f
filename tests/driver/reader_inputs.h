#pragma once

// Random bytes that put readers to the test.

#include <random>
#include <string>

namespace morvak::driver::fixtures {

// Random bytes of a random length up to `maxLength`, from a seeded engine so
// that a failing case can be replayed.
inline std::string RandomBytes(std::mt19937& engine, std::size_t maxLength) {
  std::uniform_int_distribution<std::size_t> length(0, maxLength);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(length(engine), '\0');
  for (char& ch : bytes) {
    ch = static_cast<char>(byte(engine));
  }
  return bytes;
}

}  // namespace morvak::driver::fixtures

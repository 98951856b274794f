#pragma once

// Inputs that put readers to the test: a stream that breaks off in the
// middle, and random bytes.

#include <ios>
#include <random>
#include <streambuf>
#include <string>
#include <utility>

namespace morvak::driver::fixtures {

// A stream buffer that serves `bytes` and then fails as a disk read error
// does, so that readers can be tested on an error in the middle of a file.
class FailingAfterBuffer : public std::streambuf {
 public:
  explicit FailingAfterBuffer(std::string bytes) : bytes_(std::move(bytes)) {
    setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
  }

 protected:
  int_type underflow() override { throw std::ios_base::failure("read error"); }

 private:
  std::string bytes_;
};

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

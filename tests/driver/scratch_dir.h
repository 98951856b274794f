#pragma once

#include <filesystem>
#include <fstream>
#include <ios>
#include <random>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace morvak::driver::fixtures {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = base / ("morvak-driver-" + std::to_string(seed()));
      if (std::filesystem::create_directory(path_)) {
        break;
      }
    }
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Writes `bytes` unchanged into the file `name` and returns its path.
  std::string Write(const std::string& name, std::string_view bytes) const {
    const auto file = path_ / name;
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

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

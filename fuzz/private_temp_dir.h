#pragma once

// A directory of this fuzzing process alone, on a memory file system when
// there is one, removed with its content when the process ends. Targets that
// need real files write them there, so that parallel fuzzing jobs never meet.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace morvak::fuzz {

class PrivateTempDir {
 public:
  PrivateTempDir() {
    std::error_code ignored;
    std::filesystem::path base = "/dev/shm";
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
      base = tmp;
    } else if (!std::filesystem::is_directory(base, ignored)) {
      base = std::filesystem::temp_directory_path(ignored);
    }
    std::string pattern = (base / "morvak-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::abort();  // a fuzzing run without its directory would test nothing
    }
    path_ = pattern;
  }
  ~PrivateTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The directory of this process, made on first use. A function-local static
// is destroyed at exit, which libFuzzer reaches through exit() also after a
// time or run limit.
inline const PrivateTempDir& ProcessTempDir() {
  static PrivateTempDir dir;
  return dir;
}

}  // namespace morvak::fuzz

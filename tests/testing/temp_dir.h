#pragma once

// Scratch folders for tests and benchmarks that work on real files.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "testing/file_bytes.h"

namespace morvak::test {

// A fresh directory "<prefix>-XXXXXX" under the system's temporary
// directory, removed with everything in it when the object goes, also where
// a test took permissions away. When none could be made the test fails and
// Path() is empty, so that an owner can tell and stop before it works on
// the wrong place.
class TempDir {
 public:
  // Who may enter it: its owner only (mode 0700), or also others (0755), as
  // another user's process must to see the faults of its permissions.
  enum class Access { OwnerOnly, OthersMayEnter };

  explicit TempDir(std::string_view prefix = "morvak-test", Access access = Access::OwnerOnly);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool Made() const { return !path_.empty(); }
  const std::filesystem::path& Path() const { return path_; }
  std::string Join(std::string_view name) const { return (path_ / name).string(); }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  // Writes `bytes` unchanged as the whole file `name`; returns its path.
  std::string Write(std::string_view name, std::string_view bytes) const {
    WriteFile(path_ / name, bytes);
    return Join(name);
  }
  std::string Read(std::string_view name) const { return ReadFile(path_ / name); }

 private:
  std::filesystem::path path_;
};

// Makes `dir` the current directory for the life of the object, so that a
// test of current-directory behaviour leaves the real one alone.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::filesystem::path& dir) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~CurrentDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace morvak::test

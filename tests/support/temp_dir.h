#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/file_services.h"

namespace morvak::support::testing {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the test ends.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvak-support-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = made != nullptr ? made : "";
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string Path() const { return path_.string(); }
  std::string Join(std::string_view name) const { return (path_ / name).string(); }

  void Write(std::string_view name, std::string_view bytes) const {
    std::ofstream(Join(name), std::ios::binary) << bytes;
  }
  std::string Read(std::string_view name) const { return ReadFile(Join(name)); }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
};

// Makes a directory the current one for the life of the object, so that a
// test of current-directory behaviour leaves the real one alone.
class CurrentDirScope {
 public:
  explicit CurrentDirScope(const std::string& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~CurrentDirScope() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  CurrentDirScope(const CurrentDirScope&) = delete;
  CurrentDirScope& operator=(const CurrentDirScope&) = delete;

 private:
  std::filesystem::path previous_;
};

// Sets ShareRetries and LastIoError back after a test that changes them.
class ModuleSettingsScope {
 public:
  ModuleSettingsScope() = default;
  ~ModuleSettingsScope() {
    ShareRetries = retries_;
    LastIoError = lastError_;
  }
  ModuleSettingsScope(const ModuleSettingsScope&) = delete;
  ModuleSettingsScope& operator=(const ModuleSettingsScope&) = delete;

 private:
  std::uint16_t retries_ = ShareRetries;
  std::uint16_t lastError_ = LastIoError;
};

}  // namespace morvak::support::testing

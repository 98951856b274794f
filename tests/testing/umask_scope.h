#pragma once

// The process's umask for the life of the object, and the permission bits
// of a file, for tests of the modes files are created with.

#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

namespace morvak::test {

class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : saved_(::umask(mask)) {}
  ~UmaskScope() { ::umask(saved_); }
  UmaskScope(const UmaskScope&) = delete;
  UmaskScope& operator=(const UmaskScope&) = delete;

 private:
  mode_t saved_;
};

// The permission bits of the file at `path`.
inline mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

}  // namespace morvak::test

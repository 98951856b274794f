/*
 * Makes a uniquely named folder and later deletes it, giving the owner back full permissions first
 * so that the deletion can enter the subfolders.
 */
#include "testing/temp_dir.h"

#include <sys/stat.h>

#include <cstdlib>

#include <gtest/gtest.h>

namespace morvak::test {

TempDir::TempDir(std::string_view prefix, Access access) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp writes the final name over the X's, so it needs a writable buffer.
  const char* made = ::mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr) << "no scratch folder " << pattern;
  if (made == nullptr) return;
  path_ = made;
  if (access == Access::OthersMayEnter) ::chmod(made, 0755);
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  namespace fs = std::filesystem;
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    // The iterator enters a folder only on the next increment, after this call has opened it up.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

}  // namespace morvak::test

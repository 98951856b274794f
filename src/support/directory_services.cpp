// The name and directory half of the file services: existence tests,
// listing, unique names, making paths, deleting and renaming.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>

#include "support/file_services.h"
#include "support/text_helpers.h"

namespace morvak::support {
namespace {

std::string WithSlash(std::string_view dir) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LoCase(x) == LoCase(y); });
}

// A directory entry that is a regular file, or a symbolic link to one. The
// entry's type from the directory spares a stat except for links and file
// systems that do not report types.
bool IsRegularEntry(int dirHandle, const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
  struct stat info {};
  return fstatat(dirHandle, entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

bool FileExists(std::string_view name) {
  if (name.empty()) return false;
  struct stat info {};
  return stat(std::string(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::int32_t FileSizeOf(std::string_view name) {
  if (name.empty()) return -1;
  struct stat info {};
  if (stat(std::string(name).c_str(), &info) != 0) return -1;
  if (!S_ISREG(info.st_mode)) return 0;
  if (info.st_size > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(info.st_size);
}

bool DirExists(std::string_view path) {
  if (path.empty()) return false;
  const std::string text(path);
  return IsDirectory(text) && access(text.c_str(), X_OK) == 0;
}

bool ForEachFileName(std::string_view dir, const std::function<void(std::string_view)>& visit) {
  const std::string path = dir.empty() ? std::string(".") : std::string(dir);
  const std::unique_ptr<DIR, DirCloser> handle(opendir(path.c_str()));
  if (!handle) return false;
  while (const dirent* entry = readdir(handle.get())) {
    if (IsRegularEntry(dirfd(handle.get()), *entry)) visit(entry->d_name);
  }
  return true;
}

std::vector<std::string> ListFileNames(std::string_view dir) {
  std::vector<std::string> names;
  ForEachFileName(dir, [&](std::string_view name) { names.emplace_back(name); });
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> FindFileIgnoreCase(std::string_view dir, std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  // Unsorted: an exact match wins whenever it comes, otherwise the first of
  // the others in byte order.
  bool exact = false;
  std::optional<std::string> found;
  ForEachFileName(dir, [&](std::string_view candidate) {
    if (exact || !EqualIgnoringAsciiCase(candidate, name)) return;
    exact = candidate == name;
    if (exact || !found || candidate < std::string_view(*found)) found = std::string(candidate);
  });
  return found;
}

std::string UniqueFileName(std::string_view dir) {
  std::string path = WithSlash(dir) + "mvXXXXXX";
  const int handle = mkostemp(path.data(), O_CLOEXEC);
  if (handle < 0) return {};
  const bool closed = close(handle) == 0;
  const bool deleted = unlink(path.c_str()) == 0;
  return closed && deleted ? path : std::string();
}

std::optional<std::string> AbsolutePath(std::string_view path) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  std::string current(256, '\0');
  while (getcwd(current.data(), current.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;
    current.resize(current.size() * 2);
  }
  current.resize(current.find('\0'));
  if (current.empty() || current.front() != '/') return std::nullopt;
  return WithSlash(current) + std::string(path);
}

bool MakePath(std::string_view dir) {
  std::string path(dir);
  if (path.empty() || path.back() != '/') path += '/';
  if (!IsDirectory(path)) {
    // Every level up to each "/" after the first character; the root itself
    // is never made. Failures are left to the final test.
    for (std::size_t i = 1; i < path.size(); ++i) {
      if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0777);
    }
  }
  return IsDirectory(path);
}

std::uint16_t EraseFile(std::string_view name) {
  if (name.empty()) return kIoFileNotFound;
  return unlink(std::string(name).c_str()) == 0 ? kIoOk : IoCodeFromErrno(errno);
}

std::uint16_t RenameFile(std::string_view from, std::string_view to) {
  if (from.empty() || to.empty()) return kIoFileNotFound;
  const std::string source(from);
  const std::string target(to);
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return kIoOk;
  if (errno != EINVAL && errno != ENOSYS) return IoCodeFromErrno(errno);
  // A file system without RENAME_NOREPLACE: a hard link refuses an existing target too.
  if (link(source.c_str(), target.c_str()) != 0) return IoCodeFromErrno(errno);
  if (unlink(source.c_str()) != 0) {
    const int error = errno;
    unlink(target.c_str());
    return IoCodeFromErrno(error);
  }
  return kIoOk;
}

}  // namespace morvak::support

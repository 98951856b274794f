#include "support/directory_services.h"

#include <algorithm>
#include <limits>

#include "support/io_codes.h"
#include "support/text_helpers.h"

namespace morvak::support {
namespace {

// An empty directory stays empty, so that a name put behind it is relative to the current
// directory and not to the root. "tmp" becomes "tmp/"; "/" stays as it is.
std::string WithSlash(std::string_view dir) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

EntryKind KindOf(FileSystem& files, std::string_view path) {
  EntryStatus status;
  files.Stat(path, status);
  return status.Kind;
}

// Asks LinkStatus where KindOf asks Stat; this is the whole difference between PlainFileExists and
// FileExists.
EntryKind OwnKindOf(FileSystem& files, std::string_view path) {
  EntryStatus status;
  files.LinkStatus(path, status);
  return status.Kind;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // The lengths are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LoCase(x) == LoCase(y); });
}

}  // namespace

bool FileExists(FileSystem& files, std::string_view name) {
  return !name.empty() && KindOf(files, name) == EntryKind::Regular;
}

bool PlainFileExists(FileSystem& files, std::string_view name) {
  return !name.empty() && OwnKindOf(files, name) == EntryKind::Regular;
}

// Gives -1 for an empty name or a failed Stat. A size too large for the result is capped, so
// 3000000000 bytes are reported as 2147483647.
std::int32_t FileSizeOf(FileSystem& files, std::string_view name) {
  if (name.empty()) return -1;
  EntryStatus status;
  if (files.Stat(name, status) != kIoOk) return -1;
  constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(std::min(status.Size, kLargest));
}

bool DirExists(FileSystem& files, std::string_view path) { return !path.empty() && files.CanEnter(path); }

// Regular files only: neither a symbolic link nor a directory is one.
bool ForEachFileName(FileSystem& files, std::string_view dir, const std::function<void(std::string_view)>& visit) {
  const std::string_view path = dir.empty() ? std::string_view(".") : dir;
  return files.ListDirectory(path, [&](std::string_view name, EntryKind kind) {
    if (kind == EntryKind::Regular) visit(name);
  }) == kIoOk;
}

// Sorted by byte value, so "B" comes before "a". The result of the listing is not passed on: a
// directory that cannot be listed gives the names visited until then.
std::vector<std::string> ListFileNames(FileSystem& files, std::string_view dir) {
  std::vector<std::string> names;
  ForEachFileName(files, dir, [&](std::string_view name) { names.emplace_back(name); });
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> FindFileIgnoreCase(FileSystem& files, std::string_view dir, std::string_view name) {
  // Names are compared with single directory entries, so one that holds a "/" could not match.
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  // Unsorted: an exact match wins whenever it comes, otherwise the first of
  // the others in byte order.
  bool exact = false;
  std::optional<std::string> found;
  ForEachFileName(files, dir, [&](std::string_view candidate) {
    if (exact || !EqualIgnoringAsciiCase(candidate, name)) return;
    exact = candidate == name;
    // For "readme" among "Readme" and "README" the answer is "README", as "E" sorts before "e";
    // the order in which the entries arrive does not matter.
    if (exact || !found || candidate < std::string_view(*found)) found = std::string(candidate);
  });
  return found;
}

// Makes a file under a new name and removes it again, so the caller receives a name and no file. A
// failure at any step gives the empty string.
std::string UniqueFileName(FileSystem& files, std::string_view dir) {
  std::string path;
  OpenedFile opened;
  if (files.CreateUnique(WithSlash(dir) + "mv", 0600, path, opened) != kIoOk) return {};
  const bool closed = files.Close(opened.Handle) == kIoOk;
  // Runs even when the close failed, so that the file is not left behind for that reason.
  const bool deleted = files.Remove(path) == kIoOk;
  return closed && deleted ? path : std::string();
}

// Works on the text alone: "." and ".." stay in the path, and an empty path gives the current
// directory with a slash at its end.
std::optional<std::string> AbsolutePath(FileSystem& files, std::string_view path) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  std::string current;
  if (files.CurrentDirectory(current) != kIoOk) return std::nullopt;
  return WithSlash(current) + std::string(path);
}

bool MakePath(FileSystem& files, std::string_view dir) {
  std::string path(dir);
  // The closing slash lets the loop below make the last level too. An empty path becomes "/" and
  // so asks about the root.
  if (path.empty() || path.back() != '/') path += '/';
  if (KindOf(files, path) != EntryKind::Directory) {
    // Every level up to each "/" after the first character; the root itself
    // is never made. Failures are left to the final test.
    for (std::size_t i = 1; i < path.size(); ++i) {
      // For "/x/y/" this makes "/x" and then "/x/y"; parents must come first.
      if (path[i] == '/') files.MakeDirectory(std::string_view(path).substr(0, i));
    }
  }
  return KindOf(files, path) == EntryKind::Directory;
}

std::uint16_t EraseFile(FileSystem& files, std::string_view name) {
  if (name.empty()) return kIoFileNotFound;
  return files.Remove(name);
}

std::uint16_t RenameFile(FileSystem& files, std::string_view from, std::string_view to) {
  if (from.empty() || to.empty()) return kIoFileNotFound;
  const std::uint16_t code = files.Rename(from, to);
  return code == kIoFileExists ? kIoAccessDenied : code;
}

}  // namespace morvak::support

#include "tic/outbound_names.h"

#include <dirent.h>

namespace morvak::tic {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> FindNameIgnoringCase(const std::string& dir, std::string_view name) {
  DIR* stream = ::opendir(dir.empty() ? "." : dir.c_str());
  if (stream == nullptr) {
    return std::nullopt;
  }
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(stream)) {
    std::string_view entryName(entry->d_name);
    if (entryName == name) {
      found = std::string(entryName);
      break;
    }
    if (!found && EqualIgnoringCase(entryName, name)) {
      found = std::string(entryName);
    }
  }
  ::closedir(stream);
  return found;
}

std::vector<std::string> FindNamesIgnoringCase(const std::string& dir, std::string_view name) {
  std::vector<std::string> found;
  DIR* stream = ::opendir(dir.empty() ? "." : dir.c_str());
  if (stream == nullptr) {
    return found;
  }
  while (const dirent* entry = ::readdir(stream)) {
    if (EqualIgnoringCase(entry->d_name, name)) {
      found.emplace_back(entry->d_name);
    }
  }
  ::closedir(stream);
  return found;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/') {
    path += '/';
  }
  path += name;
  return path;
}

}  // namespace morvak::tic

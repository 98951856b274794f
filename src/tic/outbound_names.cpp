#include "tic/outbound_names.h"

#include <algorithm>

#include "support/text_helpers.h"

namespace morvak::tic {

std::vector<std::string> FindNamesIgnoringCase(support::FileSystem& files, std::string_view dir,
                                               std::string_view name) {
  const std::string wanted = support::LowerStr(name);
  std::vector<std::string> found;
  // An empty dir stands for the current directory, which is listed as "."; JoinPath matches this
  // by adding no slash then.
  files.ListDirectory(dir.empty() ? std::string_view(".") : dir, [&](std::string_view candidate,
                                                                    support::EntryKind kind) {
    if (kind != support::EntryKind::Directory && support::LowerStr(candidate) == wanted) {
      found.emplace_back(candidate);
    }
  });
  std::sort(found.begin(), found.end());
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

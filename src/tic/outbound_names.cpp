#include "tic/outbound_names.h"

#include "support/file_services.h"
#include "support/text_helpers.h"

namespace morvak::tic {

std::vector<std::string> FindNamesIgnoringCase(support::FileSystem& files, std::string_view dir,
                                               std::string_view name) {
  const std::string wanted = support::LowerStr(name);
  std::vector<std::string> found;
  for (std::string& candidate : support::ListFileNames(files, dir)) {
    if (support::LowerStr(candidate) == wanted) {
      found.push_back(std::move(candidate));
    }
  }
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

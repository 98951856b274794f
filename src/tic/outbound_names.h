#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/file_system.h"

namespace morvak::tic {

// Every entry of `dir` but a directory (a file, a symbolic link, a FIFO)
// whose name equals `name` when ASCII letter case is ignored, in byte order:
// outbound directories are shared with mailers from systems whose names
// ignore case, so a node's busy file may exist in any case, and whatever
// stands under such a name keeps the node busy.
std::vector<std::string> FindNamesIgnoringCase(support::FileSystem& files, std::string_view dir,
                                               std::string_view name);

// `dir` followed by `name`, with a "/" between them unless `dir` is empty or
// already ends in one.
std::string JoinPath(std::string_view dir, std::string_view name);

}  // namespace morvak::tic

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvak::tic {

// Outbound directories are shared with mailers from systems whose file names
// ignore letter case, so a node's files may be found in any case.

// The name of the entry of `dir` that equals `name` ignoring ASCII letter
// case; the exact name is preferred when several match. Empty when none does
// or the directory cannot be read.
std::optional<std::string> FindNameIgnoringCase(const std::string& dir, std::string_view name);

// Every entry of `dir` that equals `name` ignoring ASCII letter case.
std::vector<std::string> FindNamesIgnoringCase(const std::string& dir, std::string_view name);

// `dir` followed by `name`, with a "/" between them unless `dir` is empty or
// already ends in one.
std::string JoinPath(std::string_view dir, std::string_view name);

}  // namespace morvak::tic

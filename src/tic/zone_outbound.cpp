#include "tic/zone_outbound.h"

#include <cstdio>
#include <vector>

#include "support/directory_services.h"

namespace morvak::tic {
namespace {

// `dir` with "." and ".." steps taken and no "/" at its end, so that a
// suffix names its sibling; made absolute first when its last step is one
// of those or it is empty (the current directory), which have no name.
std::string NamedDirectory(support::FileSystem& files, std::string_view dir) {
  std::string text(dir);
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  const std::size_t slash = text.rfind('/');
  const std::string_view last = slash == std::string::npos ? std::string_view(text)
                                                           : std::string_view(text).substr(slash + 1);
  if (!text.empty() && last != "." && last != "..") return text;
  const std::optional<std::string> absolute = support::AbsolutePath(files, text);
  if (!absolute) return text;
  // The steps are views into the absolute path, so that string has to outlive them. Each ".."
  // removes the step before it and does nothing at the root: "/fido/out/.." becomes "/fido", and
  // "/.." becomes "/".
  std::vector<std::string_view> steps;
  std::string_view rest(*absolute);
  while (!rest.empty()) {
    const std::size_t end = rest.find('/');
    const std::string_view step = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (step.empty() || step == ".") continue;
    if (step == "..") {
      if (!steps.empty()) steps.pop_back();
      continue;
    }
    steps.push_back(step);
  }
  std::string named;
  for (const std::string_view step : steps) named.append("/").append(step);
  return named.empty() ? std::string("/") : named;
}

}  // namespace

std::string FlowDirectory(support::FileSystem& files, std::string_view outboundDir, const support::NetAddress& sender,
                          const support::NetAddress& recipient) {
  if (sender.Zone == 0 || recipient.Zone == 0 || sender.Zone == recipient.Zone) return std::string(outboundDir);
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, ".%03x", static_cast<unsigned>(recipient.Zone));
  return NamedDirectory(files, outboundDir) + suffix;
}

}  // namespace morvak::tic

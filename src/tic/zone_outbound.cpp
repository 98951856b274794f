/*
 * Works out from the zones of the two addresses in a hatch form which directory serves the
 * recipient. Each address text is parsed for its zone first; only when both zones are present and
 * differ is the outbound path brought into a form that ends in a real name, and the zone suffix
 * appended to it. Otherwise the outbound text goes back unchanged.
 */
#include "tic/zone_outbound.h"

#include <cstdio>
#include <vector>

#include "support/file_services.h"

namespace morvak::tic {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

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

std::optional<std::uint16_t> AddressZone(std::string_view addressText) {
  const std::size_t colon = addressText.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view digits = TrimBlanks(addressText.substr(0, colon));
  if (digits.empty()) return std::nullopt;
  std::uint32_t zone = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    zone = zone * 10 + static_cast<std::uint32_t>(c - '0');
    // Tested after each digit, so the next multiplication starts from at most 65535 and cannot
    // overflow 32 bits; "65536:1/1" gives no zone.
    if (zone > 0xFFFF) return std::nullopt;
  }
  if (zone == 0) return std::nullopt;
  return static_cast<std::uint16_t>(zone);
}

std::string FlowDirectory(support::FileSystem& files, const HatchForm& form) {
  const auto ownZone = AddressZone(form.SenderAddress.View());
  const auto recipientZone = AddressZone(form.RecipientAddress.View());
  if (!ownZone || !recipientZone || *ownZone == *recipientZone) return form.OutboundDir.Str();
  // The longest suffix, ".ffff", takes six bytes with its NUL. Three digits are a minimum: zone
  // 4096 gives ".1000".
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, ".%03x", static_cast<unsigned>(*recipientZone));
  return NamedDirectory(files, form.OutboundDir.View()) + suffix;
}

}  // namespace morvak::tic

/*
 * Finds words by scanning for blanks, with one offset search behind both public functions; the
 * views they return point into the caller's line and must not outlive it.
 */
#include "driver/line_words.h"

namespace morvak::driver {
namespace {

constexpr char kBlank = ' ';

// Offset of the first character of the n-th word, or npos.
std::size_t WordStart(std::string_view line, std::size_t n) {
  std::size_t start = line.find_first_not_of(kBlank);
  for (std::size_t index = 1; index < n && start != std::string_view::npos; ++index) {
    // Without a further blank the inner search gives npos, the outer one then finds nothing
    // either, and the loop ends.
    start = line.find_first_not_of(kBlank, line.find(kBlank, start));
  }
  return start;
}

}  // namespace

std::string_view WordAt(std::string_view line, std::size_t n) {
  const std::string_view rest = RestFromWord(line, n);
  return rest.substr(0, rest.find(kBlank));
}

std::string_view RestFromWord(std::string_view line, std::size_t n) {
  // WordStart would treat 0 like 1.
  if (n == 0) {
    return {};
  }
  const std::size_t start = WordStart(line, n);
  return start == std::string_view::npos ? std::string_view{} : line.substr(start);
}

}  // namespace morvak::driver

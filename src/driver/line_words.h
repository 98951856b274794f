#pragma once

#include <cstddef>
#include <string_view>

namespace morvak::driver {

// Words of a configuration or kludge line are the runs of characters between
// blanks; only character 32 separates (a tab belongs to a word).

// The n-th word, counting from 1; empty when the line has fewer words.
std::string_view WordAt(std::string_view line, std::size_t n);

// The line from the first character of its n-th word to its end, blanks
// inside included; empty when the line has fewer words.
std::string_view RestFromWord(std::string_view line, std::size_t n);

}  // namespace morvak::driver

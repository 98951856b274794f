#pragma once

// The check of a fuzz target: a property that does not hold ends the run
// with abort(), which libFuzzer reports as a crash, with the input.

#include <cstdlib>

namespace morvak::test {

inline void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

}  // namespace morvak::test

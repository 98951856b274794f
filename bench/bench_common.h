#pragma once

// What the benchmarks share beyond the testing library (scratch folders,
// random files, stored messages): the bare read they are measured against
// and the run of a pair of benchmarks whose ratio is the figure of interest.

#include <cstddef>
#include <cstdint>
#include <string>

namespace morvak::bench {

// Reads `path` to its end with read() calls of `block` bytes; the bytes read.
std::uint64_t BareRead(const std::string& path, std::size_t block);

// Runs the benchmarks the command line selects, then prints
// "<label>: <numerator / denominator>" when both were measured.
void RunAndPrintRatio(int& argc, char** argv, const char* label, const double& numerator,
                      const double& denominator);

}  // namespace morvak::bench

/*
 * Reads a file to its end through one reused buffer whose contents are dropped, and runs the
 * selected benchmarks before dividing two figures that they leave in the caller's variables.
 */
#include "bench_common.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>

namespace morvak::bench {

std::uint64_t BareRead(const std::string& path, std::size_t block) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[block]);
  std::uint64_t total = 0;
  ssize_t got = 0;
  while ((got = ::read(fd, buffer.get(), block)) > 0) {
    total += static_cast<std::uint64_t>(got);
    benchmark::DoNotOptimize(buffer[0]);
  }
  ::close(fd);
  return total;
}

// The figures come in by reference because they are still 0 at the call and are filled during the
// run.
void RunAndPrintRatio(int& argc, char** argv, const char* label, const double& numerator,
                      const double& denominator) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (numerator > 0 && denominator > 0) std::printf("%s: %.2f\n", label, numerator / denominator);
}

}  // namespace morvak::bench

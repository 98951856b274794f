// Throughput of the CRC pass over a 1 GiB file in the page cache, against a
// bare read() loop of 64 KiB blocks over the same file.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench_common.h"

#include "support/file_system_posix.h"
#include "testing/temp_dir.h"
#include "tic/crc32.h"
#include "tic/file_crc.h"

namespace {

using morvak::bench::BareRead;

// Unsigned 64 bits, because the benchmarks multiply it by the number of iterations; four passes
// are already 2 to the power of 32. In blocks of kBareBlock one pass is 16384 full reads.
constexpr std::uint64_t kFileSize = 1ull << 30;
constexpr std::size_t kBareBlock = 64 * 1024;

std::string gFilePath;
morvak::support::PosixFileSystem gFiles;

// The slow yardstick: one block at a time on the calling thread, with the CRC starting from 0.
std::uint32_t ReferenceCrcOfFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[8192]);
  std::uint32_t crc = 0;
  ssize_t got = 0;
  while ((got = ::read(fd, block.get(), 8192)) > 0) {
    // Each block continues from the CRC of those before it. Only the bytes just read are passed
    // on, as the rest of the buffer may hold older data after a short read.
    crc = morvak::tic::ReferenceCrc32(crc, {block.get(), static_cast<std::size_t>(got)});
  }
  ::close(fd);
  return crc;
}

void BM_BareRead64KiB(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(BareRead(gFilePath, kBareBlock));
  }
  // The framework turns the total into a rate: three iterations, for example, count as 3 GiB.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_FileCrc(benchmark::State& state) {
  morvak::tic::FileCrcOptions options;
  // The argument of the registration, 4 or 1, so the same body measures the pass with either limit
  // on its parts.
  options.MaxParts = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    auto result = morvak::tic::ComputeFileCrc(gFiles, gFilePath.c_str(), options);
    if (result.Status != morvak::tic::FileCrcStatus::Ok) {
      state.SkipWithError("CRC pass failed");
    }
    benchmark::DoNotOptimize(result.Crc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_ReferenceByteAtATime(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReferenceCrcOfFile(gFilePath));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

// Both passes in turn in every iteration, so that the ratio compares them
// under the same conditions.
void BM_CrcPassToBareReadRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double bareSeconds = 0;
  double crcSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(BareRead(gFilePath, kBareBlock));
    // Ends the read and starts the CRC pass with one reading of the clock, so nothing falls
    // between the two spans.
    auto t1 = Clock::now();
    // Runs with the default options, unlike BM_FileCrc, which sets MaxParts.
    benchmark::DoNotOptimize(morvak::tic::ComputeFileCrc(gFiles, gFilePath.c_str()).Crc);
    auto t2 = Clock::now();
    bareSeconds += std::chrono::duration<double>(t1 - t0).count();
    crcSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  double bytes = static_cast<double>(state.iterations()) * static_cast<double>(kFileSize);
  // Decimal gigabytes, not GiB. Ten iterations are 10.74 GB; with 1 s of bare reading and 2 s of
  // CRC work the counters show 10.74 and 5.37.
  state.counters["bare_GBps"] = bytes / bareSeconds / 1e9;
  state.counters["crc_GBps"] = bytes / crcSeconds / 1e9;
  // Bare time over CRC time, which is the CRC throughput as a share of the bare one: 1 s against 2
  // s gives 0.5, and a higher figure means a faster CRC pass.
  state.counters["ratio"] = bareSeconds / crcSeconds;
}

BENCHMARK(BM_BareRead64KiB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FileCrc)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CrcPassToBareReadRatio)->Unit(benchmark::kMillisecond)->Iterations(10);
// A single iteration is set because this one reads the whole GiB in small blocks merely for
// comparison.
BENCHMARK(BM_ReferenceByteAtATime)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // Comes before the file is made, so a call with --help ends here without writing a GiB.
  benchmark::Initialize(&argc, argv);
  const morvak::test::TempDir dir("morvak-crc");
  if (!dir.Made()) {
    std::perror("mkdtemp");
    return 1;
  }
  gFilePath = dir.Join("big.bin");
  int status = 0;
  // A failed write sets the exit status but still passes through Shutdown below.
  if (morvak::test::WriteRandomFile(gFilePath, kFileSize, 12345)) {
    BareRead(gFilePath, kBareBlock);  // into the page cache
    benchmark::RunSpecifiedBenchmarks();
  } else {
    std::perror("writing the 1 GiB file");
    status = 1;
  }
  benchmark::Shutdown();
  return status;
}

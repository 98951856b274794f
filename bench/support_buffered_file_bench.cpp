// Reading a 1 MiB file one byte at a time through BufferedFile (Seek, then
// Read of 1 byte, as the message base reads a message text), against a plain
// loop over the same bytes in memory. Prints the ratio of the two at the end.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/buffered_file.h"
#include "support/file_system_posix.h"
#include "testing/temp_dir.h"

namespace {

// 1048576 bytes; signed 32 bits, like the positions counted up to it in the loops.
constexpr std::int32_t kFileSize = 1 << 20;
constexpr std::uint16_t kWindow = 4000;  // the message base's window

std::string gFilePath;
std::vector<std::uint8_t> gBytes;
// Both figures stay 0 until their benchmark has run to its end, which main uses to tell whether
// there is a ratio to print.
double gBufferedNsPerByte = 0;
double gMemoryNsPerByte = 0;

// The product is formed in floating point, so many passes cannot overflow it. Ten passes are
// 10485760 bytes; if they took 20971520 ns, the result is 2 ns per byte.
double NanosecondsPerByte(std::chrono::steady_clock::duration elapsed, std::int64_t passes) {
  return std::chrono::duration<double, std::nano>(elapsed).count() / (double(passes) * kFileSize);
}

void BM_BufferedFileSeekReadByte(benchmark::State& state) {
  morvak::support::PosixFileSystem files;
  auto file = morvak::support::BufferedFile::Init(files, kWindow);
  // The null test must come first, since Open is called through the pointer. Either failure
  // returns before the loop and leaves gBufferedNsPerByte at 0.
  if (!file || !file->Open(gFilePath, morvak::support::kOpenReadWrite)) {
    state.SkipWithError("cannot open the file");
    return;
  }
  std::chrono::steady_clock::duration elapsed{};
  for (auto _ : state) {
    // The clock is read only twice per pass, so its own cost is spread over a million bytes and
    // does not blur the figure for one.
    const auto start = std::chrono::steady_clock::now();
    std::uint32_t sum = 0;
    for (std::int32_t pos = 0; pos < kFileSize; ++pos) {
      std::uint8_t byte = 0;
      std::uint16_t got = 0;
      // A Seek before every single byte is the point of the measurement: the figure covers both
      // calls, even though the positions simply follow each other.
      file->Seek(pos);
      file->Read(&byte, 1, got);
      sum += byte;
    }
    // Handing over the sum keeps the compiler from dropping the loop. It cannot wrap: 1048576
    // bytes of 255 add up to 267386880, well within 32 bits.
    benchmark::DoNotOptimize(sum);
    elapsed += std::chrono::steady_clock::now() - start;
  }
  file->Close();
  gBufferedNsPerByte = NanosecondsPerByte(elapsed, state.iterations());
  state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_MemoryByteLoop(benchmark::State& state) {
  std::chrono::steady_clock::duration elapsed{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::uint32_t sum = 0;
    for (std::int32_t pos = 0; pos < kFileSize; ++pos) {
      std::uint8_t byte = gBytes[static_cast<std::size_t>(pos)];
      benchmark::DoNotOptimize(byte);  // one byte at a time, as above: no vectorised sum
      sum += byte;
    }
    benchmark::DoNotOptimize(sum);
    elapsed += std::chrono::steady_clock::now() - start;
  }
  gMemoryNsPerByte = NanosecondsPerByte(elapsed, state.iterations());
  state.SetBytesProcessed(state.iterations() * kFileSize);
}

BENCHMARK(BM_BufferedFileSeekReadByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryByteLoop)->Unit(benchmark::kMillisecond);

// Writes the file, then reads it back into gBytes, so that both benchmarks go over the same bytes.
bool MakeFile(const morvak::test::TempDir& dir) {
  if (!dir.Made()) return false;
  gFilePath = dir.Join("1.msg");
  if (!morvak::test::WriteRandomFile(gFilePath, kFileSize, 12345)) return false;
  const std::string bytes = morvak::test::ReadFile(gFilePath);
  gBytes.assign(bytes.begin(), bytes.end());
  // The memory loop indexes gBytes up to kFileSize without a check of its own, so a shorter copy
  // must stop the program here.
  return gBytes.size() == kFileSize;
}

}  // namespace

int main(int argc, char** argv) {
  const morvak::test::TempDir dir("morvak-bench");
  if (!MakeFile(dir)) {
    std::fprintf(stderr, "cannot make the 1 MiB test file\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A benchmark that was filtered out or skipped leaves a 0, and the test also keeps that 0 from
  // becoming the divisor.
  if (gBufferedNsPerByte > 0 && gMemoryNsPerByte > 0) {
    std::printf("BufferedFile Seek+Read: %.2f ns/byte, memory loop: %.2f ns/byte, ratio %.1f\n",
                gBufferedNsPerByte, gMemoryNsPerByte, gBufferedNsPerByte / gMemoryNsPerByte);
  }
  return 0;
}

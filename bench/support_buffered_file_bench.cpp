// Reading a 1 MiB file one byte at a time through BufferedFile (Seek, then
// Read of 1 byte, as the message base reads a message text), against a plain
// loop over the same bytes in memory. Prints the ratio of the two at the end.
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/buffered_file.h"
#include "support/file_system_posix.h"

namespace {

constexpr std::int32_t kFileSize = 1 << 20;
constexpr std::uint16_t kWindow = 4000;  // the message base's window

std::string gFilePath;
std::vector<std::uint8_t> gBytes;
double gBufferedNsPerByte = 0;
double gMemoryNsPerByte = 0;

double NanosecondsPerByte(std::chrono::steady_clock::duration elapsed, std::int64_t passes) {
  return std::chrono::duration<double, std::nano>(elapsed).count() / (double(passes) * kFileSize);
}

void BM_BufferedFileSeekReadByte(benchmark::State& state) {
  morvak::support::PosixFileSystem files;
  auto file = morvak::support::BufferedFile::Init(files, kWindow);
  if (!file || !file->Open(gFilePath, morvak::support::kOpenReadWrite)) {
    state.SkipWithError("cannot open the file");
    return;
  }
  std::chrono::steady_clock::duration elapsed{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::uint32_t sum = 0;
    for (std::int32_t pos = 0; pos < kFileSize; ++pos) {
      std::uint8_t byte = 0;
      std::uint16_t got = 0;
      file->Seek(pos);
      file->Read(&byte, 1, got);
      sum += byte;
    }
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

bool MakeFile() {
  std::string dir = (std::filesystem::temp_directory_path() / "morvak-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return false;
  gFilePath = dir + "/1.msg";
  gBytes.resize(kFileSize);
  std::uint32_t state = 12345;
  for (auto& b : gBytes) {
    state = state * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(state >> 24);
  }
  std::ofstream out(gFilePath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(gBytes.data()), kFileSize);
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (!MakeFile()) {
    std::fprintf(stderr, "cannot make the 1 MiB test file\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gBufferedNsPerByte > 0 && gMemoryNsPerByte > 0) {
    std::printf("BufferedFile Seek+Read: %.2f ns/byte, memory loop: %.2f ns/byte, ratio %.1f\n",
                gBufferedNsPerByte, gMemoryNsPerByte, gBufferedNsPerByte / gMemoryNsPerByte);
  }
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(gFilePath).parent_path(), ignored);
  return 0;
}

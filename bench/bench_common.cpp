#include "bench_common.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>

namespace morvak::bench {

ScratchDir::ScratchDir(std::string_view prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDir::~ScratchDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool WriteRandomFile(const std::string& path, std::uint64_t size, std::uint32_t seed) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  std::vector<std::uint8_t> block(1 << 20);
  std::uint32_t state = seed;
  bool ok = true;
  for (std::uint64_t written = 0; ok && written < size; written += block.size()) {
    for (auto& b : block) {
      state = state * 1664525u + 1013904223u;
      b = static_cast<std::uint8_t>(state >> 24);
    }
    const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - written));
    ok = ::write(fd, block.data(), part) == static_cast<ssize_t>(part);
  }
  return ::close(fd) == 0 && ok;
}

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

std::string MessageBytes(const msgbase::MsgHeader& header, std::string_view text) {
  const auto head = msgbase::EncodeHeader(header);
  std::string bytes(head.begin(), head.end());
  bytes.append(text);
  return bytes;
}

void RunAndPrintRatio(int& argc, char** argv, const char* label, const double& numerator,
                      const double& denominator) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (numerator > 0 && denominator > 0) std::printf("%s: %.2f\n", label, numerator / denominator);
}

}  // namespace morvak::bench

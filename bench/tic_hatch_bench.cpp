// Hatching a 1 GiB file that is in the page cache: the throughput of
// WriteTic against a bare read() loop of 64 KiB blocks over the same file,
// and the peak resident memory of a process that does nothing but hatch it.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench_common.h"

#include "support/clock.h"
#include "support/file_system_posix.h"
#include "testing/temp_dir.h"
#include "tic/hatch_form.h"
#include "tic/tic_writer.h"

namespace {

using morvak::bench::BareRead;

constexpr std::uint64_t kFileSize = 1ull << 30;
constexpr std::size_t kBareBlock = 64 * 1024;
// First argument of the child process that BM_HatchPeakResidentMemory starts; main looks for it
// before anything else.
constexpr const char* kHatchOnce = "--hatch-once";

std::string gWorkDir;

// Both paths are put together at each call because gWorkDir is filled only in main, long after the
// globals are initialised.
std::string BigFile() { return gWorkDir + "/big.bin"; }
std::string Outbound() { return gWorkDir + "/out"; }

// The paths are parameters rather than taken from BigFile and Outbound, since gWorkDir is never
// set in the child process, which gets them on its command line.
morvak::tic::HatchForm Form(const std::string& file, const std::string& outbound) {
  morvak::tic::HatchForm form;
  form.FileName = file;
  form.Description = "Benchmark";
  form.RecipientAddress = "2:240/100";
  form.FileArea = "BENCH";
  form.SenderAddress = "2:240/5";
  form.TicPassword = "PW";
  form.OutboundDir = outbound;
  return form;
}

// Succeeds only when WriteTic reports kTicWritten and has not called its message callback; a text
// shown on the way counts as a failure too.
bool Hatch(const std::string& file, const std::string& outbound) {
  morvak::support::SystemClock clock;
  morvak::support::PosixFileSystem files;
  bool shown = false;
  auto result = morvak::tic::WriteTic(Form(file, outbound), {}, clock, files,
                                      [&](std::string_view) { shown = true; });
  return result == morvak::tic::kTicWritten && !shown;
}

// Gives every hatch an empty outbound folder, so none meets what an earlier one left there.
void ClearOutbound() {
  std::filesystem::remove_all(Outbound());
  std::filesystem::create_directory(Outbound());
}

void BM_WriteTicAgainstBareRead(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double bareSeconds = 0;
  double hatchSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Kept out of the framework's time; the counters are not touched by it either, as t0 is taken
    // afterwards.
    ClearOutbound();
    state.ResumeTiming();
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(BareRead(BigFile(), kBareBlock));
    auto t1 = Clock::now();
    if (!Hatch(BigFile(), Outbound())) {
      state.SkipWithError("WriteTic failed");
      // Leaves before t2, so the times of a failed pass do not enter the sums.
      break;
    }
    auto t2 = Clock::now();
    bareSeconds += std::chrono::duration<double>(t1 - t0).count();
    hatchSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  double bytes = static_cast<double>(state.iterations()) * static_cast<double>(kFileSize);
  state.counters["bare_read_GBps"] = bytes / bareSeconds / 1e9;
  state.counters["write_tic_GBps"] = bytes / hatchSeconds / 1e9;
  // Share of the bare read's throughput that hatching reaches: 1 s of reading against 4 s of
  // hatching gives 0.25.
  state.counters["ratio"] = bareSeconds / hatchSeconds;
}

// The peak resident set of a fresh process (this program, started again)
// that hatches the file once, from its own high-water mark.
void BM_HatchPeakResidentMemory(benchmark::State& state) {
  long peakKiB = -1;
  for (auto _ : state) {
    ClearOutbound();
    std::error_code error;
    // The link is resolved here, in this process. Left to the shell that popen starts, /proc/self
    // would mean another process and the path would lead to the wrong program.
    std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    // The single quotes keep a path with spaces together as one argument, so the child finds
    // exactly the four that main asks for.
    std::string command = "'" + self + "' " + std::string(kHatchOnce) + " '" + BigFile() + "' '" +
                          Outbound() + "'";
    FILE* child = ::popen(command.c_str(), "r");
    // The child prints just its peak in KiB. If no number arrives, peakKiB keeps its -1.
    if (child == nullptr || std::fscanf(child, "%ld", &peakKiB) != 1) {
      state.SkipWithError("the hatching process reported nothing");
    }
    // The child prints its number even when hatching failed, so its exit status has to be checked
    // as well.
    if (child != nullptr && ::pclose(child) != 0) {
      state.SkipWithError("the hatching process failed");
    }
  }
  state.counters["peak_rss_KiB"] = static_cast<double>(peakKiB);
}

BENCHMARK(BM_WriteTicAgainstBareRead)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HatchPeakResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// VmHWM of this process: its resident high-water mark, which starts afresh
// with the program image.
long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      // For "VmHWM:     5120 kB" the first 6 characters are skipped, strtol passes over the blanks
      // and stops at " kB", giving 5120.
      return std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  // Used when the status file has no such line. Linux counts ru_maxrss in KiB too, but can carry
  // it over from before the program was started, hence second choice.
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  // Must stay ahead of everything else: the child may neither run the benchmarks, which would
  // start further children, nor write the big file, which would add to the memory it reports.
  if (argc == 4 && std::strcmp(argv[1], kHatchOnce) == 0) {
    // Hatching comes first, so that the peak read next includes it.
    bool hatched = Hatch(argv[2], argv[3]);
    std::printf("%ld\n", PeakResidentKiB());
    return hatched ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  const morvak::test::TempDir dir("morvak-hatch");
  if (!dir.Made()) {
    std::perror("mkdtemp");
    return 1;
  }
  gWorkDir = dir.Path().string();
  int status = 0;
  if (morvak::test::WriteRandomFile(BigFile(), kFileSize, 777)) {
    BareRead(BigFile(), kBareBlock);  // into the page cache
    benchmark::RunSpecifiedBenchmarks();
  } else {
    std::perror("writing the 1 GiB file");
    status = 1;
  }
  benchmark::Shutdown();
  return status;
}

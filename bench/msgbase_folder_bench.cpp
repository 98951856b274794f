// OpenFolder (the scan of "*.msg" into the number map) on a folder of 31999
// messages and 1000 other files, against a bare readdir loop over the same
// folder. Prints the ratio of the two at the end.
#include <dirent.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_common.h"

#include "msgbase/msg_base.h"
#include "support/clock.h"
#include "support/file_system_posix.h"
#include "testing/temp_dir.h"

namespace {

constexpr int kMessages = 31999;
constexpr int kOtherFiles = 1000;

std::string gFolder;
double gOpenFolderSeconds = 0;
double gReaddirSeconds = 0;

bool MakeFolder(const morvak::test::TempDir& dir) {
  if (!dir.Made()) return false;
  // The closing slash lets file names be appended directly here and in the benchmarks' set-up.
  gFolder = dir.Path().string() + "/";
  for (int n = 1; n <= kMessages; ++n) {
    // Numbers divisible by 3 get the upper-case suffix: "1.msg", "2.msg", "3.MSG". That makes
    // 10666 of the 31999 names upper-case, so the count checked in BM_OpenFolder is reached only
    // by a scan that takes both spellings.
    std::ofstream(gFolder + std::to_string(n) + (n % 3 == 0 ? ".MSG" : ".msg")) << "x";
  }
  for (int i = 0; i < kOtherFiles; ++i) {
    std::ofstream(gFolder + "file" + std::to_string(i) + ".tic") << "x";
  }
  return std::filesystem::exists(gFolder + "1.msg");
}

// One MsgBase serves every iteration, and its set-up stays outside the measured span. Each pass
// after the first therefore opens the folder again on an object that has already scanned it.
void BM_OpenFolder(benchmark::State& state) {
  morvak::support::SystemClock clock;
  morvak::support::PosixFileSystem files;
  auto base = morvak::msgbase::MsgBase::Init(clock, files);
  base->SetFolder(gFolder);
  std::chrono::steady_clock::duration elapsed{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(base->OpenFolder());
    elapsed += std::chrono::steady_clock::now() - start;
  }
  // Looked at once after the loop, so the check costs no measured time; it judges the state the
  // last scan left.
  if (base->CountMessages() != kMessages) state.SkipWithError("scan missed messages");
  // Mean seconds of one pass. The two benchmarks may run different numbers of iterations, so only
  // the means can be divided by each other. A benchmark the command line leaves out keeps its 0,
  // and then no ratio is printed.
  gOpenFolderSeconds = std::chrono::duration<double>(elapsed).count() / double(state.iterations());
}

void BM_ReaddirLoop(benchmark::State& state) {
  std::chrono::steady_clock::duration elapsed{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::int64_t entries = 0;
    // Opening and closing the directory belong to the measured span, as does the visit to the .tic
    // files and to the "." and ".." entries.
    if (DIR* dir = opendir(gFolder.c_str())) {
      while (const dirent* entry = readdir(dir)) {
        benchmark::DoNotOptimize(entry->d_name[0]);
        ++entries;
      }
      closedir(dir);
    }
    benchmark::DoNotOptimize(entries);
    elapsed += std::chrono::steady_clock::now() - start;
  }
  gReaddirSeconds = std::chrono::duration<double>(elapsed).count() / double(state.iterations());
}

BENCHMARK(BM_OpenFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaddirLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const morvak::test::TempDir dir("morvak-folder-bench");
  if (!MakeFolder(dir)) {
    std::fprintf(stderr, "cannot make the message folder\n");
    return 1;
  }
  morvak::bench::RunAndPrintRatio(argc, argv, "OpenFolder / readdir loop", gOpenFolderSeconds, gReaddirSeconds);
  return 0;
}

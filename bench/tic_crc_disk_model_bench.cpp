// The CRC pass against cat-like reading of the same file, on models of slow
// devices and on the page cache: the time of the pass divided by the time
// of one sequential read, as min and median of several runs.
//
// The models come from slowfs, a FUSE file system that makes every read
// cost what it would on a rotational disk (one head, a cost per seek) or on
// a network share (a latency per request). The executable is named by the
// environment variable MORVAK_SLOWFS; without it only the page cache is
// measured. MORVAK_DISK_MODEL_MIB sets the file's size (default 256),
// MORVAK_DISK_MODEL_RUNS the runs per model (default 5).
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_common.h"
#include "support/file_system_posix.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"
#include "tic/file_crc.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kCatBlock = 128 * 1024;  // what cat reads at a time

struct Model {
  const char* Name;
  const char* Mode;     // SLOW_MODE; null: the page cache, no model
  const char* SeekMs;   // SEEK_MS in hdd mode
};

const Model kModels[] = {
    {"page cache", nullptr, nullptr},
    {"hdd 4 ms", "hdd", "4"},
    {"hdd 8 ms", "hdd", "8"},
    {"hdd 12 ms", "hdd", "12"},
    {"net", "net", nullptr},
};

unsigned EnvNumber(const char* name, unsigned fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr) return fallback;
  const long number = std::strtol(value, nullptr, 10);
  return number > 0 ? static_cast<unsigned>(number) : fallback;
}

bool Run(const std::vector<std::string>& words, pid_t* child = nullptr) {
  std::vector<char*> argv;
  for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  if (child != nullptr) {
    *child = pid;
    return true;
  }
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The model mounted at `mount` over `back` for the life of the object.
class MountedModel {
 public:
  MountedModel(const std::string& slowfs, const Model& model, const std::string& back, const std::string& mount,
               const std::string& probe)
      : mount_(mount) {
    ::setenv("SLOW_MODE", model.Mode, 1);
    if (model.SeekMs != nullptr) ::setenv("SEEK_MS", model.SeekMs, 1);
    if (!Run({slowfs, back, mount, "-f"}, &pid_)) return;
    for (int i = 0; i < 500 && !mounted_; ++i) {
      struct stat info {};
      mounted_ = ::stat(probe.c_str(), &info) == 0;
      if (!mounted_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~MountedModel() {
    if (pid_ <= 0) return;
    if (!Run({"fusermount3", "-u", mount_})) ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  MountedModel(const MountedModel&) = delete;
  MountedModel& operator=(const MountedModel&) = delete;

  bool Mounted() const { return mounted_; }

 private:
  std::string mount_;
  pid_t pid_ = -1;
  bool mounted_ = false;
};

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The ratio of each run: the CRC pass's time over cat's, in turn on the same file.
std::vector<double> Ratios(const std::string& path, unsigned runs, std::uint64_t size) {
  morvak::support::PosixFileSystem files;
  std::vector<double> ratios;
  for (unsigned run = 0; run < runs; ++run) {
    auto start = Clock::now();
    if (morvak::bench::BareRead(path, kCatBlock) != size) return {};
    const double cat = Seconds(start);
    start = Clock::now();
    const auto result = morvak::tic::ComputeFileCrc(files, path.c_str());
    const double crc = Seconds(start);
    if (result.Status != morvak::tic::FileCrcStatus::Ok || result.Length != size) return {};
    ratios.push_back(crc / cat);
  }
  return ratios;
}

void PrintRow(const char* name, std::vector<double> ratios) {
  if (ratios.empty()) {
    std::printf("%-12s  %6s  %6s\n", name, "failed", "");
    return;
  }
  std::sort(ratios.begin(), ratios.end());
  const std::size_t n = ratios.size();
  const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  std::printf("%-12s  %6.2f  %6.2f\n", name, ratios.front(), median);
  std::fflush(stdout);
}

}  // namespace

int main() {
  const std::uint64_t size = std::uint64_t{EnvNumber("MORVAK_DISK_MODEL_MIB", 256)} << 20;
  const unsigned runs = EnvNumber("MORVAK_DISK_MODEL_RUNS", 5);
  const char* slowfs = std::getenv("MORVAK_SLOWFS");
  const morvak::test::TempDir dir("morvak-disk-model");
  if (!dir.Made()) return 1;
  const std::string back = dir.Join("back");
  const std::string mount = dir.Join("mnt");
  std::filesystem::create_directories(back);
  std::filesystem::create_directories(mount);
  const std::string file = back + "/big.bin";
  if (!morvak::test::WriteRandomFile(file, size, 4711)) {
    std::perror("writing the file");
    return 1;
  }
  std::printf("CRC pass / cat, %llu MiB, %u runs\n", static_cast<unsigned long long>(size >> 20), runs);
  std::printf("%-12s  %6s  %6s\n", "model", "min", "median");
  for (const Model& model : kModels) {
    if (model.Mode == nullptr) {
      morvak::bench::BareRead(file, kCatBlock);  // into the page cache
      PrintRow(model.Name, Ratios(file, runs, size));
      continue;
    }
    if (slowfs == nullptr) {
      std::printf("%-12s  skipped: MORVAK_SLOWFS names no slowfs\n", model.Name);
      continue;
    }
    const MountedModel mounted(slowfs, model, back, mount, mount + "/big.bin");
    if (!mounted.Mounted()) {
      std::printf("%-12s  skipped: slowfs did not mount\n", model.Name);
      continue;
    }
    PrintRow(model.Name, Ratios(mount + "/big.bin", runs, size));
  }
  return 0;
}

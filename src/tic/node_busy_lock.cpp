#include "tic/node_busy_lock.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>

#include "support/file_services.h"
#include "support/raw_file.h"
#include "tic/outbound_names.h"

namespace morvak::tic {

namespace {

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  return lower;
}

// A busy file is stale when it names a process id that does not run. One
// without a readable id may belong to a program that writes none: it is
// honoured.
bool IsStale(support::FileSystem& files, const std::string& path) {
  support::RawFile file(files);
  if (file.OpenRead(path) != support::kIoOk) {
    return false;
  }
  char text[64];
  std::size_t got = 0;
  if (file.ReadAt(0, text, sizeof text, got) != support::kIoOk || got == 0) {
    return false;
  }
  std::string_view content(text, got);
  std::size_t at = content.find_first_not_of(" \t\r\n");
  long long pid = 0;
  std::size_t digits = 0;
  for (; at != std::string_view::npos && at < content.size() && content[at] >= '0' &&
         content[at] <= '9' && digits < 12;
       ++at, ++digits) {
    pid = pid * 10 + (content[at] - '0');
  }
  if (digits == 0 || pid <= 0 || pid > 0x7FFFFFFF) {
    return false;
  }
  return !support::ProcessIsRunning(pid);
}

bool WriteOwnId(support::RawFile& file) {
  return file.WriteAt(0, std::to_string(support::CurrentProcessId()) + "\n") == support::kIoOk;
}

// Removing a busy file that another program removed first is no failure.
bool Erased(support::FileSystem& files, const std::string& path) {
  std::uint16_t code = support::EraseFile(files, path);
  return code == support::kIoOk || code == support::kIoFileNotFound;
}

enum class Attempt { Taken, Busy, Failed };

// One try: clears a stale busy file, or creates ours and checks that no other
// program made one in another letter case at the same moment. When busy,
// `holder` is the path of the busy file in the way.
Attempt TryOnce(support::FileSystem& files, const std::string& dir, const std::string& ourName,
                const std::string& ourPath, std::string& holder) {
  for (const std::string& name : FindNamesIgnoringCase(files, dir, ourName)) {
    std::string path = JoinPath(dir, name);
    if (!IsStale(files, path) || !Erased(files, path)) {
      holder = path;
      return Attempt::Busy;
    }
  }
  support::RawFile file(files);
  std::uint16_t created = file.CreateExclusive(ourPath);
  if (created == support::kIoFileExists) {
    holder = ourPath;
    return Attempt::Busy;
  }
  if (created != support::kIoOk) {
    return Attempt::Failed;
  }
  bool written = WriteOwnId(file);
  if (file.Close() != support::kIoOk || !written) {
    support::EraseFile(files, ourPath);
    return Attempt::Failed;
  }
  auto holders = FindNamesIgnoringCase(files, dir, ourName);
  auto other = std::find_if(holders.begin(), holders.end(),
                            [&](const std::string& name) { return name != ourName; });
  if (other != holders.end()) {
    support::EraseFile(files, ourPath);
    holder = JoinPath(dir, *other);
    return Attempt::Busy;
  }
  return Attempt::Taken;
}

}  // namespace

std::optional<NodeBusyLock> NodeBusyLock::Acquire(support::FileSystem& files, const std::string& outboundDir,
                                                  std::string_view flowBase, const BusyWait& wait,
                                                  std::string* busyPath) {
  const std::string ourName = LowerAscii(flowBase) + ".bsy";
  const std::string ourPath = JoinPath(outboundDir, ourName);
  const auto pause = std::max(wait.Pause, std::chrono::milliseconds(1));
  const long long pauses = std::max<long long>(wait.Timeout / pause, 0);
  std::string holder;
  for (long long paused = 0;; ++paused) {
    switch (TryOnce(files, outboundDir, ourName, ourPath, holder)) {
      case Attempt::Taken:
        return NodeBusyLock(files, ourPath);
      case Attempt::Failed:
        return std::nullopt;
      case Attempt::Busy:
        break;
    }
    if (paused >= pauses) {
      if (busyPath != nullptr) {
        *busyPath = holder;
      }
      return std::nullopt;
    }
    if (wait.Waiting) {
      wait.Waiting(holder, (pauses - paused) * pause);
    }
    if (wait.Sleep) {
      wait.Sleep(pause);
    } else {
      std::this_thread::sleep_for(pause);
    }
  }
}

NodeBusyLock::NodeBusyLock(NodeBusyLock&& other) noexcept
    : files_(other.files_), path_(std::exchange(other.path_, {})) {}

NodeBusyLock& NodeBusyLock::operator=(NodeBusyLock&& other) noexcept {
  if (this != &other) {
    Release();
    files_ = other.files_;
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

NodeBusyLock::~NodeBusyLock() { Release(); }

void NodeBusyLock::Release() {
  if (!path_.empty()) {
    support::EraseFile(*files_, path_);
    path_.clear();
  }
}

}  // namespace morvak::tic

#include "tic/node_busy_lock.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "support/file_services.h"
#include "support/directory_services.h"
#include "support/process_services.h"
#include "support/raw_file.h"
#include "tic/outbound_names.h"
#include "tic/outbound_temporaries.h"

namespace morvak::tic {

// Taking over a stale busy file. The process id in a busy file proves it
// stale when no such process runs; but between reading that and replacing
// the file, another run may have taken it over already and made its own,
// live one under the same name. Removing "the stale file" by its name, or
// renaming our lock over it, could then remove that run's lock, and both
// runs would hold the node. So the stale file is never removed by name:
//
// 1. The busy file is opened (never through a link) and kept open while
//    its id is read; its identity (device and inode) then names that very
//    file, and no other file can get it while it is open.
// 2. Our own lock, complete with our id, is made under a temporary name and
//    exchanged with the busy file's name in one step (RENAME_EXCHANGE): the
//    name never goes missing, so no third run can make a lock there.
// 3. What the exchange brought to the temporary name is compared with the
//    proven stale file. The same: only that file was replaced; it is
//    removed and the node is ours. Another: a lock someone made meanwhile
//    was displaced, and the second exchange puts it back at once; we do not
//    hold the node. Its owner went on believing it held the lock, and
//    rightly: meanwhile the name held our live lock, which every other run
//    honours, and we never act on the node. Should that owner release its
//    lock in that moment, it removes ours by name; the second exchange then
//    finds the name gone, and the released file at the temporary name is
//    removed as its owner wanted.
//
// Where the file system cannot exchange two names (NFS, for one), a stale
// busy file is honoured like a live one: on such a shared outbound its id
// may name a process of another machine anyway.
//
// A busy file that did not exist is made the same way, complete under a
// temporary name, then given the busy file's name by a rename that never
// replaces: no run ever reads a busy file of ours half written.

namespace {

// Immediate new tries when the busy files changed under a try.
constexpr int kMaxChangedTries = 16;

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  return lower;
}

// Opened for reading only, and never through a link.
support::OpenOptions BusyFileOptions() {
  support::OpenOptions options;
  options.FollowLastLink = false;
  return options;
}

// The process id a busy file names; 0 when it holds none that can be read.
long long ProcessIdIn(const support::RawFile& file) {
  char text[64];
  std::size_t got = 0;
  if (file.ReadAt(0, text, sizeof text, got) != support::kIoOk || got == 0) {
    return 0;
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
  return digits == 0 || pid <= 0 || pid > 0x7FFFFFFF ? 0 : pid;
}

// A busy file is stale when it names a process id that does not run. One
// without a readable id may belong to a program that writes none: it is
// honoured.
bool IsStale(const support::RawFile& file) {
  const long long pid = ProcessIdIn(file);
  return pid != 0 && !support::ProcessIsRunning(pid);
}

// Our busy file, complete with our process id, under a temporary name in
// `dir` ("<dir>/.morvak-bsy-XXXXXX"), locked while the caller keeps it;
// nothing when it cannot be made.
std::optional<LockedTemporary> MakeOwnLock(support::FileSystem& files, const std::string& dir) {
  std::optional<LockedTemporary> temporary = LockedTemporary::Create(files, dir, kBusyTemporaryPrefix);
  if (!temporary) {
    return std::nullopt;
  }
  support::RawFile& file = temporary->File();
  const bool written = file.WriteAll(std::to_string(support::CurrentProcessId()) + "\n") == support::kIoOk;
  if (file.Close() != support::kIoOk || !written) {
    support::EraseFile(files, temporary->Path());
    return std::nullopt;
  }
  return temporary;
}

enum class Attempt { Taken, Busy, Changed, Failed };

// The outcome of one try; when Taken, the path of our busy file, otherwise
// that of the busy file in the way, if any.
struct TryResult {
  Attempt What = Attempt::Failed;
  std::string Path;
};

// Gives our lock at `temporary` the free name `path`.
TryResult TakeFreeName(support::FileSystem& files, const std::string& temporary, const std::string& path) {
  const std::uint16_t code = files.Rename(temporary, path);
  if (code == support::kIoOk) {
    return {Attempt::Taken, path};
  }
  support::EraseFile(files, temporary);
  return {code == support::kIoFileExists ? Attempt::Changed : Attempt::Failed, {}};
}

// Replaces the busy file at `path`, proven stale while open in `stale`, with
// our lock at `temporary` (see the top of this file).
TryResult TakeOver(support::FileSystem& files, const std::string& temporary, const std::string& path,
                   const support::RawFile& stale) {
  const std::uint16_t exchanged = files.Exchange(temporary, path);
  if (exchanged != support::kIoOk) {
    support::EraseFile(files, temporary);
    return {exchanged == support::kIoFileNotFound ? Attempt::Changed : Attempt::Busy, path};
  }
  support::RawFile displaced(files);
  const std::uint16_t opened = displaced.Open(temporary, BusyFileOptions());
  // Gone from the temporary name: another run removed it as a temporary
  // left behind, which only the old stale file can pass for, never a lock
  // made a moment ago (outbound_temporaries.h).
  if (opened == support::kIoFileNotFound) {
    return {Attempt::Taken, path};
  }
  const bool same = opened == support::kIoOk && displaced.Identity() == stale.Identity();
  displaced.Close();
  if (same) {
    support::EraseFile(files, temporary);
    return {Attempt::Taken, path};
  }
  const std::uint16_t back = files.Exchange(temporary, path);
  support::EraseFile(files, temporary);
  return {back == support::kIoOk ? Attempt::Busy : Attempt::Changed, path};
}

// One try: takes the node's busy file name when it is free, or over from a
// stale busy file, and then checks that no other program made one in
// another letter case at the same moment.
TryResult TryOnce(support::FileSystem& files, const std::string& dir, const std::string& ourName) {
  const std::vector<std::string> existing = FindNamesIgnoringCase(files, dir, ourName);
  support::RawFile stale(files);
  std::string target = JoinPath(dir, ourName);
  // Every busy file of the node must be stale; the first is taken over,
  // and any other in another letter case at a later try.
  for (auto name = existing.rbegin(); name != existing.rend(); ++name) {
    target = JoinPath(dir, *name);
    const std::uint16_t opened = stale.Open(target, BusyFileOptions());
    if (opened == support::kIoFileNotFound) {
      return {Attempt::Changed, {}};
    }
    if (opened != support::kIoOk || !IsStale(stale)) {
      return {Attempt::Busy, target};
    }
  }
  const std::optional<LockedTemporary> own = MakeOwnLock(files, dir);
  if (!own) {
    return {Attempt::Failed, {}};
  }
  const std::string& temporary = own->Path();
  TryResult result = stale.IsOpen() ? TakeOver(files, temporary, target, stale)
                                    : TakeFreeName(files, temporary, target);
  if (result.What != Attempt::Taken) {
    return result;
  }
  // A stale busy file in another letter case: ours moves to our own name in
  // one step, so that one of the two names is always there.
  const std::string ourPath = JoinPath(dir, ourName);
  if (result.Path != ourPath && files.Rename(result.Path, ourPath) == support::kIoOk) {
    result.Path = ourPath;
  }
  const std::vector<std::string> holders = FindNamesIgnoringCase(files, dir, ourName);
  const auto other = std::find_if(holders.begin(), holders.end(),
                                  [&](const std::string& name) { return JoinPath(dir, name) != result.Path; });
  if (other != holders.end()) {
    support::EraseFile(files, result.Path);
    return {Attempt::Busy, JoinPath(dir, *other)};
  }
  return result;
}

}  // namespace

std::optional<NodeBusyLock> NodeBusyLock::Acquire(support::FileSystem& files, const std::string& outboundDir,
                                                  std::string_view flowBase, const BusyWait& wait,
                                                  std::string* busyPath) {
  const std::string ourName = LowerAscii(flowBase) + ".bsy";
  const auto pause = std::max(wait.Pause, std::chrono::milliseconds(1));
  const long long pauses = std::max<long long>(wait.Timeout / pause, 0);
  std::string holder;
  const auto ranOut = [&] {
    if (busyPath != nullptr) {
      *busyPath = holder;
    }
    return std::nullopt;
  };
  int changed = 0;
  for (long long paused = 0;;) {
    // Each try is a short step that writes: it ends before a signal that
    // ends the run takes effect, and so does all the lock is held for.
    support::EndSignalHold hold;
    TryResult tried = TryOnce(files, outboundDir, ourName);
    switch (tried.What) {
      case Attempt::Taken:
        return NodeBusyLock(files, std::move(tried.Path), std::move(hold));
      case Attempt::Failed:
        return std::nullopt;
      case Attempt::Changed:
        if (++changed < kMaxChangedTries) {
          continue;
        }
        break;
      case Attempt::Busy:
        holder = std::move(tried.Path);
        break;
    }
    hold.Release();
    changed = 0;
    // A signal that ends the run, held by the caller all through the wait,
    // ends the wait as if it had run out; it takes effect once the caller
    // has tidied up.
    if (paused >= pauses || support::EndSignalPending()) {
      return ranOut();
    }
    if (wait.Waiting) {
      wait.Waiting(holder, (pauses - paused) * pause);
    }
    if (wait.Sleep) {
      wait.Sleep(pause);
    } else {
      support::SleepUnlessEnding(pause);
    }
    ++paused;
    if (support::EndSignalPending()) {
      return ranOut();
    }
  }
}

NodeBusyLock::NodeBusyLock(NodeBusyLock&& other) noexcept
    : files_(other.files_), path_(std::exchange(other.path_, {})), hold_(std::move(other.hold_)) {}

NodeBusyLock& NodeBusyLock::operator=(NodeBusyLock&& other) noexcept {
  if (this != &other) {
    Release();
    files_ = other.files_;
    path_ = std::exchange(other.path_, {});
    hold_ = std::move(other.hold_);
  }
  return *this;
}

NodeBusyLock::~NodeBusyLock() { Release(); }

void NodeBusyLock::Release() {
  if (!path_.empty()) {
    support::EraseFile(*files_, path_);
    path_.clear();
  }
  hold_.Release();
}

}  // namespace morvak::tic

#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/end_signals.h"
#include "support/file_system.h"

namespace morvak::tic {

// How long to wait for another program's busy file to go away.
struct BusyWait {
  std::chrono::milliseconds Timeout{10000};
  std::chrono::milliseconds Pause{100};
  // Sleeps for the given time; tests pass their own. Empty: a pause that a
  // held signal that ends the run cuts short (support::SleepUnlessEnding).
  std::function<void(std::chrono::milliseconds)> Sleep;
  // Told before each pause: the busy file in the way and how long the wait
  // may still last, so that the operator sees what the program waits for.
  std::function<void(const std::string& busyPath, std::chrono::milliseconds left)> Waiting;
};

// The busy file of one node in a BinkleyTerm-style outbound: while it exists
// no other program changes that node's flow files. Holding an object of this
// type means the file "<digits>.bsy" (or a stale one's name in another
// letter case, taken over) exists in the outbound with our process id in
// it; destroying the object removes it. While it is held, the signals that
// end the run wait (support::EndSignalHold), so that no run ends holding it.
// Move-only.
// Pre: the file system it was acquired on outlives it; it is held only for
// short steps that write files, on the thread that acquired it.
class NodeBusyLock {
 public:
  // Creates the busy file for the node whose flow files are named
  // `flowBase` (its eight hexadecimal digits) in `outboundDir`. Waits while
  // another program's busy file exists, in any letter case; takes over one
  // whose process no longer runs, replacing only that very file (see
  // node_busy_lock.cpp). Empty when the wait ran out or the file could not
  // be created; `busyPath`, when given, then holds the path of the busy
  // file that was in the way, or nothing for a file not created. Between
  // the tries, while it waits, a signal that ends the run takes effect at
  // once; but where the caller holds those signals (support::EndSignalHold)
  // all through, as it must when it has to tidy up before the run ends, one
  // that comes ends the wait as if it had run out, and waits for the hold's
  // end.
  static std::optional<NodeBusyLock> Acquire(support::FileSystem& files, const std::string& outboundDir,
                                             std::string_view flowBase, const BusyWait& wait,
                                             std::string* busyPath = nullptr);

  NodeBusyLock(NodeBusyLock&& other) noexcept;
  NodeBusyLock& operator=(NodeBusyLock&& other) noexcept;
  NodeBusyLock(const NodeBusyLock&) = delete;
  NodeBusyLock& operator=(const NodeBusyLock&) = delete;
  ~NodeBusyLock();

  const std::string& Path() const { return path_; }

 private:
  NodeBusyLock(support::FileSystem& files, std::string path, support::EndSignalHold hold)
      : files_(&files), path_(std::move(path)), hold_(std::move(hold)) {}
  void Release();

  support::FileSystem* files_;
  std::string path_;  // empty once released or moved from
  support::EndSignalHold hold_;
};

}  // namespace morvak::tic

#pragma once

// What a test plans for the calls of a file system: faults that make calls
// fail or come out short, and actions right before the Nth call, as another
// program that changes files between two calls or a signal from outside at
// exactly that step. The file system in memory and the one that passes its
// calls on to real files both follow a CallPlan, so that a test acts before
// the Nth call the same way on either.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/io_codes.h"

namespace morvak::test {

// The calls of a FileSystem, as faults, actions and call counts name them.
enum class FileOperation : std::uint8_t {
  Open,
  ReadAt,
  WriteAt,
  Append,
  Size,
  Truncate,
  Close,
  Stat,
  LinkStatus,
  CanEnter,
  ListDirectory,
  MakeDirectory,
  Remove,
  Rename,
  Exchange,
  CreateUnique,
  CurrentDirectory,
  ReadLink,
  LockExclusive,
};
inline constexpr std::size_t kFileOperationCount = 19;

// The member's name: "Open", "ReadAt", ...
std::string_view OperationName(FileOperation operation);

// A fault on demand: from the FirstCall-th call it matches on, CallCount
// calls in a row fail with Code, or, with MaxBytes, read or write no more
// than that many bytes (a short transfer, no failure). Built as
// FileFault::Fail(FileOperation::WriteAt, kIoDiskFull).FromCall(3).On("/out/x").
struct FileFault {
  static constexpr std::uint64_t kEveryCall = UINT64_MAX;

  FileOperation Operation = FileOperation::Open;
  std::uint16_t Code = support::kIoGeneralFailure;
  std::uint64_t FirstCall = 1;  // counted among the calls it matches, from its injection on
  std::uint64_t CallCount = 1;  // kEveryCall: every call from the first on
  // Only calls on this path: the path given to the call (the first one of a
  // rename, the prefix of CreateUnique), for a call on an open file the path
  // it was opened by. Empty: every call of the operation.
  std::string Path;
  std::optional<std::size_t> MaxBytes;  // ReadAt, WriteAt and Append only

  static FileFault Fail(FileOperation operation, std::uint16_t code) {
    FileFault fault;
    fault.Operation = operation;
    fault.Code = code;
    return fault;
  }
  static FileFault Short(FileOperation operation, std::size_t maxBytes) {
    FileFault fault;
    fault.Operation = operation;
    fault.Code = support::kIoOk;
    fault.MaxBytes = maxBytes;
    return fault;
  }
  FileFault& FromCall(std::uint64_t nth) {
    FirstCall = nth;
    return *this;
  }
  FileFault& For(std::uint64_t calls) {
    CallCount = calls;
    return *this;
  }
  FileFault& Always() { return For(kEveryCall); }
  FileFault& On(std::string_view path) {
    Path = std::string(path);
    return *this;
  }
};

// The plan a file system follows: it counts every call and asks Decide
// before doing it. The actions run on the thread of the call they come
// before, by the file system, after Decide and before the call's own work;
// they may call that file system.
class CallPlan {
 public:
  using Action = std::function<void()>;
  // Told the call it comes before and the path that call works on (as a
  // fault's Path names it).
  using CallAction = std::function<void(FileOperation operation, std::string_view path)>;
  // How fault paths are written before they are compared, called with the
  // guard held; nothing: as given.
  using PathForm = std::function<std::string(std::string_view path)>;

  // `guard`: the mutex of a thread-safe file system that follows the plan.
  // The public members take it; the file system holds it around WantsPath
  // and Decide. Without one the plan is as thread-safe as its file system.
  explicit CallPlan(std::mutex* guard = nullptr, PathForm pathForm = {})
      : guard_(guard), pathForm_(std::move(pathForm)) {}

  void Inject(FileFault fault);
  // Runs `action` right before the `nth` call of `operation` from now on.
  void BeforeCall(FileOperation operation, std::uint64_t nth, Action action);
  // Runs `action` right before the `nth` call of any operation from now on
  // (1: the next).
  void BeforeAnyCall(std::uint64_t nth, CallAction action);
  // Drops every fault and every action not yet run, so that one file
  // system can serve many runs in turn; the call counts go on.
  void ClearFaults();
  // The calls of `operation` so far.
  std::uint64_t Calls(FileOperation operation) const;

 protected:
  // What the faults decide for one call.
  struct Verdict {
    std::uint16_t Code = support::kIoOk;
    std::optional<std::size_t> MaxBytes;
  };

  // Whether Decide wants the call's path: a fault names one or an action
  // that is told it waits. Otherwise the caller may pass an empty one.
  bool WantsPath() const;
  // Counts a call of `operation` on `path` and decides its faults; the
  // actions due before it are appended to `due`, for the caller to run.
  Verdict Decide(FileOperation operation, std::string_view path, std::vector<Action>& due);

 private:
  struct ActiveFault {
    FileFault Fault;
    std::uint64_t Seen = 0;
  };
  struct Planned {
    std::optional<FileOperation> Operation;  // nothing: any
    std::uint64_t AtCall;                    // among the calls it counts
    CallAction Run;
  };

  std::unique_lock<std::mutex> Guard() const {
    return guard_ != nullptr ? std::unique_lock(*guard_) : std::unique_lock<std::mutex>();
  }

  std::mutex* guard_;
  PathForm pathForm_;
  std::vector<ActiveFault> faults_;
  std::vector<Planned> actions_;
  bool byPath_ = false;  // a fault names a path or an action is told it
  std::array<std::uint64_t, kFileOperationCount> calls_{};
  std::uint64_t allCalls_ = 0;
};

}  // namespace morvak::test

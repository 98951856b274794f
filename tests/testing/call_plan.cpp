#include "testing/call_plan.h"

#include <algorithm>
#include <utility>

// Runs on every call of the fuzz targets' file system: spared the coverage
// hooks, as the file system in memory is.
#if defined(__clang__) && __clang_major__ >= 13
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#endif

namespace morvak::test {

std::string_view OperationName(FileOperation operation) {
  static constexpr std::string_view kNames[kFileOperationCount] = {
      "Open",          "ReadAt", "WriteAt", "Append",       "Size",    "Truncate",
      "Close",         "Stat",   "LinkStatus", "CanEnter",  "ListDirectory", "MakeDirectory",
      "Remove",        "Rename", "Exchange", "CreateUnique", "CurrentDirectory", "ReadLink",
      "LockExclusive",
  };
  return kNames[static_cast<std::size_t>(operation)];
}

void CallPlan::Inject(FileFault fault) {
  const auto lock = Guard();
  if (!fault.Path.empty() && pathForm_) fault.Path = pathForm_(fault.Path);
  byPath_ = byPath_ || !fault.Path.empty();
  faults_.push_back({std::move(fault), 0});
}

void CallPlan::BeforeCall(FileOperation operation, std::uint64_t nth, Action action) {
  const auto lock = Guard();
  actions_.push_back({operation, calls_[static_cast<std::size_t>(operation)] + nth,
                      [run = std::move(action)](FileOperation, std::string_view) { run(); }});
}

void CallPlan::BeforeAnyCall(std::uint64_t nth, CallAction action) {
  const auto lock = Guard();
  byPath_ = true;
  actions_.push_back({std::nullopt, allCalls_ + nth, std::move(action)});
}

void CallPlan::ClearFaults() {
  const auto lock = Guard();
  faults_.clear();
  actions_.clear();
  byPath_ = false;
}

std::uint64_t CallPlan::Calls(FileOperation operation) const {
  const auto lock = Guard();
  return calls_[static_cast<std::size_t>(operation)];
}

bool CallPlan::WantsPath() const {
  return byPath_;
}

CallPlan::Verdict CallPlan::Decide(FileOperation operation, std::string_view path, std::vector<Action>& due) {
  Verdict verdict;
  const std::uint64_t call = ++calls_[static_cast<std::size_t>(operation)];
  const std::uint64_t anyCall = ++allCalls_;
  for (auto planned = actions_.begin(); planned != actions_.end();) {
    const bool isDue = planned->Operation ? *planned->Operation == operation && planned->AtCall == call
                                          : planned->AtCall == anyCall;
    if (isDue) {
      due.push_back([run = std::move(planned->Run), operation, where = std::string(path)] { run(operation, where); });
      planned = actions_.erase(planned);
    } else {
      ++planned;
    }
  }
  for (ActiveFault& active : faults_) {
    const FileFault& fault = active.Fault;
    if (fault.Operation != operation || (!fault.Path.empty() && fault.Path != path)) continue;
    const std::uint64_t seen = ++active.Seen;
    const bool fires = seen >= fault.FirstCall &&
                       (fault.CallCount == FileFault::kEveryCall || seen - fault.FirstCall < fault.CallCount);
    if (!fires) continue;
    if (fault.MaxBytes) {
      verdict.MaxBytes = std::min(verdict.MaxBytes.value_or(*fault.MaxBytes), *fault.MaxBytes);
    } else if (verdict.Code == support::kIoOk) {
      verdict.Code = fault.Code;
    }
  }
  return verdict;
}

}  // namespace morvak::test

#if defined(__clang__) && __clang_major__ >= 13
#pragma clang attribute pop
#endif

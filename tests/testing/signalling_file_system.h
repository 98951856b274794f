#pragma once

// A file system that passes every call on to another one and, once armed,
// raises a signal right before its Nth call: a signal that comes from
// outside at exactly that step of a run. Before raising it tells which call
// that is.

#include <signal.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "support/file_services.h"
#include "support/file_system.h"

namespace morvak::test {

class SignallingFileSystem final : public support::FileSystem {
 public:
  // Told the call the signal comes before: its name and the path it works on.
  using Notice = std::function<void(std::string_view call, std::string_view path)>;

  explicit SignallingFileSystem(support::FileSystem& inner) : inner_(inner) {}

  // Raises `signal` right before the `nth` call from now on (1: the next).
  void Arm(int signal, std::uint64_t nth, Notice notice) {
    signal_ = signal;
    // With 0 nothing is armed and nothing is counted. A number beyond the length of the run raises
    // no signal but counts the calls: armed with 1000, a run of 37 calls leaves Counted at 37. A
    // test can then repeat the run for each step from 1 to 37.
    due_ = nth;
    // Arming again starts a new count, while the paths of handles already open stay known.
    counted_ = 0;
    notice_ = std::move(notice);
  }
  // The calls counted since Arm.
  std::uint64_t Counted() const { return counted_; }

  std::uint16_t Open(std::string_view path, const support::OpenOptions& options,
                     support::OpenedFile& opened) override {
    Before("Open", path);
    const std::uint16_t code = inner_.Open(path, options, opened);
    if (code == support::kIoOk) paths_[opened.Handle] = std::string(path);
    return code;
  }
  std::uint16_t ReadAt(support::FileHandle file, std::uint64_t offset, void* buffer, std::size_t count,
                       std::size_t& got) override {
    Before("ReadAt", PathOf(file));
    return inner_.ReadAt(file, offset, buffer, count, got);
  }
  std::uint16_t WriteAt(support::FileHandle file, std::uint64_t offset, const void* bytes, std::size_t count,
                        std::size_t& written) override {
    Before("WriteAt", PathOf(file));
    return inner_.WriteAt(file, offset, bytes, count, written);
  }
  std::uint16_t Append(support::FileHandle file, const void* bytes, std::size_t count, std::size_t& written,
                       std::uint64_t& at) override {
    Before("Append", PathOf(file));
    return inner_.Append(file, bytes, count, written, at);
  }
  std::uint16_t Size(support::FileHandle file, std::uint64_t& size) override {
    Before("Size", PathOf(file));
    return inner_.Size(file, size);
  }
  std::uint16_t Truncate(support::FileHandle file, std::uint64_t length) override {
    Before("Truncate", PathOf(file));
    return inner_.Truncate(file, length);
  }
  std::uint16_t Close(support::FileHandle file) override {
    Before("Close", PathOf(file));
    paths_.erase(file);
    return inner_.Close(file);
  }
  void AdviseSequentialRead(support::FileHandle file) override { inner_.AdviseSequentialRead(file); }
  std::uint16_t LockExclusive(support::FileHandle file) override {
    Before("LockExclusive", PathOf(file));
    return inner_.LockExclusive(file);
  }
  bool IsResidentAt(support::FileHandle file, std::uint64_t offset) override {
    return inner_.IsResidentAt(file, offset);
  }
  std::uint16_t Stat(std::string_view path, support::EntryStatus& status) override {
    Before("Stat", path);
    return inner_.Stat(path, status);
  }
  std::uint16_t LinkStatus(std::string_view path, support::EntryStatus& status) override {
    Before("LinkStatus", path);
    return inner_.LinkStatus(path, status);
  }
  bool CanEnter(std::string_view path) override {
    Before("CanEnter", path);
    return inner_.CanEnter(path);
  }
  std::uint16_t ListDirectory(std::string_view path, const EntryVisitor& visit) override {
    Before("ListDirectory", path);
    return inner_.ListDirectory(path, visit);
  }
  std::uint16_t MakeDirectory(std::string_view path) override {
    Before("MakeDirectory", path);
    return inner_.MakeDirectory(path);
  }
  std::uint16_t Remove(std::string_view path) override {
    Before("Remove", path);
    return inner_.Remove(path);
  }
  std::uint16_t Rename(std::string_view from, std::string_view to) override {
    Before("Rename", from);
    return inner_.Rename(from, to);
  }
  std::uint16_t Exchange(std::string_view first, std::string_view second) override {
    Before("Exchange", first);
    return inner_.Exchange(first, second);
  }
  std::uint16_t CreateUnique(std::string_view prefix, std::uint16_t mode, std::string& path,
                             support::OpenedFile& opened) override {
    Before("CreateUnique", prefix);
    const std::uint16_t code = inner_.CreateUnique(prefix, mode, path, opened);
    if (code == support::kIoOk) paths_[opened.Handle] = path;
    return code;
  }
  std::uint16_t CurrentDirectory(std::string& path) override {
    Before("CurrentDirectory", {});
    return inner_.CurrentDirectory(path);
  }
  std::uint16_t ReadLink(std::string_view path, std::string& target) override {
    Before("ReadLink", path);
    return inner_.ReadLink(path, target);
  }

 private:
  std::string PathOf(support::FileHandle file) const {
    const auto found = paths_.find(file);
    // A handle not opened through this object gives an empty path and is still passed on.
    return found == paths_.end() ? std::string() : found->second;
  }
  void Before(std::string_view call, std::string_view path) {
    // The order of the tests matters: unarmed calls return before the increment, so Counted stays
    // at `nth` once the signal was raised. Armed with 3, the first two calls pass and the third
    // goes on to the steps below.
    if (due_ == 0 || ++counted_ != due_) return;
    // Disarmed first, so that file calls made by the notice or by a signal handler through this
    // object are not counted and raise no second signal.
    due_ = 0;
    // The notice must come before the signal, whose default action may end the process.
    if (notice_) notice_(call, path);
    ::raise(signal_);
  }

  support::FileSystem& inner_;
  int signal_ = 0;
  std::uint64_t due_ = 0;  // 0: not armed
  std::uint64_t counted_ = 0;
  Notice notice_;
  std::map<support::FileHandle, std::string> paths_;
};

}  // namespace morvak::test

#pragma once

// A file system that passes every call on to another one, such as the real
// one, and follows its CallPlan before each: a fault fails the call or cuts
// its transfer short, an action runs right before the Nth call (a signal
// that comes from outside at exactly that step of a run). Fault paths are
// compared with the path as the call gives it, and for a call on an open
// file with the path it was opened by. Not thread-safe.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "support/file_system.h"
#include "testing/call_plan.h"

namespace morvak::test {

class PlannedFileSystem final : public support::FileSystem, public CallPlan {
 public:
  explicit PlannedFileSystem(support::FileSystem& inner) : inner_(inner) {}

  std::uint16_t Open(std::string_view path, const support::OpenOptions& options,
                     support::OpenedFile& opened) override;
  std::uint16_t ReadAt(support::FileHandle file, std::uint64_t offset, void* buffer, std::size_t count,
                       std::size_t& got) override;
  std::uint16_t WriteAt(support::FileHandle file, std::uint64_t offset, const void* bytes, std::size_t count,
                        std::size_t& written) override;
  std::uint16_t Append(support::FileHandle file, const void* bytes, std::size_t count, std::size_t& written,
                       std::uint64_t& at) override;
  std::uint16_t Size(support::FileHandle file, std::uint64_t& size) override;
  std::uint16_t Truncate(support::FileHandle file, std::uint64_t length) override;
  std::uint16_t Close(support::FileHandle file) override;
  void AdviseSequentialRead(support::FileHandle file) override;
  std::uint16_t LockExclusive(support::FileHandle file) override;
  bool IsResidentAt(support::FileHandle file, std::uint64_t offset) override;
  std::uint16_t Stat(std::string_view path, support::EntryStatus& status) override;
  std::uint16_t LinkStatus(std::string_view path, support::EntryStatus& status) override;
  bool CanEnter(std::string_view path) override;
  std::uint16_t ListDirectory(std::string_view path, const EntryVisitor& visit) override;
  std::uint16_t MakeDirectory(std::string_view path) override;
  std::uint16_t Remove(std::string_view path) override;
  std::uint16_t Rename(std::string_view from, std::string_view to) override;
  std::uint16_t Exchange(std::string_view first, std::string_view second) override;
  std::uint16_t CreateUnique(std::string_view prefix, std::uint16_t mode, std::string& path,
                             support::OpenedFile& opened) override;
  std::uint16_t CurrentDirectory(std::string& path) override;
  std::uint16_t ReadLink(std::string_view path, std::string& target) override;

 private:
  // Decides the call by the plan and runs the actions due before it.
  Verdict Follow(FileOperation operation, std::string_view path);
  Verdict Follow(FileOperation operation, support::FileHandle file);

  support::FileSystem& inner_;
  std::map<support::FileHandle, std::string> paths_;  // of the open files
};

}  // namespace morvak::test

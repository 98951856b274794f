#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_services.h"
#include "support/file_system.h"
#include "testing/call_plan.h"

namespace morvak::test {

// A file system in memory, for tests, benchmarks and fuzz targets: a tree
// of directories, regular files, symbolic links and special entries (as a
// FIFO or a device), with the results the POSIX file system gives for the
// same calls, and faults on demand. Removing or renaming a file leaves its
// open handles working on its bytes, as POSIX does; each file keeps its
// identity under any name. Starts with an empty root directory, which is
// the current directory. Thread-safe. Follows its CallPlan, with the paths
// of the faults made absolute against the current directory.
//
// The set-up and inspection members below bypass the plan and are not
// counted as calls.
class MemoryFileSystem final : public support::FileSystem, public CallPlan {
 public:
  MemoryFileSystem();
  ~MemoryFileSystem() override;
  MemoryFileSystem(const MemoryFileSystem&) = delete;
  MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

  // Set-up. Each makes the missing directories above `path` and replaces an
  // entry of that name.
  void AddFile(std::string_view path, std::string_view bytes);
  void AddDirectory(std::string_view path);
  void AddLink(std::string_view path, std::string_view target);
  // An entry that is neither a file nor a directory; it reads as empty.
  void AddSpecial(std::string_view path);
  // Removes the entry, a directory with everything in it; nothing when missing.
  void RemoveEntry(std::string_view path);
  void SetCurrentDirectory(std::string_view path);

  // Inspection.
  // The bytes of the regular file `path` (links followed); nothing for any
  // other kind of entry or none.
  std::optional<std::string> Bytes(std::string_view path) const;
  // The same bytes without a copy: `look` gets a view of them (nothing where
  // Bytes gives nothing), and its result is returned. `look` must not call
  // this file system.
  template <typename Look>
  decltype(auto) LookAtBytes(std::string_view path, Look&& look) const {
    std::lock_guard lock(mutex_);
    return look(BytesLocked(path));
  }
  support::EntryKind KindOf(std::string_view path) const;
  // The regular files directly in `dir` (links followed): name and bytes.
  std::map<std::string, std::string> FilesIn(std::string_view dir) const;
  // Every entry directly in `dir`, in byte order.
  std::vector<std::string> NamesIn(std::string_view dir) const;
  // The creation mode a file was made with.
  std::optional<std::uint16_t> CreationModeOf(std::string_view path) const;
  std::size_t OpenHandles() const;

  // Faults beyond the plan's.
  // Files may grow by `bytes` in all from now on; a write beyond that room
  // comes out short, and one that gets nothing in fails with kIoDiskFull, as
  // on a full disk. Cutting or removing a file gives its room back.
  void SetFreeSpace(std::uint64_t bytes);
  // No file may grow beyond `bytes`, as under a file-size limit: a write
  // that crosses it comes out short, one at or past it fails with
  // kIoDiskFull.
  void SetFileSizeLimit(std::uint64_t bytes);
  // Every change at or below `path` fails with `code`, as on a read-only
  // mount (kIoWriteProtected) or where permission is denied
  // (kIoAccessDenied): opening a file for writing, creating, cutting,
  // removing and renaming entries, making directories.
  void MakeReadOnly(std::string_view path, std::uint16_t code = support::kIoWriteProtected);

  std::uint16_t Open(std::string_view path, const support::OpenOptions& options, support::OpenedFile& opened) override;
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
  // Files take the time of their making as their time of change.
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
  struct Node;
  struct Place;
  struct Handle;

  std::optional<std::string_view> BytesLocked(std::string_view path) const;
  std::uint16_t StatusOf(FileOperation operation, std::string_view path, bool followLast, support::EntryStatus& status);
  Verdict FollowPlan(std::unique_lock<std::mutex>& lock, FileOperation operation, std::string_view path,
                support::FileHandle file = support::kNoFile);
  std::string AbsoluteLocked(std::string_view path, bool* trailingSlash = nullptr) const;
  std::uint16_t FindLocked(std::string_view path, bool followLast, Place& place) const;
  Node* MakeParentsLocked(std::string_view absolute);
  std::optional<std::uint16_t> ProtectionLocked(std::string_view absolute) const;
  Handle* HandleLocked(support::FileHandle file);
  support::FileHandle AddHandleLocked(std::shared_ptr<std::string> bytes, support::FileAccess access, std::string_view path,
                             bool isDirectory, bool append = false);
  void GiveRoomLocked(std::uint64_t bytes);
  std::unique_ptr<Node> NewFileLocked(std::string_view bytes, std::uint16_t mode);
  // Writes at `offset` within the room there is: the body of WriteAt and Append.
  std::uint16_t WriteLocked(std::string& content, std::uint64_t offset, const void* bytes, std::size_t count,
                            const Verdict& verdict, std::size_t& written);

  mutable std::mutex mutex_;
  std::unique_ptr<Node> root_;
  std::string current_ = "/";
  std::vector<Handle> handles_;
  std::optional<std::uint64_t> freeSpace_;
  std::optional<std::uint64_t> fileSizeLimit_;
  std::vector<std::pair<std::string, std::uint16_t>> readOnly_;
  std::uint64_t uniqueCounter_ = 0;
  std::uint64_t lastFileNumber_ = 0;
};

}  // namespace morvak::test

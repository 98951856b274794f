#pragma once

#include "support/file_system.h"

namespace morvak::support {

// The file-service code of an errno value (ENOENT 2, ENOTDIR 3, EMFILE 4,
// EACCES 5, ...); every errno is mapped here and nowhere else. EEXIST is 5,
// as DOS reports a refused rename; only an exclusive create and a rename,
// which must tell a taken name from a refusal, report it as kIoFileExists.
std::uint16_t IoCodeFromErrno(int error);

// The file system of the operating system, through POSIX calls. A call that
// a signal interrupts is made again. Holds no state: the driver makes one
// for the run.
class PosixFileSystem final : public FileSystem {
 public:
  std::uint16_t Open(std::string_view path, const OpenOptions& options, OpenedFile& opened) override;
  std::uint16_t ReadAt(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count,
                       std::size_t& got) override;
  std::uint16_t WriteAt(FileHandle file, std::uint64_t offset, const void* bytes, std::size_t count,
                        std::size_t& written) override;
  std::uint16_t Append(FileHandle file, const void* bytes, std::size_t count, std::size_t& written,
                       std::uint64_t& at) override;
  std::uint16_t Size(FileHandle file, std::uint64_t& size) override;
  std::uint16_t Truncate(FileHandle file, std::uint64_t length) override;
  std::uint16_t Close(FileHandle file) override;
  void AdviseSequentialRead(FileHandle file) override;
  std::uint16_t LockExclusive(FileHandle file) override;
  bool IsResidentAt(FileHandle file, std::uint64_t offset) override;

  std::uint16_t Stat(std::string_view path, EntryStatus& status) override;
  std::uint16_t LinkStatus(std::string_view path, EntryStatus& status) override;
  bool CanEnter(std::string_view path) override;
  std::uint16_t ListDirectory(std::string_view path, const EntryVisitor& visit) override;
  std::uint16_t MakeDirectory(std::string_view path) override;
  std::uint16_t Remove(std::string_view path) override;
  std::uint16_t Rename(std::string_view from, std::string_view to) override;
  std::uint16_t Exchange(std::string_view first, std::string_view second) override;
  std::uint16_t CreateUnique(std::string_view prefix, std::uint16_t mode, std::string& path,
                             OpenedFile& opened) override;
  std::uint16_t CurrentDirectory(std::string& path) override;
  std::uint16_t ReadLink(std::string_view path, std::string& target) override;
};

}  // namespace morvak::support

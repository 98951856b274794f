#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "support/file_system.h"

namespace morvak::support {

// A regular file opened by its path on a file system, for the work a
// FileVar does not do: creating a file only where no entry of that name
// exists, reading and writing blocks of any size at 64-bit positions,
// cutting a file to a length, and reads shared between threads. Every result
// is a file-service code (kIoOk on success); no retry, and the module
// settings are neither used nor changed. Owns its handle: a RawFile that goes
// away closes its file. Move-only. Pre: the file system outlives it.
class RawFile {
 public:
  explicit RawFile(FileSystem& files) : files_(&files) {}
  ~RawFile();
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
  RawFile(RawFile&& other) noexcept;
  RawFile& operator=(RawFile&& other) noexcept;

  // Each open first closes a file still open in this object. Unless the
  // options say otherwise, only regular files open (kIoAccessDenied
  // otherwise) and a FIFO or device of that name never blocks the open.

  // Opens or creates `path` as `options` say.
  std::uint16_t Open(std::string_view path, const OpenOptions& options);
  // Opens the existing file for reading.
  std::uint16_t OpenRead(std::string_view path);
  // Opens the existing file for reading and writing; never empties it.
  std::uint16_t OpenReadWrite(std::string_view path);
  // Creates the file empty (mode 0666 before the umask, as Unix tools
  // create files) and opens it for reading and writing. Where any entry of
  // that name exists, even a dangling symbolic link, nothing is opened or
  // changed and the result is kIoFileExists, so that a taken name is told
  // apart from a refusal.
  std::uint16_t CreateExclusive(std::string_view path);
  // Creates a new file in the way of CreateExclusive under the name
  // `prefix` followed by six characters of the file system's choosing;
  // `path` is then its name.
  std::uint16_t CreateUnique(std::string_view prefix, std::string& path);

  bool IsOpen() const { return handle_ != kNoFile; }
  FileSystem& Files() const { return *files_; }
  // The identity of the open file, as the open found it.
  const FileIdentity& Identity() const { return identity_; }
  // When the open file was last changed, as the open found it: seconds
  // since 1970-01-01 UTC.
  std::int64_t ModifiedSeconds() const { return modifiedSeconds_; }

  // The file's length in bytes; nothing when it is not open or on failure.
  std::optional<std::uint64_t> Size() const;

  // Tells the system that the file will be read from start to end, so that
  // it reads further ahead. Only a hint: nothing is reported.
  void AdviseSequentialRead() const;

  // Whether the byte at `offset` is in memory, so that reading it waits for
  // no device; false when not open or where the system cannot tell.
  bool IsResidentAt(std::uint64_t offset) const;

  // Reads up to `count` bytes at `offset` into `buffer`; fewer only at the
  // end of the file. `got` is the number read, also on failure. Leaves the
  // position alone, so that several threads may read the file at once.
  // Pre: `buffer` holds `count` bytes.
  std::uint16_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got) const;

  // Writes all of `bytes` at the current position (0 after the open) and
  // moves past them. A write that stops short is kIoDiskFull; what was
  // written stays.
  std::uint16_t WriteAll(std::string_view bytes);
  // Writes `bytes` at `offset` with a single write; the position stays
  // where it was. A write that stops short is kIoDiskFull, with what was
  // written left in place: trying the rest would only fail again, or raise
  // SIGXFSZ at a file-size limit.
  std::uint16_t WriteAt(std::uint64_t offset, std::string_view bytes);

  // Writes `bytes` with a single write at the end of the file as it is at
  // that moment; they went to `at`, `written` of them. A write that stops
  // short is kIoDiskFull, with what was written left in place.
  // Pre: opened with OpenOptions::Append.
  std::uint16_t Append(std::string_view bytes, std::uint64_t& at, std::size_t& written);

  // Cuts the file to `length` bytes, or extends it with zero bytes.
  std::uint16_t TruncateTo(std::uint64_t length);

  // Takes the file's advisory exclusive lock without waiting, until the
  // file is closed (FileSystem::LockExclusive).
  std::uint16_t LockExclusive();

  // Closes the file; returns the result code (kIoFileNotOpen when it was not
  // open). The descriptor is released in every case.
  std::uint16_t Close();

 private:
  FileSystem* files_;
  FileHandle handle_ = kNoFile;
  std::uint64_t position_ = 0;
  FileIdentity identity_;
  std::int64_t modifiedSeconds_ = 0;
};

}  // namespace morvak::support

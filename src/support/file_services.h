#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/file_system.h"
#include "support/io_codes.h"

namespace morvak::support {

// DOS open-mode bytes: access in the low bits (0 read, 1 write, 2 both),
// sharing "deny none" in bit 6. POSIX has no deny modes; only access counts.
inline constexpr std::uint8_t kOpenReadOnly = 0x40;
inline constexpr std::uint8_t kOpenWriteOnly = 0x41;
inline constexpr std::uint8_t kOpenReadWrite = 0x42;

// Module settings: the number of tries a retrying primitive makes while the
// result is 5 (access denied), and the result of the last retrying primitive
// or AssignFile.
inline constexpr std::uint16_t kDefaultShareRetries = 150;
extern std::uint16_t ShareRetries;
extern std::uint16_t LastIoError;

// An untyped file on a file system: the name bound to it and, while open,
// its handle, record size and access. Owns the handle: a FileVar that goes
// away closes its file. Pre: the file system outlives it.
//
// A FileVar never opens or creates a file through a symbolic link as the
// last part of its name (the open fails with kIoPathNotFound): these
// services keep the message folder's files, and a link there may lead
// anywhere, to be read and overwritten.
class FileVar {
 public:
  explicit FileVar(FileSystem& files) : files_(&files) {}
  ~FileVar();
  FileVar(const FileVar&) = delete;
  FileVar& operator=(const FileVar&) = delete;
  FileVar(FileVar&& other) noexcept;
  FileVar& operator=(FileVar&& other) noexcept;

  FileSystem& Files() const { return *files_; }
  const std::string& Name() const { return name_; }
  bool IsOpen() const { return handle_ != kNoFile; }
  std::uint16_t RecordSize() const { return recordSize_; }
  // The identity of the file open now, as its open found it.
  const FileIdentity& Identity() const { return identity_; }

 private:
  friend bool AssignFile(FileVar& file, std::string_view name);
  friend struct FileVarAccess;
  FileSystem* files_;
  std::string name_;
  FileHandle handle_ = kNoFile;
  std::uint16_t recordSize_ = 1;
  std::uint8_t access_ = 0;
  std::int64_t position_ = 0;  // reads and writes go to this byte, not to the handle's offset
  std::int64_t knownSize_ = 0;  // the length as last seen by an open, a read or a write
  FileIdentity identity_;
};

// The retrying primitive: performs `operation` while it returns 5, at most
// ShareRetries times, without pause (with ShareRetries 0 not at all, and the
// result is 5). LastIoError := the final code; true when it is 0.
bool RetryShared(const std::function<std::uint16_t()>& operation);

// Binds `name` to `file` (closing a file still open in it); LastIoError := 0.
bool AssignFile(FileVar& file, std::string_view name);

// Opens the existing file bound to `file` with the open-mode byte `mode`,
// retrying while access is denied. Only regular files open.
bool ResetRetry(FileVar& file, std::uint16_t recordSize, std::uint8_t mode);

// The first try of ResetRetry alone: its result code, with LastIoError
// unchanged (kIoFileNotFound: no entry of that name). With ShareRetries 0
// nothing is tried and the result is 5, as ResetRetry's.
std::uint16_t ResetOnce(FileVar& file, std::uint16_t recordSize, std::uint8_t mode);

// Creates the bound file empty (or empties it) and opens it for reading and
// writing; returns the result code. No retry; LastIoError unchanged.
std::uint16_t RewriteFile(FileVar& file, std::uint16_t recordSize);

// Reads up to `count` records at the current position into `buffer`; fewer
// at the end of the file is no error. `got` is the number of whole records read.
// Pre: `buffer` holds count × record size bytes.
bool BlockReadRetry(FileVar& file, void* buffer, std::uint16_t count, std::uint16_t& got);

// Writes `count` records from `buffer` at the current position; writing
// fewer is code 101. A failed try leaves the position where the try began.
bool BlockWriteRetry(FileVar& file, const void* buffer, std::uint16_t count);

// Positions the open file at byte `pos` (record size 1). No retry;
// LastIoError unchanged. A position past the end is allowed.
bool SeekFile(FileVar& file, std::int32_t pos);

// Closes the file; returns the result code (103 when it was not open). The
// handle is released in every case.
std::uint16_t CloseFile(FileVar& file);

// The open file's length in bytes (up to 2^31 - 1), nothing on failure.
std::optional<std::int32_t> OpenFileSize(const FileVar& file);

// The open file's length as the file services last saw it (at the open, at
// a read that met the end, at a write past it), without asking the system:
// another program may have changed it since. Nothing when not open.
std::optional<std::int32_t> LastKnownFileSize(const FileVar& file);

// Whole-file operations: each opens, acts and closes, stops at the first
// failing step and returns its code (0 on success).
std::uint16_t ReadBlockAt(FileSystem& files, std::string_view name, void* buffer, std::uint16_t count,
                          std::int32_t pos);
std::uint16_t WriteBlockAt(FileSystem& files, std::string_view name, const void* buffer, std::uint16_t count,
                           std::int32_t pos);
std::uint16_t WriteBlock(FileSystem& files, std::string_view name, const void* buffer, std::uint16_t count);
// Appends zero bytes until the file (created when missing) is at least
// `newSize` bytes long, 8000 at a time.
std::uint16_t ExtendFile(FileSystem& files, std::string_view name, std::int32_t newSize);

}  // namespace morvak::support

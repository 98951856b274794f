#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_system.h"

namespace morvak::support {

// Result codes of the file services: 0 for success, otherwise an operating
// system code, a run-time I/O code or one of the services' own. The texts of
// these codes are in error_text.h.
inline constexpr std::uint16_t kIoOk = 0;
inline constexpr std::uint16_t kIoFileNotFound = 2;
inline constexpr std::uint16_t kIoPathNotFound = 3;
inline constexpr std::uint16_t kIoTooManyOpenFiles = 4;
inline constexpr std::uint16_t kIoAccessDenied = 5;
inline constexpr std::uint16_t kIoInvalidHandle = 6;
inline constexpr std::uint16_t kIoNoMemory = 8;
inline constexpr std::uint16_t kIoNoZeroBlock = 10;        // ExtendFile: no memory for the zero block
inline constexpr std::uint16_t kIoInvalidAccess = 12;      // an open-mode byte with bad access bits
inline constexpr std::uint16_t kIoInvalidDrive = 15;
inline constexpr std::uint16_t kIoLockViolation = 33;      // LockExclusive: another open file holds the lock
inline constexpr std::uint16_t kIoFileExists = 80;         // an exclusive create or a rename: the name is taken
inline constexpr std::uint16_t kIoDiskFull = 101;          // also a short write
inline constexpr std::uint16_t kIoFileNotOpen = 103;
inline constexpr std::uint16_t kIoNotOpenForInput = 104;
inline constexpr std::uint16_t kIoNotOpenForOutput = 105;
inline constexpr std::uint16_t kIoWriteProtected = 150;
inline constexpr std::uint16_t kIoSeekError = 156;
inline constexpr std::uint16_t kIoGeneralFailure = 162;
inline constexpr std::uint16_t kIoMissingFile = 8888;      // ReadBlockAt: no such file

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

// A regular file of that name exists (a name beginning with "." counts as
// hidden and is found too; directories are never files).
bool FileExists(FileSystem& files, std::string_view name);

// The same, but a symbolic link of that name is no file, whatever it leads to.
bool PlainFileExists(FileSystem& files, std::string_view name);

// The size of any kind of entry of that name: a regular file's length,
// 0 for a directory or device, -1 when there is none.
std::int32_t FileSizeOf(FileSystem& files, std::string_view name);

// `path` names a directory that can be entered. Never changes the current
// directory; an empty path is no directory.
bool DirExists(FileSystem& files, std::string_view path);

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

// Deletes the file; returns the result code.
std::uint16_t EraseFile(FileSystem& files, std::string_view name);
// Renames a file; like DOS, never replaces an existing `to` (code 5 then).
std::uint16_t RenameFile(FileSystem& files, std::string_view from, std::string_view to);

// A full path in `dir` (the current directory when empty) of a name that no
// file has at the moment of the call; empty on failure.
std::string UniqueFileName(FileSystem& files, std::string_view dir);

// `path` as an absolute path: unchanged when it begins with "/", otherwise
// after the current directory and a "/". Nothing is resolved or checked;
// nothing when the current directory has no name (it was removed).
std::optional<std::string> AbsolutePath(FileSystem& files, std::string_view path);

// Creates every missing level of `dir`; true when it is a directory afterwards.
bool MakePath(FileSystem& files, std::string_view dir);

// The name of the regular file in `dir` (the current directory when empty)
// whose name equals `name` when ASCII letter case is ignored; an exact match
// wins, otherwise the first in byte order. Here and in the two below, a
// symbolic link is never a regular file.
std::optional<std::string> FindFileIgnoreCase(FileSystem& files, std::string_view dir, std::string_view name);

// The names of the regular files in `dir`, in byte order; empty when the
// directory cannot be read.
std::vector<std::string> ListFileNames(FileSystem& files, std::string_view dir);

// Hands the name of every regular file in `dir` (the current directory when
// empty) to `visit`, in the directory's own order; false when the directory
// cannot be read. The name is valid during the call only.
bool ForEachFileName(FileSystem& files, std::string_view dir, const std::function<void(std::string_view)>& visit);

// The id of this process, as other programs see it in a busy file.
std::int64_t CurrentProcessId();

// A process with that id exists, whether or not we may signal it. An id
// below 1 names no single process and is never running.
bool ProcessIsRunning(std::int64_t pid);

}  // namespace morvak::support

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace morvak::support {

// A file open in a FileSystem, as that file system numbers it. Whoever opens
// a file owns the handle and closes it through the same file system.
using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

enum class FileAccess : std::uint8_t { Read, Write, ReadWrite };

enum class FileCreation : std::uint8_t {
  OpenExisting,      // kIoFileNotFound when no entry of that name exists
  CreateIfMissing,   // an existing file opens as it is
  CreateExclusive,   // kIoFileExists where any entry of that name exists, even a dangling link
  CreateOrTruncate,  // an existing file is emptied
};

// How Open opens a file. A new way of opening is a new member whose default
// keeps the ways that exist.
struct OpenOptions {
  FileAccess Access = FileAccess::Read;
  FileCreation Creation = FileCreation::OpenExisting;
  // Permission bits of a file that is created, before the umask.
  std::uint16_t CreationMode = 0666;
  // Only a regular file opens; any other entry (directory, FIFO, device) is
  // kIoAccessDenied whatever the access (an exclusive create still reports
  // kIoFileExists) and is not opened at all: the open never waits for the
  // other end of a FIFO, nor acts on a device.
  bool RegularOnly = true;
  // Whether a symbolic link as the last part of the path is followed. Not
  // followed, a link there never opens and nothing is created through it
  // (kIoPathNotFound, as POSIX reports ELOOP); links in the directories
  // above are always followed.
  bool FollowLastLink = true;
  // Writes go through Append only, each to the end of the file as it is at
  // that moment, so that other programs appending to it lose nothing.
  bool Append = false;
};

// A symbolic link is Link only where the call says it does not follow links.
enum class EntryKind : std::uint8_t { None, Regular, Directory, Link, Other };

// What an entry is.
struct EntryStatus {
  EntryKind Kind = EntryKind::None;
  std::uint64_t Size = 0;  // the length of a regular file; 0 for other kinds
};

// Which file an open handle reaches, whatever names it has: two handles of
// the same identity reach the same file. Meaningful while one of them is
// open, since a file system may give a removed file's identity to a new one.
struct FileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Number = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A file just opened: its handle, its length, identity and time of last
// change (seconds since 1970-01-01 UTC) at the open.
struct OpenedFile {
  FileHandle Handle = kNoFile;
  std::uint64_t Size = 0;
  FileIdentity Identity;
  std::int64_t ModifiedSeconds = 0;
};

// The one way the program reaches files and directories. The driver owns
// the real one (PosixFileSystem) and passes it down like the clock; tests,
// benchmarks and fuzz targets pass one in memory (morvak_testing). Every
// result is a file-service code (support/io_codes.h): kIoOk on success.
// Paths are as the caller gives them, relative ones against the current
// directory.
// Each call is one try: repeating a try that failed on shared access is the
// file services' work (RetryShared), so that it happens the same way on
// every file system.
//
// Reads of one open file may come from several threads at once.
class FileSystem {
 public:
  using EntryVisitor = std::function<void(std::string_view name, EntryKind kind)>;

  virtual ~FileSystem() = default;

  // Opens or creates `path` as `options` say.
  virtual std::uint16_t Open(std::string_view path, const OpenOptions& options, OpenedFile& opened) = 0;
  // Reads up to `count` bytes at `offset`; `got` 0 with kIoOk is the end of
  // the file. Fewer bytes than asked are no end: the caller asks again.
  // Pre: `buffer` holds `count` bytes.
  virtual std::uint16_t ReadAt(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count,
                               std::size_t& got) = 0;
  // Writes up to `count` bytes at `offset` in one try; `written` fewer than
  // `count` with kIoOk is a short write (a full disk, a size limit).
  // Pre: `file` was not opened for appending.
  virtual std::uint16_t WriteAt(FileHandle file, std::uint64_t offset, const void* bytes, std::size_t count,
                                std::size_t& written) = 0;
  // Writes up to `count` bytes in one try at the end of the file as it is
  // at that moment: no other program's append falls between them or is
  // overwritten. `at` is the offset where they went, `written` as for
  // WriteAt. Pre: `file` was opened with OpenOptions::Append.
  virtual std::uint16_t Append(FileHandle file, const void* bytes, std::size_t count, std::size_t& written,
                               std::uint64_t& at) = 0;
  // The open file's length now.
  virtual std::uint16_t Size(FileHandle file, std::uint64_t& size) = 0;
  // Cuts the open file to `length` bytes, or extends it with zero bytes.
  virtual std::uint16_t Truncate(FileHandle file, std::uint64_t length) = 0;
  // Releases the handle, also when the result is a failure.
  virtual std::uint16_t Close(FileHandle file) = 0;
  // Tells that the file will be read from start to end; only a hint.
  virtual void AdviseSequentialRead(FileHandle file) = 0;
  // Takes the advisory exclusive lock of the open file (flock) without
  // waiting: kIoLockViolation while another open of the file, in this or
  // another process, holds it. Held until the handle is closed, also when
  // its process ends in any way.
  virtual std::uint16_t LockExclusive(FileHandle file) = 0;

  // Whether the byte at `offset` of the open file can be read from memory
  // without waiting for the device; false also where the system cannot
  // tell. May start reading that part ahead, as any read would.
  virtual bool IsResidentAt(FileHandle file, std::uint64_t offset) = 0;

  // What `path` names, links followed; kIoFileNotFound (Kind None) when
  // nothing does.
  virtual std::uint16_t Stat(std::string_view path, EntryStatus& status) = 0;
  // The same, except that a symbolic link as the last part of the path is
  // reported as Link and not followed.
  virtual std::uint16_t LinkStatus(std::string_view path, EntryStatus& status) = 0;
  // `path` is a directory that may be entered (searched).
  virtual bool CanEnter(std::string_view path) = 0;
  // Hands every entry of the directory `path` except "." and ".." to
  // `visit`, in the directory's own order, with its kind; a symbolic link
  // is Link, whatever it leads to. The name is valid during the call only.
  virtual std::uint16_t ListDirectory(std::string_view path, const EntryVisitor& visit) = 0;
  // Makes one directory (permissions 0777 before the umask).
  virtual std::uint16_t MakeDirectory(std::string_view path) = 0;
  // Removes the file (not a directory) `path`.
  virtual std::uint16_t Remove(std::string_view path) = 0;
  // Renames `from` to `to` in one step, never replacing an existing `to`
  // (then kIoFileExists; any entry of that name counts, even a dangling
  // link). A link as `from` is renamed itself.
  virtual std::uint16_t Rename(std::string_view from, std::string_view to) = 0;
  // Swaps the entries `first` and `second` in one step: each name then
  // names what the other named, and there is no moment at which either is
  // missing. Both must exist. A file system that cannot do it says so with
  // a failure and changes nothing.
  virtual std::uint16_t Exchange(std::string_view first, std::string_view second) = 0;
  // Creates and opens for reading and writing a new empty file whose name is
  // `prefix` followed by six characters of the file system's choosing, with
  // the permission bits `mode` before the umask; `path` is then its full
  // name.
  virtual std::uint16_t CreateUnique(std::string_view prefix, std::uint16_t mode, std::string& path,
                                     OpenedFile& opened) = 0;
  // The absolute path of the current directory.
  virtual std::uint16_t CurrentDirectory(std::string& path) = 0;
  // The target of the symbolic link `path`, as it is written.
  virtual std::uint16_t ReadLink(std::string_view path, std::string& target) = 0;
};

}  // namespace morvak::support

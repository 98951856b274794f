#include "support/file_system_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "support/file_services.h"

namespace morvak::support {
namespace {

// A path as the system takes it: NUL-terminated. Paths that fit are copied
// to the stack, which spares an allocation for each call.
class SystemPath {
 public:
  explicit SystemPath(std::string_view path) {
    if (path.size() < sizeof small_) {
      std::memcpy(small_, path.data(), path.size());
      small_[path.size()] = '\0';
      text_ = small_;
    } else {
      large_.assign(path);
      text_ = large_.c_str();
    }
  }
  SystemPath(const SystemPath&) = delete;
  SystemPath& operator=(const SystemPath&) = delete;

  const char* CStr() const { return text_; }

 private:
  char small_[512];
  std::string large_;
  const char* text_;
};

// An offset the system can take, or nothing beyond the last off_t.
std::optional<off_t> SystemOffset(std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return std::nullopt;
  return static_cast<off_t>(offset);
}

std::uint16_t LastErrnoCode() { return IoCodeFromErrno(errno); }

int AccessFlags(FileAccess access) {
  switch (access) {
    case FileAccess::Read: return O_RDONLY;
    case FileAccess::Write: return O_WRONLY;
    case FileAccess::ReadWrite: return O_RDWR;
  }
  return O_RDONLY;
}

int CreationFlags(FileCreation creation) {
  switch (creation) {
    case FileCreation::OpenExisting: return 0;
    case FileCreation::CreateIfMissing: return O_CREAT;
    case FileCreation::CreateExclusive: return O_CREAT | O_EXCL;
    case FileCreation::CreateOrTruncate: return O_CREAT | O_TRUNC;
  }
  return 0;
}

EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::Regular;
  if (S_ISDIR(mode)) return EntryKind::Directory;
  return EntryKind::Other;
}

// The kind of a directory entry, a link as a link. The entry's type from
// the directory spares a stat except on file systems that report no types.
EntryKind KindOfEntry(int dirHandle, const dirent& entry) {
  switch (entry.d_type) {
    case DT_REG: return EntryKind::Regular;
    case DT_DIR: return EntryKind::Directory;
    case DT_LNK: return EntryKind::Link;
    case DT_UNKNOWN: {
      struct stat info {};
      if (fstatat(dirHandle, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Other;
      return S_ISLNK(info.st_mode) ? EntryKind::Link : KindOfMode(info.st_mode);
    }
    default: return EntryKind::Other;
  }
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

std::uint16_t IoCodeFromErrno(int error) {
  switch (error) {
    case 0: return kIoOk;
    case ENOENT: return kIoFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kIoPathNotFound;
    case EMFILE:
    case ENFILE: return kIoTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
    case EISDIR:
    case EEXIST: return kIoAccessDenied;
    case EBADF: return kIoInvalidHandle;
    case ENOMEM: return kIoNoMemory;
    case ENXIO:
    case ENODEV: return kIoInvalidDrive;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kIoDiskFull;
    case EROFS: return kIoWriteProtected;
    case ESPIPE:
    case EOVERFLOW: return kIoSeekError;
    default: return kIoGeneralFailure;  // EIO and whatever has no nearer DOS code
  }
}

// A regular-only open looks at the entry first and leaves any other kind
// unopened: opening a device can act on it (a tape rewinds at the close, a
// serial line is raised), and opening a FIFO releases a writer that waits
// for its reader. Without following a last link the look does not follow it
// either: the open then refuses the link itself. O_NONBLOCK keeps an entry
// swapped in after that look from blocking the open, and the status call of
// the open file then refuses it; that call also gives the size and the
// identity. An exclusive create opens no existing entry of any kind, so it
// needs no look.
std::uint16_t PosixFileSystem::Open(std::string_view path, const OpenOptions& options, OpenedFile& opened) {
  opened = {};
  const SystemPath name(path);
  if (options.RegularOnly && options.Creation != FileCreation::CreateExclusive) {
    struct stat entry {};
    const int looked = options.FollowLastLink ? stat(name.CStr(), &entry) : lstat(name.CStr(), &entry);
    if (looked == 0 && !S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode)) return kIoAccessDenied;
  }
  int flags = AccessFlags(options.Access) | CreationFlags(options.Creation) | O_CLOEXEC | O_NOCTTY;
  if (options.RegularOnly) flags |= O_NONBLOCK;
  if (!options.FollowLastLink) flags |= O_NOFOLLOW;
  if (options.Append) flags |= O_APPEND;
  int handle;
  do {
    handle = open(name.CStr(), flags, static_cast<mode_t>(options.CreationMode));
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) {
    const bool taken = options.Creation == FileCreation::CreateExclusive && errno == EEXIST;
    return taken ? kIoFileExists : LastErrnoCode();
  }
  struct stat info {};
  if (fstat(handle, &info) != 0 || (options.RegularOnly && !S_ISREG(info.st_mode))) {
    close(handle);
    return kIoAccessDenied;
  }
  opened.Handle = handle;
  opened.Size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  opened.Identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  opened.ModifiedSeconds = static_cast<std::int64_t>(info.st_mtime);
  return kIoOk;
}

std::uint16_t PosixFileSystem::ReadAt(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count,
                                      std::size_t& got) {
  got = 0;
  const std::optional<off_t> at = SystemOffset(offset);
  if (!at) return kIoSeekError;
  ssize_t n;
  do {
    n = pread(file, buffer, count, *at);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return LastErrnoCode();
  got = static_cast<std::size_t>(n);
  return kIoOk;
}

std::uint16_t PosixFileSystem::WriteAt(FileHandle file, std::uint64_t offset, const void* bytes, std::size_t count,
                                       std::size_t& written) {
  written = 0;
  const std::optional<off_t> at = SystemOffset(offset);
  if (!at) return kIoSeekError;
  ssize_t n;
  do {
    n = pwrite(file, bytes, count, *at);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return LastErrnoCode();
  written = static_cast<std::size_t>(n);
  return kIoOk;
}

// The descriptor's own offset is where this write ended: other programs'
// appends move only theirs.
std::uint16_t PosixFileSystem::Append(FileHandle file, const void* bytes, std::size_t count, std::size_t& written,
                                      std::uint64_t& at) {
  written = 0;
  at = 0;
  ssize_t n;
  do {
    n = write(file, bytes, count);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return LastErrnoCode();
  written = static_cast<std::size_t>(n);
  const off_t end = lseek(file, 0, SEEK_CUR);
  if (end < 0) return LastErrnoCode();
  at = static_cast<std::uint64_t>(end) - written;
  return kIoOk;
}

std::uint16_t PosixFileSystem::Size(FileHandle file, std::uint64_t& size) {
  size = 0;
  struct stat info {};
  if (fstat(file, &info) != 0) return LastErrnoCode();
  if (info.st_size < 0) return kIoSeekError;
  size = static_cast<std::uint64_t>(info.st_size);
  return kIoOk;
}

std::uint16_t PosixFileSystem::Truncate(FileHandle file, std::uint64_t length) {
  const std::optional<off_t> size = SystemOffset(length);
  if (!size) return kIoSeekError;
  int result;
  do {
    result = ftruncate(file, *size);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? kIoOk : LastErrnoCode();
}

// The descriptor is gone after close() on Linux even when it reports an error.
std::uint16_t PosixFileSystem::Close(FileHandle file) { return close(file) == 0 ? kIoOk : LastErrnoCode(); }

void PosixFileSystem::AdviseSequentialRead(FileHandle file) { posix_fadvise(file, 0, 0, POSIX_FADV_SEQUENTIAL); }

std::uint16_t PosixFileSystem::LockExclusive(FileHandle file) {
  int locked;
  do {
    locked = flock(file, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) return kIoOk;
  return errno == EWOULDBLOCK ? kIoLockViolation : LastErrnoCode();
}

// A one-byte read that the system refuses (EAGAIN) rather than wait for the
// device. File systems without the flag refuse it with another error.
bool PosixFileSystem::IsResidentAt(FileHandle file, std::uint64_t offset) {
  const std::optional<off_t> at = SystemOffset(offset);
  if (!at) return false;
  char byte = 0;
  iovec vector{&byte, 1};
  ssize_t n;
  do {
    n = preadv2(file, &vector, 1, *at, RWF_NOWAIT);
  } while (n < 0 && errno == EINTR);
  return n >= 0;
}

std::uint16_t PosixFileSystem::Stat(std::string_view path, EntryStatus& status) {
  status = {};
  const SystemPath name(path);
  struct stat info {};
  if (stat(name.CStr(), &info) != 0) return LastErrnoCode();
  status.Kind = KindOfMode(info.st_mode);
  if (status.Kind == EntryKind::Regular && info.st_size > 0) status.Size = static_cast<std::uint64_t>(info.st_size);
  return kIoOk;
}

std::uint16_t PosixFileSystem::LinkStatus(std::string_view path, EntryStatus& status) {
  status = {};
  const SystemPath name(path);
  struct stat info {};
  if (lstat(name.CStr(), &info) != 0) return LastErrnoCode();
  status.Kind = S_ISLNK(info.st_mode) ? EntryKind::Link : KindOfMode(info.st_mode);
  if (status.Kind == EntryKind::Regular && info.st_size > 0) status.Size = static_cast<std::uint64_t>(info.st_size);
  return kIoOk;
}

bool PosixFileSystem::CanEnter(std::string_view path) {
  const SystemPath name(path);
  struct stat info {};
  return stat(name.CStr(), &info) == 0 && S_ISDIR(info.st_mode) && access(name.CStr(), X_OK) == 0;
}

std::uint16_t PosixFileSystem::ListDirectory(std::string_view path, const EntryVisitor& visit) {
  const SystemPath name(path);
  const std::unique_ptr<DIR, DirCloser> handle(opendir(name.CStr()));
  if (!handle) return LastErrnoCode();
  const int dirHandle = dirfd(handle.get());
  while (const dirent* entry = readdir(handle.get())) {
    if (!IsDotOrDotDot(entry->d_name)) visit(entry->d_name, KindOfEntry(dirHandle, *entry));
  }
  return kIoOk;
}

std::uint16_t PosixFileSystem::MakeDirectory(std::string_view path) {
  const SystemPath name(path);
  return mkdir(name.CStr(), 0777) == 0 ? kIoOk : LastErrnoCode();
}

std::uint16_t PosixFileSystem::Remove(std::string_view path) {
  const SystemPath name(path);
  return unlink(name.CStr()) == 0 ? kIoOk : LastErrnoCode();
}

// EEXIST is a taken name here; IoCodeFromErrno reports it as a refusal.
std::uint16_t PosixFileSystem::Rename(std::string_view from, std::string_view to) {
  const SystemPath source(from);
  const SystemPath target(to);
  if (renameat2(AT_FDCWD, source.CStr(), AT_FDCWD, target.CStr(), RENAME_NOREPLACE) == 0) return kIoOk;
  if (errno == EEXIST) return kIoFileExists;
  if (errno != EINVAL && errno != ENOSYS) return LastErrnoCode();
  // A file system without RENAME_NOREPLACE: a hard link refuses an existing target too.
  if (link(source.CStr(), target.CStr()) != 0) return errno == EEXIST ? kIoFileExists : LastErrnoCode();
  if (unlink(source.CStr()) != 0) {
    const int error = errno;
    unlink(target.CStr());
    return IoCodeFromErrno(error);
  }
  return kIoOk;
}

std::uint16_t PosixFileSystem::Exchange(std::string_view first, std::string_view second) {
  const SystemPath one(first);
  const SystemPath other(second);
  return renameat2(AT_FDCWD, one.CStr(), AT_FDCWD, other.CStr(), RENAME_EXCHANGE) == 0 ? kIoOk : LastErrnoCode();
}

// As mkostemp does, but with the caller's permission bits, so that the umask
// applies as to any other file created.
std::uint16_t PosixFileSystem::CreateUnique(std::string_view prefix, std::uint16_t mode, std::string& path,
                                            OpenedFile& opened) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static constexpr int kTries = 1000;
  static std::atomic<std::uint64_t> counter{0};
  opened = {};
  OpenOptions options;
  options.Access = FileAccess::ReadWrite;
  options.Creation = FileCreation::CreateExclusive;
  options.CreationMode = mode;
  for (int tried = 0; tried < kTries; ++tried) {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t bits = (static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                         (static_cast<std::uint64_t>(getpid()) << 40) ^ (++counter * 0x9E3779B97F4A7C15ull);
    path.assign(prefix);
    for (int i = 0; i < 6; ++i, bits /= sizeof kLetters - 1) path += kLetters[bits % (sizeof kLetters - 1)];
    const std::uint16_t code = Open(path, options, opened);
    if (code != kIoFileExists) {
      if (code != kIoOk) path.clear();
      return code;
    }
  }
  path.clear();
  return kIoFileExists;
}

std::uint16_t PosixFileSystem::CurrentDirectory(std::string& path) {
  path.assign(256, '\0');
  while (getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) {
      const int error = errno;
      path.clear();
      return IoCodeFromErrno(error);
    }
    path.resize(path.size() * 2);
  }
  path.resize(path.find('\0'));
  // Linux names a directory that no path reaches "(unreachable)...".
  if (path.empty() || path.front() != '/') {
    path.clear();
    return kIoPathNotFound;
  }
  return kIoOk;
}

std::uint16_t PosixFileSystem::ReadLink(std::string_view path, std::string& target) {
  const SystemPath name(path);
  target.assign(256, '\0');
  for (;;) {
    const ssize_t length = readlink(name.CStr(), target.data(), target.size());
    if (length < 0) {
      const int error = errno;
      target.clear();
      return IoCodeFromErrno(error);
    }
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return kIoOk;
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace morvak::support

#include "support/raw_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "support/file_services.h"

namespace morvak::support {
namespace {

constexpr mode_t kNewFileMode = 0644;

// An offset the system can take, or nothing beyond the last off_t.
std::optional<off_t> SystemOffset(std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return std::nullopt;
  return static_cast<off_t>(offset);
}

std::uint16_t LastErrnoCode() { return IoCodeFromErrno(errno); }

}  // namespace

RawFile::~RawFile() {
  if (handle_ >= 0) close(handle_);
}

RawFile::RawFile(RawFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

RawFile& RawFile::operator=(RawFile&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) close(handle_);
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

std::uint16_t RawFile::Open(std::string_view path, int flags) {
  if (IsOpen()) Close();
  const std::string name(path);
  int handle;
  do {
    handle = open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, kNewFileMode);
  } while (handle < 0 && errno == EINTR);
  // A taken name is told apart only for an exclusive create; every other
  // failure keeps its mapped code.
  if (handle < 0) return (flags & O_EXCL) != 0 && errno == EEXIST ? kIoFileExists : LastErrnoCode();
  struct stat info {};
  if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(handle);
    return kIoAccessDenied;
  }
  handle_ = handle;
  return kIoOk;
}

std::uint16_t RawFile::OpenRead(std::string_view path) { return Open(path, O_RDONLY); }

std::uint16_t RawFile::OpenReadWrite(std::string_view path) { return Open(path, O_RDWR); }

std::uint16_t RawFile::CreateExclusive(std::string_view path) { return Open(path, O_RDWR | O_CREAT | O_EXCL); }

std::optional<std::uint64_t> RawFile::Size() const {
  struct stat info {};
  if (!IsOpen() || fstat(handle_, &info) != 0 || info.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

void RawFile::AdviseSequentialRead() const {
  if (IsOpen()) posix_fadvise(handle_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

std::uint16_t RawFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got) const {
  got = 0;
  if (!IsOpen()) return kIoFileNotOpen;
  auto* bytes = static_cast<char*>(buffer);
  while (got < count) {
    const std::optional<off_t> at = SystemOffset(offset + got);
    if (!at) return kIoSeekError;
    const ssize_t n = pread(handle_, bytes + got, count - got, *at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastErrnoCode();
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return kIoOk;
}

std::uint16_t RawFile::WriteAll(std::string_view bytes) {
  if (!IsOpen()) return kIoFileNotOpen;
  while (!bytes.empty()) {
    const ssize_t n = write(handle_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastErrnoCode();
    if (n == 0) return kIoDiskFull;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return kIoOk;
}

std::uint16_t RawFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  if (!IsOpen()) return kIoFileNotOpen;
  const std::optional<off_t> at = SystemOffset(offset);
  if (!at) return kIoSeekError;
  ssize_t n;
  do {
    n = pwrite(handle_, bytes.data(), bytes.size(), *at);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return LastErrnoCode();
  return static_cast<std::size_t>(n) == bytes.size() ? kIoOk : kIoDiskFull;
}

std::uint16_t RawFile::TruncateTo(std::uint64_t length) {
  if (!IsOpen()) return kIoFileNotOpen;
  const std::optional<off_t> size = SystemOffset(length);
  if (!size) return kIoSeekError;
  int result;
  do {
    result = ftruncate(handle_, *size);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? kIoOk : LastErrnoCode();
}

std::uint16_t RawFile::Close() {
  if (!IsOpen()) return kIoFileNotOpen;
  // The descriptor is gone after close() on Linux even when it reports an error.
  return close(std::exchange(handle_, -1)) == 0 ? kIoOk : LastErrnoCode();
}

}  // namespace morvak::support

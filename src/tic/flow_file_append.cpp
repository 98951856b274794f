#include "tic/flow_file_append.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvak::tic {

namespace {

constexpr char kEndOfFile = '\x1A';
constexpr off_t kEndOfFileWindow = 128;

bool ReadExactly(int fd, char* into, std::size_t count, off_t at) {
  while (count > 0) {
    ssize_t got = ::pread(fd, into, count, at);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return false;
    }
    into += got;
    count -= static_cast<std::size_t>(got);
    at += got;
  }
  return true;
}

// The file's last bytes, where an end-of-file character may stand, and the
// byte before them, which tells whether the text kept before a character
// there ends its line.
struct Tail {
  off_t start = 0;
  std::string bytes;
  std::size_t windowStart = 0;  // index in `bytes` of the last 128 bytes
};

bool ReadTail(int fd, off_t size, Tail& tail) {
  tail.start = size - std::min(size, kEndOfFileWindow + 1);
  tail.windowStart = static_cast<std::size_t>(size - std::min(size, kEndOfFileWindow) - tail.start);
  tail.bytes.assign(static_cast<std::size_t>(size - tail.start), '\0');
  return ReadExactly(fd, tail.bytes.data(), tail.bytes.size(), tail.start);
}

// Puts the old content back after a failed or short write.
void Restore(int fd, const Tail& tail, off_t cut, off_t size) {
  if (::ftruncate(fd, cut) == 0 && cut < size) {
    std::size_t from = static_cast<std::size_t>(cut - tail.start);
    [[maybe_unused]] ssize_t ignored = ::pwrite(fd, tail.bytes.data() + from, tail.bytes.size() - from, cut);
  }
  [[maybe_unused]] int ignored = ::ftruncate(fd, size);
}

bool AppendTo(int fd, std::string_view line) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return false;
  }
  const off_t size = info.st_size;
  Tail tail;
  if (!ReadTail(fd, size, tail)) {
    return false;
  }
  std::size_t eof = tail.bytes.find(kEndOfFile, tail.windowStart);
  const off_t cut = eof == std::string::npos ? size : tail.start + static_cast<off_t>(eof);

  std::string text;
  std::size_t kept = static_cast<std::size_t>(cut - tail.start);
  if (kept > 0 && tail.bytes[kept - 1] != '\n') {
    text = "\r\n";
  }
  text += line;
  // One write, so that a mailer reading the file never sees a line in parts
  // from us; a short write is undone.
  ssize_t written = ::pwrite(fd, text.data(), text.size(), cut);
  const off_t end = cut + static_cast<off_t>(text.size());
  if (written != static_cast<ssize_t>(text.size()) || (end < size && ::ftruncate(fd, end) != 0)) {
    Restore(fd, tail, cut, size);
    return false;
  }
  return true;
}

// Opens the flow file, creating it when missing; `created` tells which.
// Without O_TRUNC: opening never empties a file that another program holds.
int OpenFlowFile(const std::string& path, bool& created) {
  constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NONBLOCK;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(path.c_str(), kFlags);
    if (fd >= 0 || errno != ENOENT) {
      created = false;
      return fd;
    }
    fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
    if (fd >= 0 || errno != EEXIST) {
      created = fd >= 0;
      return fd;
    }
  }
  return -1;
}

}  // namespace

bool AppendFlowLine(const std::string& path, std::string_view line) {
  bool created = false;
  int fd = OpenFlowFile(path, created);
  if (fd < 0) {
    return false;
  }
  bool appended = AppendTo(fd, line);
  if (::close(fd) != 0) {
    appended = false;
  }
  // An empty flow file left behind would still make the mailer call the
  // node at once.
  if (!appended && created) {
    ::unlink(path.c_str());
  }
  return appended;
}

}  // namespace morvak::tic

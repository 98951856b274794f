#include "tic/new_tic_file.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "tic/outbound_names.h"

namespace morvak::tic {

namespace {

constexpr int kTimeWordValues = 65536;

}  // namespace

NewTicFile NewTicFile::Create(std::string_view outboundDir, TicStamp first) {
  const std::string firstPath = JoinPath(outboundDir, TicFileName(first));
  TicStamp stamp = first;
  for (int tried = 0; tried < kTimeWordValues; ++tried, stamp = NextTicStamp(stamp)) {
    std::string path = tried == 0 ? firstPath : JoinPath(outboundDir, TicFileName(stamp));
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      return NewTicFile(fd, std::move(path));
    }
    if (errno != EEXIST) {
      break;
    }
  }
  return NewTicFile(-1, firstPath);
}

NewTicFile::NewTicFile(NewTicFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

NewTicFile& NewTicFile::operator=(NewTicFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

NewTicFile::~NewTicFile() { Close(); }

bool NewTicFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (fd_ < 0) {
      return false;
    }
    ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool NewTicFile::Close() {
  if (fd_ < 0) {
    return true;
  }
  return ::close(std::exchange(fd_, -1)) == 0;
}

void NewTicFile::Remove() {
  Close();
  ::unlink(path_.c_str());
}

}  // namespace morvak::tic

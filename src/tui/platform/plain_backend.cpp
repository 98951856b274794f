#include "plain_backend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "tui/screen/console_text.h"

namespace morvak::tui {
namespace {

// The most that discarding the waiting input reads of a pipe or a file.
constexpr int kLongestDiscard = 1 << 16;

// Standard input as a terminal without line buffering or echo while one
// read waits, so that one key press is enough.
class SingleKeyMode {
 public:
  SingleKeyMode() {
    if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  ~SingleKeyMode() {
    if (active_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  SingleKeyMode(const SingleKeyMode&) = delete;
  SingleKeyMode& operator=(const SingleKeyMode&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

}  // namespace

bool PlainBackend::ReadBytes(int timeoutMs) {
  if (inputEnded_) return false;
  SingleKeyMode mode;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const int ready = ::poll(&input, 1, timeoutMs);
  if (ready < 0 && errno == EINTR) return true;
  if (ready < 0) inputEnded_ = true;
  if (ready <= 0) return false;
  char bytes[256];
  const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (n > 0) {
    decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)), 0);
    // No escape timing here: what arrived is all there is.
    const auto decoded = decoder_.Take(decoder_.EscDelayMs());
    events_.insert(events_.end(), decoded.Events.begin(), decoded.Events.end());
    return true;
  }
  if (n == 0 || (errno != EINTR && errno != EAGAIN)) inputEnded_ = true;
  return n != 0;
}

std::optional<Event> PlainBackend::ReadEvent(int timeoutMs) {
  while (events_.empty()) {
    if (!ReadBytes(timeoutMs) && (timeoutMs >= 0 || inputEnded_)) return std::nullopt;
  }
  Event event = events_.front();
  events_.erase(events_.begin());
  return event;
}

void PlainBackend::DiscardInput() {
  events_.clear();
  decoder_.Clear();
  if (inputEnded_) return;
  if (::isatty(STDIN_FILENO)) {
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    return;
  }
  // A pipe or a file: what is there now, not what keeps coming (`yes |`).
  int waiting = 0;
  if (::ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting <= 0) return;
  std::size_t left = static_cast<std::size_t>(std::min(waiting, kLongestDiscard));
  char bytes[4096];
  while (left > 0) {
    const ssize_t n = ::read(STDIN_FILENO, bytes, std::min(left, sizeof bytes));
    if (n == 0) inputEnded_ = true;
    if (n <= 0) return;
    left -= static_cast<std::size_t>(n);
  }
}

void PlainBackend::Bell() {
  if (::isatty(STDERR_FILENO)) {
    const ssize_t n = ::write(STDERR_FILENO, "\a", 1);
    static_cast<void>(n);  // a bell that cannot ring is no failure
  }
}

void PlainBackend::EchoConsoleText(std::string_view text) {
  const std::string lines = ConsoleTextToUtf8(text);
  std::fwrite(lines.data(), 1, lines.size(), stdout);
  std::fflush(stdout);
}

}  // namespace morvak::tui

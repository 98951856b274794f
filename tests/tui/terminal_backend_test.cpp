#include "terminal_backend.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/interval_timer.h"

namespace morvak::tui {
namespace {

// A pseudo-terminal of 80x25 for the backend to open; what the backend
// writes stays in it unread (the little that opening writes fits).
class PseudoTerminal {
 public:
  PseudoTerminal() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    // On failure both descriptors are -1, so the destructor closes nothing and the test's check of
    // Slave() stops it.
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) master_ = slave_ = -1;
  }
  ~PseudoTerminal() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  // A copy would close the same descriptors a second time.
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int Slave() const { return slave_; }
  // Bytes as if typed on the terminal; returns once all of them wait on
  // the program's side, so that one read can take them together.
  void Type(std::string_view bytes) const {
    int waiting = 0;
    ::ioctl(slave_, FIONREAD, &waiting);
    const int expected = waiting + static_cast<int>(bytes.size());
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n <= 0) std::abort();
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    while (::ioctl(slave_, FIONREAD, &waiting) == 0 && waiting < expected) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// Sets TERM for its lifetime (unset for none).
class TermVariable {
 public:
  explicit TermVariable(const char* value) {
    // Copied into a string, since the pointer from getenv may not survive the setenv or unsetenv
    // below.
    if (const char* old = std::getenv("TERM")) saved_ = old;
    if (value == nullptr) {
      ::unsetenv("TERM");
    } else {
      ::setenv("TERM", value, 1);
    }
  }
  ~TermVariable() {
    if (saved_) {
      ::setenv("TERM", saved_->c_str(), 1);
    } else {
      ::unsetenv("TERM");
    }
  }
  TermVariable(const TermVariable&) = delete;
  TermVariable& operator=(const TermVariable&) = delete;

 private:
  std::optional<std::string> saved_;
};

TEST(TerminalBackendOpen, TakesOnlyATerminalWithCursorAddressing) {
  struct Case {
    const char* Term;
    bool Usable;
  };
  const Case cases[] = {
      {nullptr, false},          {"", false},        {"dumb", false},           {"no-such-terminal", false},
      {"glasstty", false},       {"vt100", true},    {"xterm-256color", true},
  };
  for (const Case& c : cases) {
    // Declared first and so destroyed last: the descriptors and the timer outlive the backend that
    // was given them.
    PseudoTerminal pty;
    ASSERT_GE(pty.Slave(), 0);
    TermVariable term(c.Term);
    support::ManualTimer timer;
    auto backend = TerminalBackend::Open(timer, pty.Slave(), pty.Slave());
    EXPECT_EQ(backend != nullptr, c.Usable) << (c.Term ? c.Term : "unset");
    if (backend) backend->Close();
  }
}

TEST(TerminalBackendOpen, TakesNoPipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // A TERM value that the test above accepts, so that the refusal comes from the pipe.
  TermVariable term("xterm-256color");
  support::ManualTimer timer;
  EXPECT_EQ(TerminalBackend::Open(timer, fds[0], fds[1]), nullptr);
  ::close(fds[0]);
  ::close(fds[1]);
}

// Once a field is full of a paste, its rest is dropped: the pasted keys
// decoded already too, also when the whole paste came in one read and its
// end mark is decoded, so none of them types into the full field and
// rings. The keys typed after the paste stay.
TEST(TerminalBackendPaste, TheRestOfAPasteIsDroppedAndTheKeysAfterItStay) {
  const std::string start = "\x1b[200~";
  const std::string rest = std::string(150, 'p') + "\x1b[201~x\r";
  struct Case {
    const char* Name;
    std::vector<std::string> Writes;  // the second one after the first key is read
  };
  const Case cases[] = {
      {"the whole paste in one read", {start + "pp" + rest}},
      {"the rest still coming", {start + "pp", rest}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PseudoTerminal pty;
    ASSERT_GE(pty.Slave(), 0);
    TermVariable term("xterm-256color");
    support::ManualTimer timer;
    auto backend = TerminalBackend::Open(timer, pty.Slave(), pty.Slave());
    ASSERT_NE(backend, nullptr);
    pty.Type(c.Writes[0]);
    EXPECT_EQ(backend->ReadEvent(-1), Event(KeyEvent{CharKey('p'), false, true}));
    if (c.Writes.size() > 1) pty.Type(c.Writes[1]);
    backend->DropRestOfPaste();
    EXPECT_EQ(backend->ReadEvent(-1), Event(KeyEvent{CharKey('x')}));
    EXPECT_EQ(backend->ReadEvent(-1), Event(KeyEvent{kKeyEnter}));
    EXPECT_EQ(backend->ReadEvent(0), std::nullopt);
    backend->Close();
  }
}

}  // namespace
}  // namespace morvak::tui

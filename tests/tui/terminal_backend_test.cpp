#include "terminal_backend.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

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
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) master_ = slave_ = -1;
  }
  ~PseudoTerminal() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int Slave() const { return slave_; }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// Sets TERM for its lifetime (unset for none).
class TermVariable {
 public:
  explicit TermVariable(const char* value) {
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
  TermVariable term("xterm-256color");
  support::ManualTimer timer;
  EXPECT_EQ(TerminalBackend::Open(timer, fds[0], fds[1]), nullptr);
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace morvak::tui

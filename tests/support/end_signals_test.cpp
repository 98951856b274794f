#include "support/end_signals.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace morvak::support {
namespace {

// What a child did before it ended: the marks it wrote, in order, and the
// signal that ended it (0 when it exited).
struct ChildEnd {
  std::string Marks;
  int Signal = 0;
};

// Runs `body` in a child that starts with the end signals at their default
// action; `mark` writes one character to the parent, which hands each to
// `onMark` with the child's id as it comes.
ChildEnd RunChild(const std::function<void(const std::function<void(char)>& mark)>& body,
                  const std::function<void(pid_t child, char mark)>& onMark = {}) {
  int marks[2];
  EXPECT_EQ(::pipe(marks), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(marks[0]);
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) ::signal(signal, SIG_DFL);
    body([&](char c) {
      if (::write(marks[1], &c, 1) != 1) ::_exit(2);
    });
    ::_exit(0);
  }
  ::close(marks[1]);
  ChildEnd end;
  char c = 0;
  while (::read(marks[0], &c, 1) == 1) {
    end.Marks += c;
    if (onMark) onMark(child, c);
  }
  ::close(marks[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  end.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return end;
}

// Each end signal that comes while a step is held waits for the step's end
// and then ends the process, at once.
TEST(EndSignalHold, ASignalDuringTheHoldTakesEffectWhenItEnds) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    const ChildEnd end = RunChild([signal](const auto& mark) {
      {
        EndSignalHold hold;
        ::raise(signal);
        mark('a');  // the step goes on to its end
      }
      mark('b');  // never: the signal took effect as the hold ended
    });
    EXPECT_EQ(end.Marks, "a");
    EXPECT_EQ(end.Signal, signal);
  }
}

TEST(EndSignalHold, HoldsNestAndMoveAndReleaseEarly) {
  ChildEnd end = RunChild([](const auto& mark) {
    EndSignalHold outer;
    {
      EndSignalHold inner;
      ::raise(SIGTERM);
    }
    mark('a');  // the outer hold still holds
    EndSignalHold moved = std::move(outer);
    outer.Release();  // holds nothing: no effect
    mark('b');
    moved.Release();
    mark('c');
  });
  EXPECT_EQ(end.Marks, "ab");
  EXPECT_EQ(end.Signal, SIGTERM);

  // Without a signal the process runs on; a signal held back before the
  // hold stays held back after it.
  end = RunChild([](const auto& mark) {
    { EndSignalHold hold; }
    mark('a');
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGHUP);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    { EndSignalHold hold; }
    ::raise(SIGHUP);
    mark('b');
  });
  EXPECT_EQ(end.Marks, "ab");
  EXPECT_EQ(end.Signal, 0);
}

// Long enough that a pause not cut short fails the test, however slow the
// machine: the child would end by itself, not by the signal.
constexpr std::chrono::minutes kLongPause{10};

// A signal sent from outside during a held pause ends the pause and waits
// for the hold's end; without a hold it takes effect at once.
TEST(SleepUnlessEnding, AnEndSignalCutsAHeldPauseShortAndTakesEffectAsTheHoldEnds) {
  struct Case {
    int signal;
    bool held;
    const char* marks;  // 'w' before the pause, then whether it is pending
  };
  const Case cases[] = {
      {SIGTERM, true, "wp"}, {SIGHUP, true, "wp"}, {SIGINT, true, "wp"}, {SIGTERM, false, "w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.signal) + (c.held ? " held" : " not held"));
    const ChildEnd end = RunChild(
        [&c](const auto& mark) {
          EndSignalHold hold;
          if (!c.held) hold.Release();
          mark('w');
          SleepUnlessEnding(kLongPause);
          mark(EndSignalPending() ? 'p' : 'n');
        },
        [&c](pid_t child, char mark) {
          if (mark == 'w') ::kill(child, c.signal);
        });
    EXPECT_EQ(end.Marks, c.marks);
    EXPECT_EQ(end.Signal, c.signal);
  }
}

// Under nohup SIGHUP is to be ignored: it neither counts as pending nor
// ends the run, held or not.
TEST(SleepUnlessEnding, AnIgnoredSignalIsNoEndSignal) {
  const ChildEnd end = RunChild([](const auto& mark) {
    ::signal(SIGHUP, SIG_IGN);
    {
      EndSignalHold hold;
      ::raise(SIGHUP);
      mark(EndSignalPending() ? 'p' : 'n');
      SleepUnlessEnding(std::chrono::milliseconds(1));
      mark(EndSignalPending() ? 'p' : 'n');
      ::raise(SIGINT);
      mark(EndSignalPending() ? 'p' : 'n');
      SleepUnlessEnding(kLongPause);
      ::signal(SIGINT, SIG_IGN);  // before it is taken: dropped
    }
    mark('e');
  });
  EXPECT_EQ(end.Marks, "nnpe");
  EXPECT_EQ(end.Signal, 0);
}

}  // namespace
}  // namespace morvak::support

#pragma once

// Another process that holds the exclusive lock (flock) of a file, as a
// live run holds that of its temporary: a forked child opens the file,
// locks it and keeps it locked until Release() or the object goes.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace morvak::test {

class LockHolder {
 public:
  // Returns once the lock is held.
  explicit LockHolder(const std::string& path) {
    int told[2];
    int release[2];
    if (::pipe(told) != 0 || ::pipe(release) != 0) {
      ADD_FAILURE() << "no pipe";
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(told[0]);
      ::close(release[1]);
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(told[1], "l", 1) != 1) ::_exit(1);
      char byte = 0;
      while (::read(release[0], &byte, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(told[1]);
    ::close(release[0]);
    release_ = release[1];
    char locked = 0;
    EXPECT_EQ(::read(told[0], &locked, 1), 1) << "the lock was not taken";
    ::close(told[0]);
  }
  ~LockHolder() { Release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // The process lets go of the lock and ends.
  void Release() {
    if (pid_ <= 0) return;
    ::close(release_);
    // A child forked meanwhile may hold the pipe's write end too, so the
    // closed pipe alone may never end the holder.
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

}  // namespace morvak::test

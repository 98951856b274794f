#pragma once

// Another program that appends lines to a file the way a shell loop of
// `echo ... >> file` does, without any lock: for each line it opens the file
// for appending (creating it when missing), writes the line in one write and
// closes it. It runs in a child process from the constructor until Stop().

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace morvak::test {

class LineAppender {
 public:
  // Appends "<prefix><number><suffix><ending>" for number 0, 1, 2, ... to
  // `path`; returns once the first lines are in, so that whatever follows
  // runs while it appends.
  LineAppender(const std::string& path, const std::string& prefix, const std::string& suffix,
               const std::string& ending = "\r\n") {
    int report[2];
    int stop[2];
    if (::pipe(report) != 0 || ::pipe(stop) != 0) {
      ADD_FAILURE() << "no pipe";
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(report[0]);
      ::close(stop[1]);
      int count = 0;
      for (pollfd told{stop[0], POLLIN, 0}; ::poll(&told, 1, 0) == 0; ++count) {
        const std::string line = prefix + std::to_string(count) + suffix + ending;
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666);
        if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(1);
        ::close(fd);
        if (count == kLinesBeforeStart && ::write(report[1], "s", 1) != 1) ::_exit(1);
      }
      ::_exit(::write(report[1], &count, sizeof count) == sizeof count ? 0 : 1);
    }
    ::close(report[1]);
    ::close(stop[0]);
    report_ = report[0];
    stop_ = stop[1];
    char started = 0;
    EXPECT_EQ(::read(report_, &started, 1), 1) << "the appender did not start";
  }
  ~LineAppender() {
    if (pid_ > 0) Stop();
  }
  LineAppender(const LineAppender&) = delete;
  LineAppender& operator=(const LineAppender&) = delete;

  // Stops it and gives the number of lines it appended; -1 when it failed.
  int Stop() {
    if (pid_ <= 0) return -1;
    ::close(stop_);
    int count = -1;
    if (::read(report_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) count = -1;
    ::close(report_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? count : -1;
  }

 private:
  static constexpr int kLinesBeforeStart = 100;
  pid_t pid_ = -1;
  int report_ = -1;
  int stop_ = -1;
};

}  // namespace morvak::test

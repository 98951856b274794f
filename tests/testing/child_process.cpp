/*
 * Starts programs and forked helpers for tests and ends them again. ChildProcess::Start forks a
 * program into a process group of its own and reports the group to a ProcessReaper, whose watchdog
 * process kills the groups still on its list once the pipe to it closes. Stop ends a group by
 * signals, collects the status and takes the group off the list. RunIsolated runs a function in a
 * forked child and brings its output back through a pipe; the mount and user functions change the
 * process that calls them, so they belong in such a child.
 */
#include "testing/child_process.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morvak::test {

namespace {

constexpr milliseconds kPollStep{20};

// Folds both ways of ending into one number, as a shell does: exit code 3 stays 3, death by
// SIGKILL (9) gives 137.
int DecodeStatus(int status) {
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  if (WIFSIGNALED(status)) {
    return 128 + WTERMSIG(status);
  }
  return -1;
}

[[noreturn]] void ExecInChild(const std::vector<char*>& args, const std::filesystem::path& dir,
                              const std::filesystem::path& outputFile) {
  ::setpgid(0, 0);
  int input = ::open("/dev/null", O_RDONLY);
  // Opened before chdir, so that a relative path starts from the parent's directory.
  int output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // The parent learns of a failure just by the exit code: 126 for the setup, 127 when the program
  // cannot be run.
  if (input < 0 || output < 0 || ::chdir(dir.c_str()) != 0) {
    ::_exit(126);
  }
  ::dup2(input, 0);
  ::dup2(output, 1);
  ::dup2(output, 2);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

}  // namespace

// Takes over the descriptor and closes it. A read error drops the bytes already read, so that the
// caller never parses half a file.
std::string ReadProcFile(int fd) {
  if (fd < 0) {
    return {};
  }
  std::string bytes;
  char block[512];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      bytes.clear();
    }
    if (got <= 0) {
      break;
    }
    bytes.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

// Signal 0 delivers nothing and just asks whether the group has members. Zombies count as members
// there, so without ESRCH the process table is searched for one that is not a zombie.
bool ProcessGroupEnded(pid_t group) {
  if (::kill(-group, 0) != 0 && errno == ESRCH) {
    return true;
  }
  std::error_code error;
  for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const std::string stat = ReadProcFile(::open((it->path() / "stat").c_str(), O_RDONLY | O_CLOEXEC));
    // After the command name in parentheses: state, parent, process group.
    std::size_t close = stat.rfind(')');
    char state = 0;
    long parent = 0;
    long processGroup = 0;
    if (close != std::string::npos &&
        std::sscanf(stat.c_str() + close + 1, " %c %ld %ld", &state, &parent, &processGroup) == 3 &&
        processGroup == group && state != 'Z') {
      return false;
    }
  }
  return true;
}

std::optional<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                const std::filesystem::path& dir,
                                                const std::filesystem::path& outputFile,
                                                ProcessReaper& reaper) {
  // No child is started without a watchdog that can end it if the test dies.
  if (argv.empty() || !reaper.IsWatching()) {
    return std::nullopt;
  }
  // Made before the fork: the child only makes system calls until exec.
  std::vector<char*> args;
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) {
    return std::nullopt;
  }
  if (pid == 0) {
    ExecInChild(args, dir, outputFile);
  }
  // Set here as well, so that the group exists before anyone signals it.
  ::setpgid(pid, pid);
  reaper.Watch(pid);
  return ChildProcess(pid, reaper);
}

// The source gets -1, so that its destructor does not stop the child it gave away.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(other.status_), reaper_(other.reaper_) {}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    Stop(milliseconds(2000));
  }
}

bool ChildProcess::IsRunning() { return !WaitForExit(milliseconds(0)).has_value(); }

std::optional<int> ChildProcess::WaitForExit(milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // A child can be collected just once, so the status is kept and later calls answer from it.
  while (!status_) {
    int status = 0;
    pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == pid_) {
      status_ = DecodeStatus(status);
      break;
    }
    // waitpid gives 0 while the child runs. An error other than an interruption is final and
    // recorded as -1.
    if (got < 0 && errno != EINTR) {
      status_ = -1;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      break;
    }
    std::this_thread::sleep_for(kPollStep);
  }
  return status_;
}

bool ChildProcess::GroupIsGone() const { return ProcessGroupEnded(pid_); }

void ChildProcess::KillGroupAndWait() {
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(5000);
  // The signal is repeated in each round, since a member may fork while the last one goes out.
  while (!GroupIsGone() && std::chrono::steady_clock::now() < deadline) {
    ::kill(-pid_, SIGKILL);
    WaitForExit(kPollStep);
  }
  WaitForExit(milliseconds(1000));
}

int ChildProcess::Stop(milliseconds grace) {
  if (pid_ <= 0) {
    return -1;
  }
  // The leader may have ended while its own children live on in the group, so a known status alone
  // does not skip the signals.
  if (!status_ || !GroupIsGone()) {
    ::kill(-pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (std::chrono::steady_clock::now() < deadline) {
      bool ended = WaitForExit(kPollStep).has_value();
      if (ended && GroupIsGone()) {
        break;
      }
      if (ended) {
        // WaitForExit returns at once when the status is known, so the pause has to come from
        // here.
        std::this_thread::sleep_for(kPollStep);
      }
    }
    KillGroupAndWait();
  }
  // A group that still lives stays on the list for the watchdog. One that is gone must come off,
  // or the kill could hit a new group that got the same number.
  if (GroupIsGone()) {
    reaper_->Forget(pid_);
  }
  return status_.value_or(-1);
}

std::string FindProgram(const std::string& name) {
  std::string path = "/usr/sbin:/usr/bin:/sbin:/bin";
  if (const char* env = std::getenv("PATH")) {
    // PATH is searched first; the fixed directories catch programs it leaves out and serve alone
    // when it is unset.
    path = std::string(env) + ":" + path;
  }
  std::istringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) {
      continue;
    }
    std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) {
      return candidate.string();
    }
  }
  return {};
}

// The process reaper.

namespace {

constexpr std::size_t kMaxGroups = 64;

// The watchdog's loop: reads group ids (positive to watch, negative to
// forget) until the pipe closes, then kills every group still watched.
// Only system calls, since it runs in a child forked from a test process.
[[noreturn]] void RunWatchdog(int input) {
  // Holds none of the test's descriptors: a test runner waiting for the end
  // of the test's output must not wait for the watchdog.
  int quiet = ::open("/dev/null", O_RDWR);
  for (int fd = 0; fd <= 2; ++fd) {
    ::dup2(quiet, fd);
  }
  ::close_range(3, static_cast<unsigned>(input) - 1, 0);
  ::close_range(static_cast<unsigned>(input) + 1, ~0U, 0);
  // Zero marks a free slot. The size is fixed because the loop may not allocate.
  std::array<pid_t, kMaxGroups> groups{};
  for (;;) {
    int value = 0;
    ssize_t got = ::read(input, &value, sizeof value);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // A message is one whole int, so anything else is an error or the end of the pipe. The end
    // comes when the last write end closes, which the kernel does for a killed process too.
    if (got != static_cast<ssize_t>(sizeof value)) {
      break;
    }
    pid_t group = value > 0 ? value : -value;
    for (pid_t& slot : groups) {
      if (value > 0 && slot == 0) {
        slot = group;
        break;
      }
      if (value < 0 && slot == group) {
        slot = 0;
        break;
      }
    }
  }
  for (pid_t group : groups) {
    if (group > 0) {
      ::kill(-group, SIGKILL);
    }
  }
  ::_exit(0);
}

}  // namespace

ProcessReaper::ProcessReaper() {
  int ends[2];
  // Close-on-exec keeps started programs from holding the write end, which would keep the pipe
  // open after the test is gone.
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    return;
  }
  pid_t middle = ::fork();
  if (middle == 0) {
    // The middle child forks the watchdog and leaves at once, so that the
    // watchdog belongs to no process tree of the test and survives its kill.
    ::setsid();
    // The watchdog closes its own copy of the write end first, or its read would never see the
    // end.
    if (::fork() == 0) {
      ::close(ends[1]);
      RunWatchdog(ends[0]);
    }
    ::_exit(0);
  }
  ::close(ends[0]);
  if (middle < 0) {
    ::close(ends[1]);
    return;
  }
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  pipe_ = ends[1];
}

// Closing the pipe makes the watchdog kill what is left on its list and exit.
ProcessReaper::~ProcessReaper() {
  if (pipe_ >= 0) {
    ::close(pipe_);
  }
}

void ProcessReaper::Watch(pid_t group) { Send(static_cast<int>(group)); }

void ProcessReaper::Forget(pid_t group) { Send(-static_cast<int>(group)); }

void ProcessReaper::Send(int value) {
  if (pipe_ < 0 || value == 0) {
    return;
  }
  while (::write(pipe_, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

// Functions run in a child, and its seams.

namespace {

// Exit codes of the child beyond a plain 0.
constexpr int kUnavailableExit = 77;

constexpr uid_t kNobody = 65534;

// A pipe may take just part of the bytes, so the loop goes on with the rest. A write of nothing
// counts as failure, which rules out an endless loop.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) {
      continue;
    }
    if (done <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

std::string ReadAll(int fd) {
  std::string bytes;
  char block[4096];
  for (;;) {
    ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return bytes;
    }
    bytes.append(block, static_cast<std::size_t>(got));
  }
}

}  // namespace

ChildReport RunIsolated(const std::function<std::optional<std::string>()>& body) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    return {};
  }
  pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return {};
  }
  if (child == 0) {
    ::close(pipeEnds[0]);
    // An empty optional says that the body could not set up what it needs; its own exit code lets
    // the parent report SeamUnavailable, not Failed.
    std::optional<std::string> output = body();
    if (!output) {
      ::_exit(kUnavailableExit);
    }
    ::_exit(WriteAll(pipeEnds[1], *output) ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  ChildReport report;
  // Read before waiting: a child with more output than the pipe holds blocks until someone reads,
  // and waiting for it first would hang both.
  report.Output = ReadAll(pipeEnds[0]);
  ::close(pipeEnds[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    report.What = ChildReport::Status::Failed;
  } else if (WEXITSTATUS(status) == kUnavailableExit) {
    report.What = ChildReport::Status::SeamUnavailable;
  } else {
    report.What = WEXITSTATUS(status) == 0 ? ChildReport::Status::Ran : ChildReport::Status::Failed;
  }
  return report;
}

bool EnterPrivateMounts() {
  // A new namespace may still share mount events with the old one; making the whole tree private
  // keeps later mounts inside.
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool MountSmallTmpfs(const std::string& path, std::size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  return ::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

bool BindReadOnly(const std::string& path) {
  // Linux ignores the read-only flag on the first bind, so a remount has to add it.
  return ::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

bool BecomeNobody() {
  if (::geteuid() != 0) {
    return false;
  }
  // The user changes last, because without root the groups can no longer be changed. The access
  // check confirms that writing to the root directory is now refused.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
         ::access("/", W_OK) != 0;
}

OtherProcess::OtherProcess() {
  pid_ = ::fork();
  if (pid_ == 0) {
    for (;;) {
      ::pause();
    }
  }
}

OtherProcess::~OtherProcess() { Stop(); }

void OtherProcess::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    // A killed child keeps its id until it is collected; after the wait the id is free.
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
}

// The child is collected before its id is returned, so the id names no process, not even a zombie,
// until the system uses it again.
pid_t EndedProcessId() {
  pid_t child = ::fork();
  if (child == 0) {
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

}  // namespace morvak::test

/*
 * Starts programs in process groups of their own and ends them with everything they spawned. The
 * child's pid doubles as the group number, so signals go to the negative pid and reach its
 * descendants in the group. A child can be reaped only once, so the first exit status seen is
 * stored and answers all later questions. The group may outlive its leader, which is why stopping
 * looks at both, and the reaper is told to forget a group only once it has ended.
 */
#include "interop/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morvak::interop {

namespace {

constexpr milliseconds kPollStep{20};

// Follows the shell's convention: exit code 3 stays 3, and an end by SIGKILL, signal 9, becomes
// 137.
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
  // Both files are opened before the change of directory, so a relative output path is resolved
  // against the parent's directory. Failures here show up as exit status 126, and a failed exec as
  // 127; Start has returned a process by then.
  int input = ::open("/dev/null", O_RDONLY);
  int output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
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

// Takes over the descriptor and closes it. A read error discards what came before, so a process
// that vanishes midway yields an empty text, not half a line.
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

// Signal 0 only asks whether the group exists. Zombies still count there, so /proc is searched for
// a member in another state than Z.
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
    // Searching for the last parenthesis copes with command names that contain one: "812 (a (b)) S
    // 1 800" gives state S, parent 1 and group 800.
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

// The source is left with pid -1, so its destructor does not stop the process that now belongs to
// the new object.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(other.status_), reaper_(other.reaper_) {}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    Stop(milliseconds(2000));
  }
}

bool ChildProcess::IsRunning() { return !WaitForExit(milliseconds(0)).has_value(); }

// The deadline is tested after waitpid, so a timeout of zero still polls once; IsRunning relies on
// that. If waitpid fails for good, -1 is stored as the status.
std::optional<int> ChildProcess::WaitForExit(milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!status_) {
    int status = 0;
    pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == pid_) {
      status_ = DecodeStatus(status);
      break;
    }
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

// The signal is repeated each round, to catch a process forked while the last one was being
// delivered.
void ChildProcess::KillGroupAndWait() {
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(5000);
  while (!GroupIsGone() && std::chrono::steady_clock::now() < deadline) {
    ::kill(-pid_, SIGKILL);
    WaitForExit(kPollStep);
  }
  WaitForExit(milliseconds(1000));
}

int ChildProcess::Stop(milliseconds grace) {
  // Without this check a pid of -1 would turn the group signal into one for process 1.
  if (pid_ <= 0) {
    return -1;
  }
  if (!status_ || !GroupIsGone()) {
    ::kill(-pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (std::chrono::steady_clock::now() < deadline) {
      bool ended = WaitForExit(kPollStep).has_value();
      if (ended && GroupIsGone()) {
        break;
      }
      // WaitForExit returns at once when the status is known, so this sleep keeps the loop from
      // spinning while other members finish.
      if (ended) {
        std::this_thread::sleep_for(kPollStep);
      }
    }
    KillGroupAndWait();
  }
  if (GroupIsGone()) {
    reaper_->Forget(pid_);
  }
  return status_.value_or(-1);
}

// PATH is searched first, then the fixed directories, since sbin is often missing from an ordinary
// user's PATH. The result is empty if nothing executable is found.
std::string FindProgram(const std::string& name) {
  std::string path = "/usr/sbin:/usr/bin:/sbin:/bin";
  if (const char* env = std::getenv("PATH")) {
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

}  // namespace morvak::interop

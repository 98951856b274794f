// End to end: the entry screen on a real terminal (tmux, 80x25, UTF-8).
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Runs a shell command; gives its standard output, or none when it failed.
std::optional<std::string> Shell(const std::string& command) {
  std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string output;
  std::array<char, 4096> buffer;
  std::size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
  return ::pclose(pipe) == 0 ? std::optional<std::string>(output) : std::nullopt;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

// A tmux server of its own, on a private socket, killed at the end.
class TmuxSession {
 public:
  TmuxSession() : socket_("morvak-entry-e2e-" + std::to_string(::getpid())) {}
  ~TmuxSession() { Shell("tmux -L " + socket_ + " kill-server"); }

  bool Start(const std::string& command) {
    return Shell("tmux -L " + socket_ + " -f /dev/null new-session -d -x 80 -y 25 " +
                 Quoted("LANG=C.UTF-8 LC_ALL=C.UTF-8 " + command))
        .has_value();
  }
  bool SendLiteral(const std::string& text) {
    return Shell("tmux -L " + socket_ + " send-keys -l " + Quoted(text)).has_value();
  }
  bool SendKey(const std::string& key) { return Shell("tmux -L " + socket_ + " send-keys " + key).has_value(); }
  std::string Capture() { return Shell("tmux -L " + socket_ + " capture-pane -p").value_or(""); }

 private:
  std::string socket_;
};

// Polls `done` every 50 ms for at most 10 s.
bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

TEST(EntryScreenEndToEnd, TypedUmlautsAreStoredAsCodePage437) {
  if (!Shell("tmux -V")) GTEST_SKIP() << "tmux is not installed";
  const fs::path dir = fs::temp_directory_path() / ("morvak-entry-e2e-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path result = dir / "field.hex";

  {
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(Quoted(ENTRY_DEMO_PATH) + " " + Quoted(result.string())));
    ASSERT_TRUE(WaitFor([&] { return tmux.Capture().find("Eingabe") != std::string::npos; }))
        << tmux.Capture();

    // "€" has no code page 437 form: refused with the bell, nothing stored.
    ASSERT_TRUE(tmux.SendLiteral("äöüß€Ä"));
    ASSERT_TRUE(WaitFor([&] { return tmux.Capture().find("äöüßÄ") != std::string::npos; }))
        << tmux.Capture();
    ASSERT_TRUE(tmux.SendKey("Enter"));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(result) && fs::file_size(result) > 0; }))
        << tmux.Capture();
  }

  std::ifstream in(result);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), "84 94 81 E1 8E\n");
  fs::remove_all(dir);
}

}  // namespace

// End to end: an error box on a real terminal (tmux, 80x25, UTF-8), moved,
// zoomed and closed with the mouse.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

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

// The bytes of a text as arguments of "send-keys -H".
std::string Hex(const std::string& bytes) {
  std::string hex;
  char digits[4];
  for (unsigned char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x ", byte);
    hex += digits;
  }
  return hex;
}

// SGR mouse reports: press and release of the left button, motion with it held.
std::string MousePress(int column, int row) {
  return "\x1b[<0;" + std::to_string(column) + ";" + std::to_string(row) + "M";
}
std::string MouseRelease(int column, int row) {
  return "\x1b[<0;" + std::to_string(column) + ";" + std::to_string(row) + "m";
}
std::string MouseDragTo(int column, int row) {
  return "\x1b[<32;" + std::to_string(column) + ";" + std::to_string(row) + "M";
}

// A tmux server of its own, on a private socket, killed at the end.
class TmuxSession {
 public:
  TmuxSession() : socket_("morvak-dialogs-e2e-" + std::to_string(::getpid())) {}
  ~TmuxSession() { Shell("tmux -L " + socket_ + " kill-server"); }

  bool Start(const std::string& command) {
    return Shell("tmux -L " + socket_ + " -f /dev/null new-session -d -x 80 -y 25 " +
                 Quoted("LANG=C.UTF-8 LC_ALL=C.UTF-8 " + command))
        .has_value();
  }
  bool SendBytes(const std::string& bytes) {
    return Shell("tmux -L " + socket_ + " send-keys -H " + Hex(bytes)).has_value();
  }
  std::string Capture() { return Shell("tmux -L " + socket_ + " capture-pane -p").value_or(""); }

  // The glyph (UTF-8) at a 1-based cell of the pane.
  std::string Glyph(int column, int row) {
    std::istringstream lines(Capture());
    std::string line;
    for (int i = 0; i < row && std::getline(lines, line);) ++i;
    std::u32string wide;
    for (std::size_t i = 0; i < line.size();) {
      const unsigned char lead = static_cast<unsigned char>(line[i]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      wide += static_cast<char32_t>(i);
      i += length;
    }
    if (column > static_cast<int>(wide.size())) return " ";
    const std::size_t start = wide[column - 1];
    const std::size_t end = column < static_cast<int>(wide.size()) ? wide[column] : line.size();
    return line.substr(start, end - start);
  }

 private:
  std::string socket_;
};

// Polls `done` every 50 ms for at most `polls` times (10 s by default).
bool WaitFor(const std::function<bool()>& done, int polls = 200) {
  for (int i = 0; i < polls; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

TEST(MessageBoxEndToEnd, MovedZoomedAndClosedWithTheMouse) {
  if (!Shell("tmux -V")) GTEST_SKIP() << "tmux is not installed";
  const fs::path dir = fs::temp_directory_path() / ("morvak-dialogs-e2e-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path result = dir / "result.txt";

  {
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(Quoted(MESSAGE_BOX_DEMO_PATH) + " " + Quoted(result.string())));
    ASSERT_TRUE(WaitFor([&] { return tmux.Glyph(23, 10) == "╒"; })) << tmux.Capture();
    EXPECT_NE(tmux.Capture().find(" Fehlermeldung "), std::string::npos);

    // Drag the title line by 5 columns and 3 rows.
    ASSERT_TRUE(tmux.SendBytes(MousePress(40, 10) + MouseDragTo(42, 11) + MouseDragTo(45, 13) +
                               MouseRelease(45, 13)));
    ASSERT_TRUE(WaitFor([&] { return tmux.Glyph(28, 13) == "╒" && tmux.Glyph(63, 19) == "╛"; }))
        << tmux.Capture();
    // An upward drag stops below the first row.
    ASSERT_TRUE(tmux.SendBytes(MousePress(45, 13) + MouseDragTo(45, 2) + MouseDragTo(45, 1) +
                               MouseRelease(45, 1)));
    ASSERT_TRUE(WaitFor([&] { return tmux.Glyph(28, 2) == "╒"; })) << tmux.Capture();
    EXPECT_EQ(tmux.Glyph(28, 1), "░");

    // A double click on the title line zooms, a second one unzooms. The two
    // clicks come a moment apart, as a hand gives them: the box drops the
    // mouse reports queued when a click has been handled.
    const auto doubleClick = [&] {
      const std::string click = MousePress(45, 2) + MouseRelease(45, 2);
      const bool first = tmux.SendBytes(click);
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      return first && tmux.SendBytes(click);
    };
    // A machine under load may space them wider than a double click allows;
    // such a pair only rearms the double click, so it is given again.
    const auto doubleClickUntil = [&](const std::function<bool()>& done) {
      for (int attempt = 0; attempt < 5; ++attempt) {
        if (!doubleClick()) return false;
        if (WaitFor(done, 20)) return true;
      }
      return false;
    };
    ASSERT_TRUE(doubleClickUntil([&] { return tmux.Glyph(1, 2) == "╒" && tmux.Glyph(80, 24) == "╛"; }))
        << tmux.Capture();
    ASSERT_TRUE(doubleClickUntil([&] { return tmux.Glyph(28, 2) == "╒"; })) << tmux.Capture();

    // The close box ends the box as cancelled.
    ASSERT_TRUE(tmux.SendBytes(MousePress(31, 2) + MouseRelease(31, 2)));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(result) && fs::file_size(result) > 0; }))
        << tmux.Capture();
  }

  std::ifstream in(result);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "command 4 frame 28 2 63 8\n");
  fs::remove_all(dir);
}

}  // namespace

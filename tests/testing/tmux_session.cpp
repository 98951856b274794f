#include "testing/tmux_session.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace morvak::test {
namespace {

// The standard output of a shell command, and whether it ended with 0.
std::pair<std::string, bool> Run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {out, false};
  char buffer[4096];
  // The output is drained before pclose, since a command with more output than the pipe holds
  // would otherwise never finish.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  // pclose returns a wait status, which is 0 only for a normal exit with code 0.
  const bool succeeded = ::pclose(pipe) == 0;
  return {out, succeeded};
}

std::string RunCapture(const std::string& command) { return Run(command).first; }

// The test comes before the deadline check, so it runs at least once, even with a timeout of 0.
// The wait can overrun by one sleep and one test.
template <typename Test>
bool Poll(std::chrono::milliseconds timeout, Test test) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (test()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// ANSI color numbers in DOS order (DOS: 0 black, 1 blue, 2 green, 3 cyan,
// 4 red, 5 magenta, 6 brown, 7 grey).
constexpr int kDosOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Judges by the lead byte alone and expects well-formed UTF-8: E2h, for example, starts a glyph of
// 3 bytes.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

// Updates the colors in place, so what a sequence does not mention stays as it was. "1;31" becomes
// the codes 1 and 31: 1 matches no branch, and 31 sets fg to kDosOfAnsi[1], which is 4, DOS red.
void ApplySgr(std::string_view parameters, int& fg, int& bg) {
  std::vector<int> codes;
  int value = 0;
  bool any = false;
  for (char ch : parameters) {
    if (ch == ';') {
      codes.push_back(any ? value : 0);
      value = 0;
      any = false;
    } else {
      value = value * 10 + (ch - '0');
      any = true;
    }
  }
  // No semicolon follows the last code, so it is stored here. Empty parameters give a single 0,
  // which makes ESC[m a full reset.
  codes.push_back(any ? value : 0);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int code = codes[i];
    if (code == 0) {
      fg = 7;
      bg = 0;
    } else if (code >= 30 && code <= 37) {
      fg = kDosOfAnsi[code - 30];
    } else if (code >= 90 && code <= 97) {
      // The bright colors are the same eight with the intensity bit added: 91 gives 4 + 8 = 12.
      fg = kDosOfAnsi[code - 90] + 8;
    } else if (code >= 40 && code <= 47) {
      bg = kDosOfAnsi[code - 40];
    } else if (code >= 100 && code <= 107) {
      bg = kDosOfAnsi[code - 100] + 8;
    } else if (code == 39) {
      fg = 7;
    } else if (code == 49) {
      bg = 0;
    } else if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      const int n = codes[i + 2];
      const int dos = n < 8 ? kDosOfAnsi[n] : n < 16 ? kDosOfAnsi[n - 8] + 8 : 7;
      (code == 38 ? fg : bg) = dos;
      // Steps over the two arguments, or the 31 in "38;5;31" would be read again as a red
      // foreground.
      i += 2;
    }
  }
}

}  // namespace

std::vector<ScreenCell> ParseStyledRow(std::string_view line, int columns) {
  int fg = 7;
  int bg = 0;
  return ParseStyledRow(line, columns, fg, bg);
}

std::vector<ScreenCell> ParseStyledRow(std::string_view line, int columns, int& fg, int& bg) {
  std::vector<ScreenCell> cells;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      const std::size_t end = line.find_first_of("ABCDEFGHJKSTfmnsulh", i + 2);
      if (end == std::string_view::npos) break;
      if (line[end] == 'm') ApplySgr(line.substr(i + 2, end - i - 2), fg, bg);
      i = end + 1;
      continue;
    }
    const std::size_t length = Utf8Length(static_cast<unsigned char>(line[i]));
    cells.push_back({std::string(line.substr(i, length)), static_cast<std::uint8_t>(bg << 4 | fg)});
    i += length;
  }
  cells.resize(static_cast<std::size_t>(columns), ScreenCell{" ", 0x07});
  return cells;
}

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char ch : text) {
    if (ch == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and a new one opened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += ch;
    }
  }
  return quoted + "'";
}

bool TmuxInstalled() { return Run("tmux -V >/dev/null 2>&1").second; }

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  return Poll(timeout, done);
}

bool FrameAt(const TmuxSession& tmux, int x1, int y1, int x2, int y2) {
  return tmux.TextAt(y1, x1, 1) == "╒" && tmux.TextAt(y1, x2, 1) == "╕" && tmux.TextAt(y2, x1, 1) == "╘" &&
         tmux.TextAt(y2, x2, 1) == "╛";
}

bool WaitForFrame(const TmuxSession& tmux, int x1, int y1, int x2, int y2) {
  return WaitUntil([&] { return FrameAt(tmux, x1, y1, x2, y2); });
}

TmuxSession::TmuxSession(const std::filesystem::path& directory, const std::string& command, int columns,
                         int rows)
    : directory_(directory), exitFile_(directory / ".exit-code"), columns_(columns), rows_(rows) {
  static std::atomic<int> counter{0};
  // The process id keeps test processes running side by side apart, the counter the sessions
  // within one process.
  socket_ = "morvak-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  // A code left by an earlier session in the same directory would make WaitExit return at once.
  std::filesystem::remove(exitFile_);
  // The semicolon lets echo run after a failed cd or command as well, so a code is written then
  // too.
  const std::string script = "cd " + ShellQuote(directory.string()) + " && " + command +
                             "; echo $? > " + ShellQuote(exitFile_.string());
  // The script is quoted twice, for the inner sh -c and for the shell behind popen. "-f /dev/null"
  // keeps the user's tmux configuration out. remain-on-exit is set in the same tmux call, leaving
  // a short-lived command little time to end and take its pane along.
  started_ = TmuxSucceeds("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
                              std::to_string(rows) + " -s main " +
       ShellQuote("env LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c " + ShellQuote(script)) +
       " \\; set-option -t main remain-on-exit on");
}

TmuxSession::~TmuxSession() { Tmux("kill-server"); }

std::string TmuxSession::Tmux(const std::string& arguments) const {
  // Error output is discarded, so a failed command shows here only as empty or partial text;
  // TmuxSucceeds tells the two apart.
  return RunCapture("env LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

bool TmuxSession::TmuxSucceeds(const std::string& arguments) const {
  return Run("env LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -L " + socket_ + " " + arguments + " 2>/dev/null").second;
}

bool TmuxSession::Keys(const std::vector<std::string>& keys) {
  std::string arguments = "send-keys -t main";
  for (const std::string& key : keys) arguments += " " + ShellQuote(key);
  return TmuxSucceeds(arguments);
}

bool TmuxSession::Literal(std::string_view text) { return TmuxSucceeds("send-keys -t main -l " + ShellQuote(text)); }

namespace {

// ESC and "[" become "send-keys -t main -H 1b 5b".
std::string HexKeys(std::string_view bytes) {
  std::string arguments = "send-keys -t main -H";
  char digits[4];
  // As unsigned char, a byte above 7Fh is not sign-extended and stays at two digits, which with
  // the space and the NUL fill the buffer.
  for (unsigned char byte : bytes) {
    std::snprintf(digits, sizeof digits, " %02x", byte);
    arguments += digits;
  }
  return arguments;
}

}  // namespace

bool TmuxSession::Bytes(std::string_view bytes) { return TmuxSucceeds(HexKeys(bytes)); }

bool TmuxSession::BytesApart(std::string_view first, std::string_view second, std::chrono::milliseconds gap) {
  char wait[64];
  // tmux holds back the commands after run-shell until the sleep ends. A gap of 250 ms becomes
  // "sleep 0.250".
  std::snprintf(wait, sizeof wait, "run-shell 'sleep %.3f'", static_cast<double>(gap.count()) / 1000);
  return TmuxSucceeds(HexKeys(first) + " \\; " + wait + " \\; " + HexKeys(second));
}

bool TmuxSession::Paste(std::string_view text, const std::vector<std::string>& keysBefore) {
  // From a file: a long text does not fit into one tmux command.
  const std::filesystem::path file = directory_ / ".paste";
  // The temporary stream closes at the end of this statement, so the file is complete before tmux
  // loads it.
  std::ofstream(file, std::ios::binary) << text;
  std::string arguments = "load-buffer -b paste " + ShellQuote(file.string());
  if (!keysBefore.empty()) {
    arguments += " \\; send-keys -t main";
    for (const std::string& key : keysBefore) arguments += " " + ShellQuote(key);
  }
  return TmuxSucceeds(arguments + " \\; paste-buffer -p -d -b paste -t main");
}

bool TmuxSession::CopyOutputTo(const std::filesystem::path& file) {
  return TmuxSucceeds("pipe-pane -O -t main " + ShellQuote("cat > " + ShellQuote(file.string())));
}

std::string TmuxSession::Format(std::string_view format) const {
  std::string value = Tmux("display-message -p -t main " + ShellQuote(format));
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

std::string TmuxSession::Screen() const { return Tmux("capture-pane -p -t main"); }

std::string TmuxSession::ScreenWithAttributes() const { return Tmux("capture-pane -p -e -t main"); }

bool TmuxSession::Resize(int columns, int rows) {
  if (!TmuxSucceeds("resize-window -t main -x " + std::to_string(columns) + " -y " + std::to_string(rows))) {
    return false;
  }
  // The size changes only once tmux has accepted it, since Rows, Cells and TextAt shape their
  // results by it.
  columns_ = columns;
  rows_ = rows;
  return true;
}

// Asks tmux for the pane's shell, then takes the first process id from that shell's children list
// in Linux's /proc. The stream fails on an empty list, which gives 0.
int TmuxSession::ProgramPid() const {
  std::istringstream pane(Tmux("display-message -p -t main '#{pane_pid}'"));
  int shell = 0;
  if (!(pane >> shell)) return 0;
  std::ifstream children("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children");
  int child = 0;
  return children >> child ? child : 0;
}

std::vector<std::string> TmuxSession::Rows() const {
  std::vector<std::string> rows;
  std::istringstream lines(Screen());
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  rows.resize(static_cast<std::size_t>(rows_));
  return rows;
}

std::vector<std::vector<ScreenCell>> TmuxSession::Cells() const {
  std::vector<std::vector<ScreenCell>> rows;
  std::istringstream lines(ScreenWithAttributes());
  // tmux sets a color again only where it changes, even across rows.
  int fg = 7;
  int bg = 0;
  for (std::string line; std::getline(lines, line);) rows.push_back(ParseStyledRow(line, columns_, fg, bg));
  rows.resize(static_cast<std::size_t>(rows_), ParseStyledRow("", columns_));
  return rows;
}

std::string TmuxSession::TextAt(int row, int column, int length) const {
  const auto cells = Cells();
  std::string text;
  if (row < 1 || row > static_cast<int>(cells.size())) return text;
  // Stops at the right edge: from column 79 of 80, a length of 5 gives two cells.
  for (int i = 0; i < length && column - 1 + i < columns_; ++i) {
    text += cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1 + i)].Glyph;
  }
  return text;
}

std::pair<int, int> TmuxSession::Cursor() {
  std::pair<int, int> cursor{0, 0};
  Poll(std::chrono::seconds(5), [&] {
    std::istringstream position(Tmux("display-message -p -t main '#{cursor_x} #{cursor_y} #{cursor_flag}'"));
    int x = -1;
    int y = -1;
    int shown = 0;
    position >> x >> y >> shown;
    // tmux counts from 0, hence the + 1. If tmux gives no answer, shown stays 0 and polling goes
    // on.
    if (shown == 1) cursor = {x + 1, y + 1};
    return shown == 1;
  });
  return cursor;
}

bool TmuxSession::WaitFor(std::string_view text, std::chrono::milliseconds timeout) {
  // Rows are separated by line feeds in the capture, so a text that wraps onto the next row is not
  // found.
  return Poll(timeout, [&] { return Screen().find(text) != std::string::npos; });
}

bool TmuxSession::WaitGone(std::string_view text, std::chrono::milliseconds timeout) {
  return Poll(timeout, [&] { return Screen().find(text) == std::string::npos; });
}

std::optional<int> TmuxSession::WaitExit(std::chrono::milliseconds timeout) {
  std::optional<int> code;
  Poll(timeout, [&] {
    std::ifstream file(exitFile_);
    int value = 0;
    // The shell creates the file before echo fills it; a file still empty yields no number and is
    // tried again.
    if (file >> value) code = value;
    return code.has_value();
  });
  return code;
}

}  // namespace morvak::test

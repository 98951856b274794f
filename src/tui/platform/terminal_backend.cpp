#include "terminal_backend.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/cp437.h"
#include "terminal_signals.h"
#include "tui/screen/console_text.h"

// Curses and terminfo last: term.h defines macros for every capability name.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

namespace morvak::tui {
namespace {

// xterm mouse reporting: buttons, drags, any motion, in the SGR form.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
// xterm bracketed paste, for terminals with xterm mouse reporting whose
// terminfo entry does not name it (BE and BD).
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";
// Until the terminal's own strings are known: mouse and paste off, normal
// screen, cursor shown, attributes reset.
constexpr std::string_view kGenericReset =
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?2004l\x1b[?1049l\x1b[?25h\x1b[0m";
// How long a paste cut off by the end of the run may go on arriving.
constexpr int kPasteQuietMs = 200;
constexpr int kPasteLongestMs = 2000;
// A paste being dropped is read in large blocks.
constexpr std::size_t kPasteReadBytes = 65536;

// The backend that owns the terminal, for the exit hook: exit() runs no
// destructor of the caller's, but the terminal must still be given back.
TerminalBackend* gOwner = nullptr;

void CloseOwnerAtExit() {
  if (gOwner) gOwner->Close();
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string Capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// A terminal we can draw on: named, known to terminfo, with cursor
// addressing (curses would take "dumb", say, and draw nonsense). Asked of
// terminfo alone: curses itself keeps memory of a terminal it refused.
bool IsDrawableTerminal(int outFd) {
  const char* name = std::getenv("TERM");
  if (name == nullptr || *name == '\0') return false;
  int status = 0;
  if (setupterm(name, outFd, &status) != OK) return false;
  const bool drawable = !Capability("cup").empty();
  del_curterm(cur_term);
  return drawable;
}

// The program's mode of the terminal: raw (no line editing, no echo, no
// output translation), but the suspend key still stops the process as in
// any terminal program; Ctrl-C and the quit key come as bytes. NOFLSH: a
// stop must not throw away a screen half on its way to the terminal.
termios ProgramMode(const termios& found) {
  termios mode = found;
  ::cfmakeraw(&mode);
  mode.c_lflag |= ISIG | NOFLSH;
  mode.c_cc[VINTR] = _POSIX_VDISABLE;
  mode.c_cc[VQUIT] = _POSIX_VDISABLE;
  mode.c_cc[VSUSP] = found.c_cc[VSUSP];
  return mode;
}

// Drops the input waiting on `fd` now, whatever keeps coming after it: at
// most what was there when asked.
void DropWaitingInput(int fd) {
  int waiting = 0;
  if (::ioctl(fd, FIONREAD, &waiting) != 0 || waiting <= 0) return;
  char bytes[4096];
  std::size_t left = static_cast<std::size_t>(std::min(waiting, 1 << 16));
  while (left > 0) {
    pollfd input{fd, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0) return;
    const ssize_t n = ::read(fd, bytes, std::min(left, sizeof bytes));
    if (n <= 0) return;
    left -= static_cast<std::size_t>(n);
  }
}

// The terminal is driven in UTF-8: the environment's locale, or C.UTF-8
// when that is not a UTF-8 one.
void ChooseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_ALL, "C.UTF-8");
}

}  // namespace

int AnsiColorOf(int dosColor) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[dosColor & 7] | (dosColor & 8);
}

TerminalStyle StyleOf(std::uint8_t attr, int colors) {
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  TerminalStyle style;
  style.Blink = (attr & 0x80) != 0;
  if (colors >= 16) {
    style.Foreground = AnsiColorOf(foreground);
    style.Background = AnsiColorOf(background);
    return style;
  }
  if (colors >= 8) {
    style.Foreground = AnsiColorOf(foreground & 7);
    style.Background = AnsiColorOf(background);
    style.Bold = (foreground & 8) != 0;
    return style;
  }
  style.Invisible = (attr & 0x77) == 0 && !style.Blink;
  style.Reverse = background != 0;
  style.Bold = (foreground & 8) != 0;
  style.Underline = !style.Reverse && (foreground & 7) == 1;
  return style;
}

std::unique_ptr<TerminalBackend> TerminalBackend::Open(support::IntervalTimer& timer) {
  return Open(timer, STDIN_FILENO, STDOUT_FILENO);
}

std::unique_ptr<TerminalBackend> TerminalBackend::Open(support::IntervalTimer& timer, int inFd, int outFd) {
  if (gOwner != nullptr || !::isatty(inFd) || !::isatty(outFd) || !IsDrawableTerminal(outFd)) return nullptr;
  ChooseUtf8Locale();
  // Curses writes into a pipe; Present passes what it wrote on in one write.
  int relay[2];
  if (::pipe2(relay, O_CLOEXEC) != 0) return nullptr;
  ::fcntl(relay[1], F_SETPIPE_SZ, 1 << 20);
  ::fcntl(relay[0], F_SETFL, ::fcntl(relay[0], F_GETFL) | O_NONBLOCK);
  FILE* cursesOut = ::fdopen(relay[1], "w");
  const int inCopy = ::dup(inFd);
  FILE* cursesIn = inCopy >= 0 ? ::fdopen(inCopy, "r") : nullptr;
  terminal_signals::SaveSettings(inFd);
  terminal_signals::Arm(kGenericReset, CloseOwnerAtExit);
  SCREEN* screen = cursesOut && cursesIn ? newterm(nullptr, cursesOut, cursesIn) : nullptr;
  if (screen == nullptr) {
    terminal_signals::Disarm();
    if (cursesOut) std::fclose(cursesOut); else ::close(relay[1]);
    if (cursesIn) std::fclose(cursesIn); else if (inCopy >= 0) ::close(inCopy);
    ::close(relay[0]);
    return nullptr;
  }
  std::unique_ptr<TerminalBackend> backend(
      new TerminalBackend(timer, screen, {inFd, outFd, relay[0], cursesOut, cursesIn}));
  gOwner = backend.get();
  return backend;
}

TerminalBackend::TerminalBackend(support::IntervalTimer& timer, SCREEN* screen, const Channels& channels)
    : timer_(timer),
      screen_(screen),
      channels_(channels),
      decoder_(EscDelayFrom(std::getenv("ESCDELAY"))),
      lastCount_(timer.ReadTimer()) {
  pairs_.fill(-1);
  Setup();
}

TerminalBackend::~TerminalBackend() { Close(); }

void TerminalBackend::Setup() {
  // The program's mode on the terminal itself (curses only sees the pipe).
  termios found{};
  const bool haveMode = ::tcgetattr(channels_.In, &found) == 0;
  const termios mode = ProgramMode(found);
  if (haveMode) ::tcsetattr(channels_.In, TCSANOW, &mode);
  set_term(screen_);
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // the raw bytes go to our own decoder
  meta(stdscr, TRUE);
  set_escdelay(static_cast<int>(decoder_.EscDelayMs()));
  curs_set(0);
  if (has_colors() && start_color() == OK) colors_ = COLORS >= 16 ? 16 : 8;
  mouse_ = !Capability("kmous").empty();
  pasteOn_ = Capability("BE");
  pasteOff_ = Capability("BD");
  if ((pasteOn_.empty() || pasteOff_.empty()) && mouse_) {
    pasteOn_ = kPasteOn;
    pasteOff_ = kPasteOff;
  }
  alternateScreen_ = !Capability("smcup").empty() && !Capability("rmcup").empty();
  ReadSize();
  if (haveMode) terminal_signals::SetResumeState(EnterBytes(), mode);
  wclear(stdscr);
  wrefresh(stdscr);
  Relay();
  WriteAll(channels_.Out, (mouse_ ? std::string(kMouseOn) : std::string{}) + pasteOn_);
}

std::string TerminalBackend::FullScreenRegion() const {
  const std::string region = Capability("csr");
  if (region.empty()) return {};
  return tiparm(region.c_str(), 0, rows_ - 1);
}

void TerminalBackend::UpdateResetBytes() {
  // Curses may leave a scrolling region set; without an alternate screen
  // that would keep the shell's output on the last row after the run.
  std::string reset = FullScreenRegion();
  if (mouse_) reset += kMouseOff;
  reset += pasteOff_;
  const std::string normalScreen = Capability("rmcup");
  reset += normalScreen;
  if (normalScreen.empty()) {
    const std::string move = Capability("cup");
    if (!move.empty()) reset += tiparm(move.c_str(), rows_ - 1, 0);
  }
  reset += Capability("cnorm") + Capability("sgr0");
  terminal_signals::SetResetBytes(reset);
}

std::string TerminalBackend::EnterBytes() const {
  std::string enter = Capability("smcup");
  if (mouse_) enter += kMouseOn;
  return enter + pasteOn_;
}

void TerminalBackend::Relay(bool flushAttributes) {
  std::fflush(channels_.CursesOut);
  std::string bytes;
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(channels_.RelayIn, chunk, sizeof chunk);
    if (n > 0) {
      bytes.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  terminal_signals::SignalGuard guard;
  if (terminal_signals::IsGivenBack()) {
    attributes_.DropOutput();
    return;
  }
  std::string needed;
  attributes_.Feed(bytes, needed);
  if (flushAttributes) attributes_.Flush(needed);
  bytes = std::move(needed);
  bytesWritten_ += bytes.size();
  WriteAll(channels_.Out, bytes);
}

void TerminalBackend::Close() {
  if (!open_) return;
  open_ = false;
  if (gOwner == this) gOwner = nullptr;
  set_term(screen_);
  // A paste that the end of the run cut off is no input for the shell.
  if (decoder_.IsInPaste()) ReadRestOfPaste(false);
  // The shell gets the terminal with the attributes curses left.
  Relay(true);
  const bool givenBack = terminal_signals::IsGivenBack();
  // Still on the program's screen: scrolling over the whole screen again,
  // our modes off. endwin() then leaves the alternate screen, which puts
  // the cursor back below the shell's output.
  if (!givenBack) {
    std::string leave = FullScreenRegion();
    if (mouse_) leave += kMouseOff;
    leave += pasteOff_;
    WriteAll(channels_.Out, leave);
  }
  // Without an alternate screen the program's screen covered the shell's
  // output: the console text starts on a cleared screen instead.
  const std::string clearScreen = alternateScreen_ ? std::string{} : Capability("clear");
  curs_set(1);
  endwin();
  Relay();
  delscreen(screen_);
  std::fclose(channels_.CursesOut);
  std::fclose(channels_.CursesIn);
  ::close(channels_.RelayIn);
  terminal_signals::RestoreSettings();  // also drops the input still waiting
  terminal_signals::Disarm();
  std::fflush(stdout);
  if (!givenBack) WriteAll(channels_.Out, clearScreen);
  WriteAll(channels_.Out, ConsoleTextToUtf8(transcript_));
}

void TerminalBackend::ReadRestOfPaste(bool keepWhatFollows) {
  decoder_.DropRestOfPaste();
  const std::uint64_t start = NowMs();
  std::vector<char> bytes(kPasteReadBytes);
  while (decoder_.IsInPaste() && NowMs() - start < static_cast<std::uint64_t>(kPasteLongestMs)) {
    pollfd input{channels_.In, POLLIN, 0};
    if (::poll(&input, 1, kPasteQuietMs) <= 0) break;
    const ssize_t n = ::read(channels_.In, bytes.data(), bytes.size());
    if (n <= 0) break;
    decoder_.Feed(std::string_view(bytes.data(), static_cast<std::size_t>(n)), NowMs());
    if (keepWhatFollows) {
      TakeDecoded();
    } else {
      decoder_.Take(NowMs());
    }
  }
}

void TerminalBackend::DropRestOfPaste() {
  // The pasted keys decoded already wait at the front of the queue, also
  // when the whole paste came in one read and its end mark is decoded;
  // the bytes still waiting are not decoded.
  const bool inPaste = decoder_.IsInPaste();
  decoder_.DropRestOfPaste();
  TakeDecoded();
  DropPastedKeys(events_);
  if (inPaste) ReadRestOfPaste(true);
}

void TerminalBackend::ReadSize() {
  winsize size{};
  if (::ioctl(channels_.Out, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  getmaxyx(stdscr, rows_, columns_);
  UpdateResetBytes();
}

short TerminalBackend::PairOf(int foreground, int background) {
  const int key = foreground * 16 + background;
  if (pairs_[static_cast<std::size_t>(key)] < 0) {
    const int pair = alloc_pair(foreground, background);
    pairs_[static_cast<std::size_t>(key)] = static_cast<short>(pair < 0 ? 0 : pair);
  }
  return pairs_[static_cast<std::size_t>(key)];
}

void TerminalBackend::DrawCell(int column, int row, const Cell& cell) {
  if (column > columns_ || row > rows_) return;
  const TerminalStyle style = StyleOf(cell.Attr, colors_);
  const char32_t glyph = support::Cp437ToUnicode(cell.Char);
  wchar_t text[2] = {style.Invisible || glyph == 0 ? L' ' : static_cast<wchar_t>(glyph), 0};
  attr_t attrs = A_NORMAL;
  if (style.Bold) attrs |= A_BOLD;
  if (style.Blink) attrs |= A_BLINK;
  if (style.Reverse) attrs |= A_REVERSE;
  if (style.Underline) attrs |= A_UNDERLINE;
  int pair = colors_ > 0 ? PairOf(style.Foreground, style.Background) : 0;
  cchar_t shown;
  setcchar(&shown, text, attrs, static_cast<short>(pair), &pair);
  mvwadd_wch(stdscr, row - 1, column - 1, &shown);
}

void TerminalBackend::Present(std::span<const ScreenRow> rows, const CursorState& cursor) {
  if (!open_) return;
  set_term(screen_);
  stepTime_ = 0;
  if (terminal_signals::TakeResumed()) Repaint();
  if (shown_.size() != rows.size() || (!rows.empty() && shown_.front().size() != rows.front().size())) {
    shown_.assign(rows.size(), rows.empty() ? ScreenRow{} : ScreenRow(rows.front().size()));
    shownValid_ = false;
  }
  for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
    const ScreenRow& next = rows[static_cast<std::size_t>(row - 1)];
    ScreenRow& shown = shown_[static_cast<std::size_t>(row - 1)];
    for (int column = 1; column <= static_cast<int>(next.size()) && column <= static_cast<int>(shown.size()); ++column) {
      const Cell& cell = next[static_cast<std::size_t>(column - 1)];
      if (shownValid_ && shown[static_cast<std::size_t>(column - 1)] == cell) continue;
      DrawCell(column, row, cell);
      shown[static_cast<std::size_t>(column - 1)] = cell;
    }
  }
  shownValid_ = true;
  if (cursor.Shape != cursor_.Shape) {
    curs_set(cursor.Shape == CursorShape::Hidden ? 0 : cursor.Shape == CursorShape::Block ? 2 : 1);
  }
  if (cursor.Shape != CursorShape::Hidden && cursor.Row <= rows_ && cursor.Column <= columns_) {
    wmove(stdscr, cursor.Row - 1, cursor.Column - 1);
  }
  cursor_ = cursor;
  // While the shell has the terminal, the screen only changes in memory;
  // taking the terminal back draws it whole.
  if (terminal_signals::IsGivenBack()) return;
  wrefresh(stdscr);
  Relay();
}

void TerminalBackend::PresentStep(std::span<const ScreenRow> rows, const CursorState& cursor, unsigned stepMs) {
  stepTime_ += stepMs;
  if (stepTime_ >= kStepFrameMs) Present(rows, cursor);
}

void TerminalBackend::Repaint() {
  const int oldColumns = columns_;
  const int oldRows = rows_;
  ReadSize();
  if (oldColumns != columns_ || oldRows != rows_) {
    // Keys typed during the stop go before the new size: after a resize to
    // a too small terminal they would be dropped.
    pollfd input{channels_.In, POLLIN, 0};
    if (!inputEnded_ && ::poll(&input, 1, 0) > 0 && (input.revents & (POLLIN | POLLHUP | POLLERR))) ReadKeys();
    TakeDecoded();
    shownValid_ = false;
    events_.push_back(ResizeEvent{columns_, rows_});
  }
  // What curses believes of the cursor and the screen is stale: the
  // terminal was reset for the shell.
  attributes_.Forget();
  const int shape = cursor_.Shape == CursorShape::Hidden ? 0 : cursor_.Shape == CursorShape::Block ? 2 : 1;
  curs_set(1);
  curs_set(shape);
  clearok(curscr, TRUE);
  wrefresh(stdscr);
  Relay();
}

std::uint64_t TerminalBackend::NowMs() {
  const std::uint32_t count = timer_.ReadTimer();
  countRemainder_ += static_cast<std::uint64_t>(count - lastCount_) * 1000;
  lastCount_ = count;
  elapsedMs_ += countRemainder_ / support::IntervalTimer::kCountsPerSecond;
  countRemainder_ %= support::IntervalTimer::kCountsPerSecond;
  return elapsedMs_;
}

void TerminalBackend::ReadKeys() {
  char bytes[512];
  const ssize_t n = ::read(channels_.In, bytes, sizeof bytes);
  if (n > 0) {
    decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)), NowMs());
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    inputEnded_ = true;
  }
}

bool TerminalBackend::ReadInput(int timeoutMs) {
  pollfd fds[2] = {{channels_.In, POLLIN, 0}, {terminal_signals::WakeFd(), POLLIN, 0}};
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  int ready = ::poll(fds, count, timeoutMs);
  // A handler interrupted the wait (a continue after a stop, with a resize
  // pending, say): keys typed meanwhile are waiting already and must be read
  // with its news, or a resize to a too small terminal would come first and
  // have them dropped.
  if (ready < 0 && errno == EINTR) {
    ready = ::poll(fds, count, 0);
    if (ready < 0 && errno == EINTR) ready = 0;
  }
  if (ready < 0) return false;
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) ReadKeys();
  if (ready > 0 && fds[1].fd >= 0 && (fds[1].revents & POLLIN)) {
    char drain[64];
    while (::read(fds[1].fd, drain, sizeof drain) > 0) {
    }
  }
  const bool resumed = terminal_signals::TakeResumed();
  const bool resized = terminal_signals::TakeResized();
  // Keys read together with a resume or a resize were typed before it: they
  // go first.
  if (resumed || resized) TakeDecoded();
  if (resumed) {
    set_term(screen_);
    Repaint();
  }
  if (resized) {
    set_term(screen_);
    ReadSize();
    clearok(curscr, TRUE);
    shownValid_ = false;
    events_.push_back(ResizeEvent{columns_, rows_});
  }
  // An interrupted wait may have brought news from a handler.
  return ready != 0 || resumed || resized;
}

void TerminalBackend::TakeDecoded() {
  const auto decoded = decoder_.Take(NowMs());
  for (int i = 0; i < decoded.Refused; ++i) Bell();
  events_.insert(events_.end(), decoded.Events.begin(), decoded.Events.end());
}

std::optional<Event> TerminalBackend::ReadEvent(int timeoutMs) {
  const std::uint64_t start = NowMs();
  for (;;) {
    TakeDecoded();
    if (!events_.empty()) {
      Event event = events_.front();
      events_.pop_front();
      return event;
    }
    if (inputEnded_) return std::nullopt;
    const std::uint64_t now = NowMs();
    std::int64_t wait = timeoutMs < 0 ? -1 : static_cast<std::int64_t>(start + timeoutMs) - static_cast<std::int64_t>(now);
    if (timeoutMs >= 0 && wait < 0) return std::nullopt;
    if (const auto deadline = decoder_.Deadline()) {
      const auto untilDeadline = static_cast<std::int64_t>(*deadline) - static_cast<std::int64_t>(now);
      wait = wait < 0 ? std::max<std::int64_t>(untilDeadline, 0) : std::min(wait, std::max<std::int64_t>(untilDeadline, 0));
    }
    const bool got = ReadInput(static_cast<int>(wait));
    if (!got && timeoutMs == 0 && !decoder_.HasPending()) return std::nullopt;
  }
}

void TerminalBackend::DiscardInput() {
  ::tcflush(channels_.In, TCIFLUSH);
  DropWaitingInput(channels_.In);
  decoder_.Clear();
  // A new size still has to reach the screen.
  std::erase_if(events_, [](const Event& event) { return !std::holds_alternative<ResizeEvent>(event); });
}

void TerminalBackend::Bell() {
  if (!open_ || terminal_signals::IsGivenBack()) return;
  set_term(screen_);
  beep();
  Relay();
}

}  // namespace morvak::tui

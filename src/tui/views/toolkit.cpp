#include "tui/views/toolkit.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "tui/views/toolkit_messages.h"

namespace morvak::tui {

std::pair<int, int> ScreenSizeFor(int terminalColumns, int terminalRows) {
  if (terminalColumns <= 0 || terminalRows <= 0) return {kScreenWidth, kScreenRows};
  // Each side is raised on its own, so a 100 x 20 terminal gets a 100 x 24 screen.
  return {std::max(terminalColumns, kMinScreenColumns), std::max(terminalRows, kMinScreenRows)};
}

namespace {

bool IsTooSmall(int columns, int rows) {
  // A size of 0 means no terminal, which does not count as too small: no notice is shown and no
  // input is dropped.
  return columns > 0 && rows > 0 && (columns < kMinScreenColumns || rows < kMinScreenRows);
}

}  // namespace

Toolkit::Toolkit(Backend& backend, support::IntervalTimer& timer)
    : backend_(backend),
      timer_(timer),
      screen_(ScreenSizeFor(backend.Columns(), backend.Rows()).first,
              ScreenSizeFor(backend.Columns(), backend.Rows()).second),
      mouse_(backend.HasMouse()),
      console_(screen_, backend),
      delay_([](unsigned milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
      }),
      terminalColumns_(backend.Columns()),
      terminalRows_(backend.Rows()) {
  // The mouse starts with its area equal to its screen, so this widens or shrinks both to the real
  // size.
  mouse_.SetScreen(screen_.Full());
}

bool Toolkit::CanShowWindows() const { return backend_.Columns() > 0 && backend_.Rows() > 0; }

bool Toolkit::IsTerminalTooSmall() const { return IsTooSmall(terminalColumns_, terminalRows_); }

void Toolkit::WriteConsole(std::string_view text) {
  console_.Write(text);
  // Holds the text cursor on the last column when the console's column lies beyond it.
  cursor_ = {std::min(console_.Column(), screen_.Columns()), console_.Row(), CursorShape::Underline};
  Flush();
}

void Toolkit::WriteConsoleLine(std::string_view text) {
  WriteConsole(text);
  WriteConsole("\r\n");
}

const std::vector<ScreenRow>& Toolkit::ShownRows() {
  frame_ = screen_.AllRows();
  if (topRow_ && topRow_->first >= 1 && topRow_->first <= screen_.Rows() &&
      topRow_->second.size() == static_cast<std::size_t>(screen_.Columns())) {
    frame_[static_cast<std::size_t>(topRow_->first - 1)] = topRow_->second;
  }
  if (mouse_.IsPresent() && mouse_.IsShown() && mouse_.IsPointerKnown() &&
      screen_.IsOnScreen(mouse_.Column(), mouse_.Row())) {
    frame_[static_cast<std::size_t>(mouse_.Row() - 1)][static_cast<std::size_t>(mouse_.Column() - 1)] =
        mouse_.GetCursor();
  }
  return frame_;
}

void Toolkit::PresentNotice() {
  const int columns = backend_.Columns();
  const int rows = backend_.Rows();
  // Both sizes are positive here, since the callers test IsTooSmall first.
  frame_.assign(static_cast<std::size_t>(rows), ScreenRow(static_cast<std::size_t>(columns), Cell{}));
  const auto lines = TooSmallNotice(columns, rows);
  // Rows count from 1: two lines on 10 rows start at row 5. The max keeps the start on the
  // terminal when the notice is larger than it, and the loops cut the rest.
  const int top = std::max(1, (rows - static_cast<int>(lines.size())) / 2 + 1);
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) <= rows; ++i) {
    const std::string& line = lines[i];
    const int left = std::max(1, (columns - static_cast<int>(line.size())) / 2 + 1);
    ScreenRow& row = frame_[static_cast<std::size_t>(top - 1) + i];
    for (std::size_t k = 0; k < line.size() && left + static_cast<int>(k) <= columns; ++k) {
      row[static_cast<std::size_t>(left - 1) + k] = {static_cast<std::uint8_t>(line[k]), kNormalAttr};
    }
  }
  backend_.Present(frame_, CursorState{1, 1, CursorShape::Hidden});
}

void Toolkit::Flush() {
  // The terminal's own size decides, even before its resize is read: a
  // screen larger than the terminal is never shown cut.
  if (IsTooSmall(backend_.Columns(), backend_.Rows())) {
    PresentNotice();
    return;
  }
  backend_.Present(ShownRows(), cursor_);
}

void Toolkit::FlushStep(unsigned stepMs) {
  if (IsTooSmall(backend_.Columns(), backend_.Rows())) {
    PresentNotice();
    return;
  }
  backend_.PresentStep(ShownRows(), cursor_, stepMs);
}

void Toolkit::ApplyReadEvent(const Event& event) {
  if (const auto* key = std::get_if<KeyEvent>(&event)) {
    shiftHeld_ = key->Shift;
  } else if (const auto* mouse = std::get_if<MouseEvent>(&event)) {
    mouse_.Apply(*mouse);
  } else if (const auto* resize = std::get_if<ResizeEvent>(&event)) {
    ApplyResize(*resize);
  }
}

void Toolkit::ApplyResize(const ResizeEvent& resize) {
  terminalColumns_ = resize.Columns;
  terminalRows_ = resize.Rows;
  // The mouse reports of the time the terminal is too small are dropped,
  // their releases too: no button counts as held across it.
  if (IsTerminalTooSmall()) mouse_.ReleaseAll();
  const auto [columns, rows] = ScreenSizeFor(resize.Columns, resize.Rows);
  if (columns == screen_.Columns() && rows == screen_.Rows()) return;

  // The text cursor moves with the topmost window it stands in.
  const std::vector<OpenWindow*> windows = openWindows_;
  const OpenWindow* withCursor = nullptr;
  for (auto it = windows.rbegin(); it != windows.rend() && withCursor == nullptr; ++it) {
    if ((*it)->Inner().Contains(cursor_.Column, cursor_.Row)) withCursor = *it;
  }
  const Rect cursorWindowBefore = withCursor ? withCursor->Inner() : Rect{};

  const int formerRows = screen_.Rows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->RemoveForResize();
  console_.KeepWithinRows(rows);
  screen_.Resize(columns, rows);
  mouse_.SetScreen(screen_.Full());
  const auto hooks = resizeHooks_;
  for (const auto& hook : hooks) hook.second(formerRows);
  for (OpenWindow* window : windows) window->RestoreAfterResize();

  if (withCursor != nullptr) {
    cursor_.Column += withCursor->Inner().X1 - cursorWindowBefore.X1;
    cursor_.Row += withCursor->Inner().Y1 - cursorWindowBefore.Y1;
  }
  cursor_.Column = std::clamp(cursor_.Column, 1, columns);
  cursor_.Row = std::clamp(cursor_.Row, 1, rows);
}

std::optional<Event> Toolkit::ReadBackend(int timeoutMs) {
  for (;;) {
    // Once input has ended, what comes is the backend's answer to a read
    // that cannot be answered any more; it is never dropped.
    const bool ended = backend_.IsInputEnded();
    auto event = backend_.ReadEvent(timeoutMs);
    if (!event) return std::nullopt;
    const bool dropped = IsTerminalTooSmall() && !std::holds_alternative<ResizeEvent>(*event) && !ended;
    if (!dropped) {
      ApplyReadEvent(*event);
      return event;
    }
    // Typed at a screen that is not shown: dropped, except Ctrl-C, which
    // ends the run as Ctrl-Break does.
    const auto* key = std::get_if<KeyEvent>(&*event);
    if (key != nullptr && key->Code == kKeyCtrlBreak) {
      quitting_ = true;
      return event;
    }
  }
}

std::optional<Event> Toolkit::NextQueuedOrRead(int timeoutMs) {
  if (quitting_) return KeyEvent{kKeyCtrlBreak};
  if (!pending_.empty()) {
    Event event = pending_.front();
    pending_.pop_front();
    return event;
  }
  return ReadBackend(timeoutMs);
}

void Toolkit::WaitForRoom() {
  while (IsTerminalTooSmall() && !quitting_) {
    Flush();
    // The result can be ignored: a resize has updated the terminal size and Ctrl-C has set
    // quitting_, and the loop tests both.
    ReadBackend(-1);
    if (backend_.IsInputEnded()) return;
  }
}

void Toolkit::AddOpenWindow(OpenWindow& window) {
  RemoveOpenWindow(window);
  openWindows_.push_back(&window);
}

void Toolkit::RemoveOpenWindow(OpenWindow& window) { std::erase(openWindows_, &window); }

void Toolkit::SetResizeHook(const void* owner, ResizeHook hook) {
  // Keeps one hook per owner; a replaced hook moves to the end of the calling order.
  ClearResizeHook(owner);
  resizeHooks_.emplace_back(owner, std::move(hook));
}

void Toolkit::ClearResizeHook(const void* owner) {
  std::erase_if(resizeHooks_, [owner](const auto& entry) { return entry.first == owner; });
}

Event Toolkit::NextEvent() {
  Flush();
  for (;;) {
    auto event = NextQueuedOrRead(-1);
    if (!event) {
      if (backend_.IsInputEnded()) return KeyEvent{kKeyEsc};
      continue;
    }
    if (std::holds_alternative<ResizeEvent>(*event)) Flush();
    return *event;
  }
}

std::optional<Event> Toolkit::PollEvent() { return NextQueuedOrRead(0); }

void Toolkit::ReadAhead() {
  if (quitting_) return;
  while (auto event = ReadBackend(0)) {
    pending_.push_back(*event);
    // The quitting state now answers every Take, so reading further would gain nothing.
    if (quitting_) return;
  }
}

bool Toolkit::KeyWaiting() {
  if (quitting_) return true;
  ReadAhead();
  for (const Event& event : pending_) {
    if (std::holds_alternative<KeyEvent>(event)) return true;
  }
  return false;
}

void Toolkit::WaitForKey() {
  Flush();
  for (;;) {
    const auto event = NextQueuedOrRead(-1);
    if (event && std::holds_alternative<ResizeEvent>(*event)) Flush();
    if (!event || std::holds_alternative<KeyEvent>(*event) || backend_.IsInputEnded()) break;
  }
  pending_.clear();
  backend_.DiscardInput();
}

void Toolkit::DiscardMouseEvents() {
  ReadAhead();
  std::erase_if(pending_, [](const Event& event) { return std::holds_alternative<MouseEvent>(event); });
}

void Toolkit::DropRestOfPaste() {
  // A typed key read ahead behind the pasted keys: the paste has ended.
  if (!DropPastedKeys(pending_)) backend_.DropRestOfPaste();
}

void Toolkit::Delay(unsigned milliseconds) {
  // An empty delay function means no waiting at all.
  if (delay_) delay_(milliseconds);
}

}  // namespace morvak::tui

#include "tui/views/toolkit.h"

#include <array>
#include <chrono>
#include <thread>

namespace morvak::tui {

Toolkit::Toolkit(Backend& backend, support::IntervalTimer& timer)
    : backend_(backend),
      timer_(timer),
      mouse_(backend.HasMouse()),
      console_(screen_, backend),
      delay_([](unsigned milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
      }) {}

bool Toolkit::CanShowWindows() const {
  return backend_.Columns() >= kScreenWidth && backend_.Rows() >= kScreenRows;
}

void Toolkit::WriteConsole(std::string_view text) {
  console_.Write(text);
  cursor_ = {std::min(console_.Column(), kScreenWidth), console_.Row(), CursorShape::Underline};
  Flush();
}

void Toolkit::WriteConsoleLine(std::string_view text) {
  WriteConsole(text);
  WriteConsole("\r\n");
}

std::array<ScreenRow, kScreenRows> Toolkit::ShownRows() const {
  std::array<ScreenRow, kScreenRows> rows;
  for (int row = 1; row <= kScreenRows; ++row) rows[row - 1] = screen_.GetRow(row);
  if (mouse_.IsPresent() && mouse_.IsShown() && mouse_.IsPointerKnown()) {
    rows[mouse_.Row() - 1][mouse_.Column() - 1] = mouse_.GetCursor();
  }
  return rows;
}

void Toolkit::Flush() { backend_.Present(ShownRows(), cursor_); }

void Toolkit::FlushStep(unsigned stepMs) { backend_.PresentStep(ShownRows(), cursor_, stepMs); }

void Toolkit::Note(const Event& event) {
  if (const auto* key = std::get_if<KeyEvent>(&event)) {
    shiftHeld_ = key->Shift;
  } else if (const auto* mouse = std::get_if<MouseEvent>(&event)) {
    mouse_.Apply(*mouse);
  }
}

std::optional<Event> Toolkit::Take(int timeoutMs) {
  if (!pending_.empty()) {
    Event event = pending_.front();
    pending_.pop_front();
    return event;
  }
  auto event = backend_.ReadEvent(timeoutMs);
  if (event) Note(*event);
  return event;
}

Event Toolkit::NextEvent() {
  Flush();
  for (;;) {
    auto event = Take(-1);
    if (!event) {
      if (backend_.IsInputEnded()) return KeyEvent{kKeyEsc};
      continue;
    }
    if (std::holds_alternative<ResizeEvent>(*event)) Flush();
    return *event;
  }
}

std::optional<Event> Toolkit::PollEvent() { return Take(0); }

void Toolkit::ReadAhead() {
  while (auto event = backend_.ReadEvent(0)) {
    Note(*event);
    pending_.push_back(*event);
  }
}

bool Toolkit::KeyWaiting() {
  ReadAhead();
  for (const Event& event : pending_) {
    if (std::holds_alternative<KeyEvent>(event)) return true;
  }
  return false;
}

void Toolkit::WaitForKey() {
  Flush();
  for (;;) {
    const auto event = Take(-1);
    if (!event || std::holds_alternative<KeyEvent>(*event) || backend_.IsInputEnded()) break;
  }
  pending_.clear();
  backend_.DiscardInput();
}

void Toolkit::DiscardMouseEvents() {
  ReadAhead();
  std::erase_if(pending_, [](const Event& event) { return std::holds_alternative<MouseEvent>(event); });
}

void Toolkit::Delay(unsigned milliseconds) {
  if (delay_) delay_(milliseconds);
}

GestureState ButtonRelease::Feed(const Event& event) {
  if (std::holds_alternative<KeyEvent>(event)) {
    toolkit_->PushBack(event);
    toolkit_->GetMouse().ReleaseAll();
    return GestureState::Done;
  }
  return IsOver() ? GestureState::Done : GestureState::Going;
}

}  // namespace morvak::tui

#include "tui/screen/event.h"

#include <algorithm>
#include <iomanip>
#include <ostream>

namespace morvak::tui {

std::ostream& operator<<(std::ostream& out, const KeyEvent& event) {
  const auto flags = out.flags();
  out << "Key " << std::hex << std::uppercase << std::setfill('0') << std::setw(4) << event.Code
      << "h";
  // Puts back the caller's number base, or later coordinates would print in hexadecimal.
  out.flags(flags);
  return out << (event.Shift ? " shift" : "") << (event.Pasted ? " pasted" : "");
}

std::ostream& operator<<(std::ostream& out, const MouseEvent& event) {
  // Indexed by the enum's value, so the names must keep the order Press, Release, Move.
  static constexpr const char* kActions[] = {"press", "release", "move"};
  return out << "Mouse " << kActions[static_cast<int>(event.Action)] << " button "
             << static_cast<int>(event.Button) << " at " << event.Column << "," << event.Row
             << (event.Shift ? " shift" : "");
}

std::ostream& operator<<(std::ostream& out, const ResizeEvent& event) {
  return out << "Resize " << event.Columns << "x" << event.Rows;
}

std::ostream& operator<<(std::ostream& out, const Event& event) {
  std::visit([&out](const auto& e) { out << e; }, event);
  return out;
}

bool DropPastedKeys(std::deque<Event>& events) {
  const auto typed = [](const Event& event) { return std::holds_alternative<KeyEvent>(event) && !IsPastedKey(event); };
  const auto end = std::find_if(events.begin(), events.end(), typed);
  const bool ended = end != events.end();
  events.erase(std::remove_if(events.begin(), end, IsPastedKey), end);
  return ended;
}

}  // namespace morvak::tui

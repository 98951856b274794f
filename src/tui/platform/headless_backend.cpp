/*
 * Stands in for a terminal by playing queued events and keeping the last presented cells in
 * memory. Script and Type fill the queue that ReadEvent empties from the front, while Present
 * replaces the cells that Text and Attributes turn into strings for comparison.
 */
#include "tui/platform/headless_backend.h"

#include <algorithm>

#include "support/cp437.h"
#include "support/text_helpers.h"

namespace morvak::tui {

HeadlessBackend::HeadlessBackend(const Options& options)
    : options_(options),
      rows_(static_cast<std::size_t>(std::max(options.Rows, 0)),
            ScreenRow(static_cast<std::size_t>(std::max(options.Columns, 0)))) {}

// Changes only the size reported to callers; the stored cells keep their old dimensions until the
// next Present.
void HeadlessBackend::SetSize(int columns, int rows) {
  options_.Columns = columns;
  options_.Rows = rows;
}

void HeadlessBackend::Script(std::initializer_list<Event> events) {
  script_.insert(script_.end(), events.begin(), events.end());
}

void HeadlessBackend::Type(std::string_view text) {
  for (char ch : text) script_.push_back(KeyEvent{CharKey(static_cast<std::uint8_t>(ch))});
}

std::string HeadlessBackend::Text() const {
  std::string text;
  for (const auto& row : rows_) {
    std::string line;
    for (const Cell& cell : row) {
      const char32_t glyph = support::Cp437ToUnicode(cell.Char);
      // A byte without a glyph becomes a blank, so the cells after it keep their columns.
      support::AppendUtf8(line, glyph == 0 ? U' ' : glyph);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + '\n';
  }
  return text;
}

std::string HeadlessBackend::Attributes() const {
  std::string text;
  for (const auto& row : rows_) {
    for (const Cell& cell : row) text += support::HexByte(cell.Attr);
    text += '\n';
  }
  return text;
}

void HeadlessBackend::Present(std::span<const ScreenRow> rows, const CursorState& cursor) {
  rows_.assign(rows.begin(), rows.end());
  cursor_ = cursor;
  ++presents_;
}

std::optional<Event> HeadlessBackend::ReadEvent(int timeoutMs) {
  if (script_.empty()) {
    // Zero or a positive timeout reports that nothing came; only a negative one, a wait without
    // limit, gets the Esc.
    if (timeoutMs >= 0) return std::nullopt;
    return KeyEvent{kKeyEsc};
  }
  Event event = script_.front();
  script_.pop_front();
  if (const auto* resize = std::get_if<ResizeEvent>(&event)) SetSize(resize->Columns, resize->Rows);
  return event;
}

}  // namespace morvak::tui

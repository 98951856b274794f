#include "testing/scripted_backend.h"

#include <algorithm>

#include "support/cp437.h"
#include "support/text_helpers.h"

namespace morvak::test {

void ScriptedBackend::Script(std::initializer_list<tui::Event> events) {
  for (const tui::Event& event : events) Push(event);
}

ScriptedBackend& ScriptedBackend::Type(std::string_view text) {
  // The cast keeps bytes from 128 up from turning negative where char is signed.
  for (char ch : text) Key(tui::CharKey(static_cast<std::uint8_t>(ch)));
  return *this;
}

std::string ScriptedBackend::Text() const {
  std::string text;
  for (const auto& row : rows_) {
    std::string line;
    for (const tui::Cell& cell : row) {
      const char32_t glyph = support::Cp437ToUnicode(cell.Char);
      // A cell without a glyph becomes a blank, so it is also cut at the end of a row.
      support::AppendUtf8(line, glyph == 0 ? U' ' : glyph);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + '\n';
  }
  return text;
}

std::string ScriptedBackend::Attributes() const {
  std::string text;
  for (const auto& row : rows_) {
    // Nothing is cut here, so column `c`, counted from 0, starts at character 2 * c of its row.
    for (const tui::Cell& cell : row) text += support::HexByte(cell.Attr);
    text += '\n';
  }
  return text;
}

bool ScriptedBackend::EverShown(std::string_view text) const {
  // Only kept screens are searched, so without KeepScreens the answer is false.
  return std::any_of(screens_.begin(), screens_.end(),
                     [text](const std::string& screen) { return screen.find(text) != std::string::npos; });
}

std::vector<std::string> ScriptedBackend::Appearances(const std::vector<std::string>& texts) const {
  std::vector<std::string> seen;
  const std::string* previous = nullptr;
  for (const auto& screen : screens_) {
    for (const auto& text : texts) {
      const bool now = screen.find(text) != std::string::npos;
      // A text counts when it was missing from the screen before. For A and B, the screens "A", "A
      // B", "B", "A B" give A, B, A. Texts that arrive together follow the order of `texts`.
      if (now && (previous == nullptr || previous->find(text) == std::string::npos)) seen.push_back(text);
    }
    previous = &screen;
  }
  return seen;
}

void ScriptedBackend::Present(std::span<const tui::ScreenRow> rows, const tui::CursorState& cursor) {
  rows_.assign(rows.begin(), rows.end());
  cursor_ = cursor;
  ++presents_;
  if (options_.KeepScreens) {
    std::string text = Text();
    // Only a repeat of the screen just before is dropped; an earlier screen that comes back is
    // kept again.
    if (screens_.empty() || screens_.back() != text) screens_.push_back(std::move(text));
  }
}

std::optional<tui::Event> ScriptedBackend::ReadEvent(int timeoutMs) {
  // Without TypeAhead this also holds back the source.
  if (timeoutMs >= 0 && !options_.TypeAhead) return std::nullopt;
  // Taken before any action runs, so it shows what the operator saw; one waiting read gives one
  // snapshot however many actions it passes.
  if (timeoutMs < 0 && options_.SnapshotWaits) snapshots_.push_back({Text(), Attributes()});
  while (!script_.empty()) {
    // A look ahead stops at an action: what follows it has not come yet.
    if (timeoutMs >= 0 && std::holds_alternative<Action>(script_.front())) return std::nullopt;
    auto step = std::move(script_.front());
    // The step leaves the queue before it runs, so an action that looks at the script or changes
    // it does not meet itself.
    script_.pop_front();
    if (auto* action = std::get_if<Action>(&step)) {
      (*action)();
      continue;
    }
    return Give(std::get<tui::Event>(step));
  }
  if (source_ != nullptr) {
    auto event = source_->Next(timeoutMs);
    if (event) return Give(*event);
    return std::nullopt;
  }
  if (timeoutMs >= 0) return std::nullopt;
  // This Esc bypasses Give and is not counted for DoBefore.
  return tui::KeyEvent{tui::kKeyEsc};
}

tui::Event ScriptedBackend::Give(const tui::Event& event) {
  // Counting starts at 1, so the initial `actionAt_` of 0 matches no event. The action runs before
  // a resize takes effect and still sees the old size.
  if (++given_ == actionAt_ && atAction_) atAction_();
  if (const auto* resize = std::get_if<tui::ResizeEvent>(&event)) SetSize(resize->Columns, resize->Rows);
  return event;
}

void ScriptedBackend::DiscardInput() {
  // Only events waiting ahead of the next action are dropped: a test's
  // later keys belong to a later screen.
  while (!script_.empty() && std::holds_alternative<tui::Event>(script_.front())) script_.pop_front();
}

void ScriptedBackend::DropRestOfPaste() {
  const auto pasted = [](const std::variant<tui::Event, Action>& item) {
    const auto* event = std::get_if<tui::Event>(&item);
    return event != nullptr && tui::IsPastedKey(*event);
  };
  while (!script_.empty() && pasted(script_.front())) script_.pop_front();
}

}  // namespace morvak::test

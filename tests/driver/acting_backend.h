#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tui/platform/headless_backend.h"
#include "tui/screen/key_codes.h"

namespace morvak::driver::fixtures {

// A headless backend whose script may hold actions besides events: an
// action runs when the program reads past it (to change files between two
// keys, say). Every screen it is shown is kept as text, so that a test can
// ask whether a box ever appeared. Once the script is played out, reads
// give Esc, so a run always ends.
class ActingBackend final : public tui::Backend {
 public:
  using Action = std::function<void()>;

  explicit ActingBackend(tui::HeadlessBackend::Options options = {}) : screen_(options) {}

  ActingBackend& Key(tui::KeyCode code) {
    script_.emplace_back(tui::Event{tui::KeyEvent{code}});
    return *this;
  }
  // Each byte of a code page 437 text as a typed key.
  ActingBackend& Type(std::string_view text) {
    for (char ch : text) Key(tui::CharKey(static_cast<std::uint8_t>(ch)));
    return *this;
  }
  ActingBackend& Do(Action action) {
    script_.emplace_back(std::move(action));
    return *this;
  }
  // The terminal takes a new size, reported when the program reads this far.
  ActingBackend& Resize(int columns, int rows) {
    script_.emplace_back(tui::Event{tui::ResizeEvent{columns, rows}});
    return *this;
  }
  // The terminal's size from now on, before any resize is reported.
  void SetSize(int columns, int rows) { screen_.SetSize(columns, rows); }

  // The last screen shown, and every different screen shown so far.
  const tui::HeadlessBackend& Shown() const { return screen_; }
  const std::vector<std::string>& Screens() const { return screens_; }
  // Whether any screen shown held `text` (UTF-8).
  bool EverShown(std::string_view text) const {
    for (const auto& s : screens_) {
      if (s.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Each time one of `texts` comes onto the screen (it was not on the
  // screen shown before), in order.
  std::vector<std::string> Appearances(const std::vector<std::string>& texts) const {
    std::vector<std::string> seen;
    const std::string* previous = nullptr;
    for (const auto& s : screens_) {
      for (const auto& text : texts) {
        const bool now = s.find(text) != std::string::npos;
        if (now && (previous == nullptr || previous->find(text) == std::string::npos)) seen.push_back(text);
      }
      previous = &s;
    }
    return seen;
  }

  int Columns() const override { return screen_.Columns(); }
  int Rows() const override { return screen_.Rows(); }
  bool HasColors() const override { return screen_.HasColors(); }
  bool HasMouse() const override { return screen_.HasMouse(); }
  void Present(std::span<const tui::ScreenRow> rows, const tui::CursorState& cursor) override {
    screen_.Present(rows, cursor);
    std::string text = screen_.Text();
    if (screens_.empty() || screens_.back() != text) screens_.push_back(std::move(text));
  }
  std::optional<tui::Event> ReadEvent(int timeoutMs) override {
    while (!script_.empty()) {
      // A look ahead stops at an action: what follows it has not come yet.
      if (timeoutMs >= 0 && std::holds_alternative<Action>(script_.front())) return std::nullopt;
      auto step = std::move(script_.front());
      script_.pop_front();
      if (auto* action = std::get_if<Action>(&step)) {
        (*action)();
        continue;
      }
      const tui::Event event = std::get<tui::Event>(step);
      if (const auto* resize = std::get_if<tui::ResizeEvent>(&event)) SetSize(resize->Columns, resize->Rows);
      return event;
    }
    if (timeoutMs >= 0) return std::nullopt;
    return tui::KeyEvent{tui::kKeyEsc};
  }
  void DiscardInput() override {
    // Only events waiting ahead of the next action are dropped: a test's
    // later keys belong to a later screen.
    while (!script_.empty() && std::holds_alternative<tui::Event>(script_.front())) script_.pop_front();
  }
  bool IsInputEnded() const override { return script_.empty(); }
  void Bell() override { ++bells_; }
  void EchoConsoleText(std::string_view text) override { console_.append(text); }

  int BellCount() const { return bells_; }
  const std::string& ConsoleTranscript() const { return console_; }

 private:
  tui::HeadlessBackend screen_;
  std::deque<std::variant<tui::Event, Action>> script_;
  std::vector<std::string> screens_;
  std::string console_;
  int bells_ = 0;
};

}  // namespace morvak::driver::fixtures

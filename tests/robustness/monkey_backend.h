#pragma once

// A headless backend that plays a monkey: a seeded, reproducible stream of
// random keys and mouse gestures, made one at a time whenever the program
// reads input, up to a budget. Afterwards input has ended, so every toolkit
// loop gets Esc; a program that still reads far beyond that never ends,
// and the backend stops the test with the seed to replay.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "tui/screen/backend.h"

namespace morvak::robustness {

// Where the monkey's mouse goes most of the time: the area of a box or a
// screen, so that frames, buttons and fields are hit often.
struct MonkeyArea {
  int X1 = 1;
  int Y1 = 1;
  int X2 = 80;
  int Y2 = 25;
};

class MonkeyBackend final : public tui::Backend {
 public:
  // `escapePercent`: how often a key is Esc or Ctrl-Break, which end most
  // screens; a low value lets a monkey get further into a run.
  MonkeyBackend(std::uint32_t seed, int budget, MonkeyArea area = {}, int escapePercent = 3);

  // Runs `action` right before event number `event` (from 1) is given: the
  // world changing while the operator works.
  void At(int event, std::function<void()> action) {
    actionAt_ = event;
    action_ = std::move(action);
  }

  int Delivered() const { return delivered_; }
  int Budget() const { return budget_; }
  std::uint32_t Seed() const { return seed_; }
  // The screen as last presented, one text row per screen row.
  std::string LastScreenText() const;

  int Columns() const override { return tui::kScreenWidth; }
  int Rows() const override { return tui::kScreenRows; }
  bool HasColors() const override { return true; }
  bool HasMouse() const override { return true; }
  void Present(std::span<const tui::ScreenRow> rows, const tui::CursorState& cursor) override;
  std::optional<tui::Event> ReadEvent(int timeoutMs) override;
  void DiscardInput() override {}
  bool IsInputEnded() const override { return delivered_ >= budget_; }
  void Bell() override {}
  void EchoConsoleText(std::string_view) override {}

 private:
  tui::Event NextEvent();
  tui::Event NextKey();
  tui::Event NextMouse();
  int Pick(int from, int to);
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  std::uint32_t seed_;
  int budget_;
  MonkeyArea area_;
  int escapePercent_;
  std::mt19937 random_;
  int delivered_ = 0;
  long readsAfterEnd_ = 0;
  int actionAt_ = 0;
  std::function<void()> action_;
  std::uint8_t heldButton_ = 0;
  int mouseColumn_ = 40;
  int mouseRow_ = 12;
  std::array<tui::ScreenRow, tui::kScreenRows> rows_{};
};

}  // namespace morvak::robustness

#pragma once

// A monkey at the scripted backend: a seeded, reproducible stream of random
// keys and mouse gestures, made one at a time whenever the program reads
// input, up to a budget. Afterwards input has ended, so every toolkit loop
// gets Esc; a program that still reads far beyond that never ends, and the
// monkey stops the test with the seed to replay.

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "testing/scripted_backend.h"

namespace morvak::robustness {

// Where the monkey's mouse goes most of the time: the area of a box or a
// screen, so that frames, buttons and fields are hit often.
struct MonkeyArea {
  int X1 = 1;
  int Y1 = 1;
  int X2 = 80;
  int Y2 = 25;
};

class Monkey final : public test::ScriptedBackend::Source {
 public:
  // Feeds `backend` once its script is played out. `escapePercent`: how
  // often a key is Esc or Ctrl-Break, which end most screens; a low value
  // lets a monkey get further into a run.
  Monkey(test::ScriptedBackend& backend, std::uint32_t seed, int budget, MonkeyArea area = {}, int escapePercent = 3);

  int Delivered() const { return delivered_; }
  int Budget() const { return budget_; }
  std::uint32_t Seed() const { return seed_; }
  // The screen as last presented, one text row per screen row.
  std::string LastScreenText() const;

  std::optional<tui::Event> Next(int timeoutMs) override;
  bool IsEnded() const override { return delivered_ >= budget_; }

 private:
  tui::Event NextEvent();
  tui::Event NextKey();
  tui::Event NextMouse();
  int Pick(int from, int to);
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  const test::ScriptedBackend& backend_;
  std::uint32_t seed_;
  int budget_;
  MonkeyArea area_;
  int escapePercent_;
  std::mt19937 random_;
  int delivered_ = 0;
  long readsAfterEnd_ = 0;
  std::uint8_t heldButton_ = 0;
  int mouseColumn_ = 40;
  int mouseRow_ = 12;
};

}  // namespace morvak::robustness

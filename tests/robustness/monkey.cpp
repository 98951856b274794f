#include "robustness/monkey.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "tui/screen/key_codes.h"

namespace morvak::robustness {
namespace {

using tui::KeyCode;

// Reads of input after it has ended that a program may make before it is
// taken to never end: every loop is to close on the first Esc or two.
constexpr long kReadsAfterEndAllowed = 100000;

// Navigation, editing and command keys of the toolkit's tables.
constexpr std::array<KeyCode, 23> kCommandKeys = {
    tui::kKeyUp,       tui::kKeyDown,      tui::kKeyLeft,      tui::kKeyRight,      tui::kKeyHome,
    tui::kKeyEnd,      tui::kKeyPgUp,      tui::kKeyPgDn,      tui::kKeyIns,        tui::kKeyDel,
    tui::kKeyTab,      tui::kKeyShiftTab,  tui::kKeyBackspace, tui::kKeyCtrlLeft,   tui::kKeyCtrlRight,
    tui::kKeyCtrlHome, tui::kKeyCtrlEnd,   tui::kKeyCtrlPgUp,  tui::kKeyCtrlPgDn,   tui::kKeyCtrlUp,
    tui::kKeyCtrlDown, tui::kKeyEnter,     tui::kKeyEnter,
};

// Code page 437 letters a German operator types: ä ö ü Ä Ö Ü ß.
constexpr std::array<std::uint8_t, 7> kUmlauts = {0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1};

}  // namespace

Monkey::Monkey(test::ScriptedBackend& backend, std::uint32_t seed, int budget, MonkeyArea area, int escapePercent)
    : backend_(backend), seed_(seed), budget_(budget), area_(area), escapePercent_(escapePercent), random_(seed) {
  backend.FeedFrom(*this);
}

int Monkey::Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }

std::string Monkey::LastScreenText() const {
  std::string text;
  for (int row = 1; row <= tui::kScreenRows; ++row) {
    for (int column = 1; column <= tui::kScreenWidth; ++column) {
      const std::uint8_t ch = backend_.At(column, row).Char;
      text += ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '?';
    }
    text += '\n';
  }
  return text;
}

std::optional<tui::Event> Monkey::Next(int timeoutMs) {
  if (IsEnded()) {
    if (++readsAfterEnd_ > kReadsAfterEndAllowed) {
      std::fprintf(stderr, "monkey seed %u: input ended after %d events and the program still reads; screen:\n%s",
                   static_cast<unsigned>(seed_), budget_, LastScreenText().c_str());
      std::abort();
    }
    return std::nullopt;
  }
  // A poll finds a key typed ahead now and then; a wait always gets one.
  if (timeoutMs >= 0 && !Chance(20)) {
    return std::nullopt;
  }
  ++delivered_;
  return NextEvent();
}

tui::Event Monkey::NextEvent() {
  if (heldButton_ != 0) {
    return NextMouse();  // a gesture goes on until its button is released
  }
  return Chance(70) ? NextKey() : NextMouse();
}

tui::Event Monkey::NextKey() {
  tui::KeyEvent key;
  if (Chance(escapePercent_)) {
    key.Code = Chance(80) ? tui::kKeyEsc : tui::kKeyCtrlBreak;
    return key;
  }
  const int kind = Pick(1, 100);
  if (kind <= 40) {
    key.Code = tui::CharKey(static_cast<std::uint8_t>(Pick(0x20, 0x7E)));
  } else if (kind <= 45) {
    key.Code = tui::CharKey(kUmlauts[static_cast<std::size_t>(Pick(0, kUmlauts.size() - 1))]);
  } else if (kind <= 80) {
    key.Code = kCommandKeys[static_cast<std::size_t>(Pick(0, kCommandKeys.size() - 1))];
    key.Shift = Chance(25);
  } else if (kind <= 88) {
    // F5 zooms, Ctrl-F5 moves and sizes a box; the others mostly do nothing.
    const int n = Pick(1, 12);
    const int variant = Pick(1, 4);
    key.Code = variant == 1 ? tui::FunctionKey(n)
               : variant == 2 ? tui::CtrlFunctionKey(n)
               : variant == 3 ? tui::ShiftFunctionKey(n)
                              : tui::AltFunctionKey(n);
    if (Chance(30)) {
      key.Code = Chance(50) ? tui::FunctionKey(5) : tui::CtrlFunctionKey(5);
    }
  } else if (kind <= 94) {
    key.Code = Chance(50) ? tui::CtrlKey(static_cast<char>('A' + Pick(0, 25)))
                          : tui::AltKey(static_cast<char>('a' + Pick(0, 25)));
  } else if (kind <= 98) {
    key.Code = tui::kKeyEnter;
  } else {
    key.Code = static_cast<KeyCode>(Pick(0, 0xFFFF));  // anything a keyboard may give
  }
  return key;
}

tui::Event Monkey::NextMouse() {
  tui::MouseEvent mouse;
  if (heldButton_ != 0 && Chance(75)) {
    mouseColumn_ = std::clamp(mouseColumn_ + Pick(-3, 3), 1, tui::kScreenWidth);
    mouseRow_ = std::clamp(mouseRow_ + Pick(-2, 2), 1, tui::kScreenRows);
    mouse.Action = tui::MouseAction::Move;
  } else if (heldButton_ != 0) {
    mouse.Action = tui::MouseAction::Release;
    mouse.Button = Chance(80) ? heldButton_ : 0;
    heldButton_ = 0;
  } else {
    if (Chance(80)) {
      mouseColumn_ = Pick(area_.X1, area_.X2);
      mouseRow_ = Pick(area_.Y1, area_.Y2);
    } else {
      mouseColumn_ = Pick(1, tui::kScreenWidth);
      mouseRow_ = Pick(1, tui::kScreenRows);
    }
    if (Chance(60)) {
      mouse.Action = tui::MouseAction::Press;
      heldButton_ = Chance(80) ? tui::kLeftButton : tui::kRightButton;
      mouse.Button = heldButton_;
    } else {
      mouse.Action = tui::MouseAction::Move;
    }
  }
  mouse.Column = mouseColumn_;
  mouse.Row = mouseRow_;
  return mouse;
}

}  // namespace morvak::robustness

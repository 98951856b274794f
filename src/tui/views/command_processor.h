#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tui/screen/cell.h"
#include "tui/screen/event.h"
#include "tui/views/commands.h"
#include "tui/views/toolkit_errors.h"

namespace morvak::tui {

class Toolkit;

// One key, or a two-key sequence such as Ctrl-K Ctrl-D.
struct KeySequence {
  KeySequence(KeyCode first = 0, std::optional<KeyCode> second = std::nullopt)
      : First(first), Second(second) {}

  KeyCode First;
  std::optional<KeyCode> Second;

  friend bool operator==(const KeySequence&, const KeySequence&) = default;
};

// A command read from the keyboard or the mouse, with the key that gave it
// (the character to type for Command::Char; 0 for a mouse command).
struct ReadCommand {
  tui::Command Command = tui::Command::None;
  KeyEvent Key;

  friend bool operator==(const ReadCommand&, const ReadCommand&) = default;
};

// Maps keys and mouse buttons to command numbers for a screen or a box.
// Each screen owns one (built from a standard key set, see key_sets.h) and
// the caller may add keys. Reading a command flushes the screen and waits.
class CommandProcessor {
 public:
  // Called for the help command: the unit code of the component, the
  // number of its current item and that item's help index.
  using HelpRoutine = std::function<void(std::uint8_t unitCode, std::uint16_t item, std::uint16_t helpIndex)>;

  // Binds a key or a two-key sequence to `command`; an existing binding of
  // the same sequence is replaced. False (and LastError() kErrPartialMatch) when the
  // first key is bound alone and the sequence has two keys, or the reverse.
  bool AddCommand(Command command, KeyCode first, std::optional<KeyCode> second = std::nullopt);
  ToolkitError LastError() const { return lastError_; }

  // The command bound to a sequence, if any.
  std::optional<Command> CommandFor(const KeySequence& keys) const;
  // Whether a key starts a two-key sequence.
  bool IsPrefix(KeyCode key) const;

  // Mouse input: off until enabled (it has no effect without a mouse).
  void EnableMouse(bool on) { mouseEnabled_ = on; }
  bool IsMouseEnabled() const { return mouseEnabled_; }
  // The command a press gives, by the buttons held after it (both left
  // and right held: their common binding).
  void SetMouseCommand(std::uint8_t buttons, Command command);
  Command MouseCommandFor(std::uint8_t buttons) const;

  // Mickeys that make one cell when a drag turns motion into cells.
  int MickeysPerCell() const { return mickeysPerCell_; }

  // The mouse cursors while moving a window, while sizing it, and otherwise.
  Cell MoveCursor() const { return moveCursor_; }
  Cell SizeCursor() const { return sizeCursor_; }
  Cell NormalCursor() const { return normalCursor_; }

  void SetHelpRoutine(HelpRoutine routine) { help_ = std::move(routine); }
  bool HasHelpRoutine() const { return static_cast<bool>(help_); }
  // Calls the help routine, if one is installed.
  void RequestHelp(std::uint8_t unitCode, std::uint16_t item, std::uint16_t helpIndex) const;

  // Reads events until one gives a command (see CommandReader).
  ReadCommand GetCommand(Toolkit& toolkit) const;
  // The command of one key, given the prefix key read before it (if any);
  // Command::None for a prefix key or an unbound key.
  ReadCommand Translate(const KeyEvent& key, std::optional<KeyCode> prefix) const;

 private:
  struct Binding {
    KeySequence Keys;
    tui::Command Command;
  };
  struct MouseBinding {
    std::uint8_t Buttons;
    tui::Command Command;
  };

  std::vector<Binding> bindings_;
  std::vector<MouseBinding> mouse_;
  ToolkitError lastError_;
  bool mouseEnabled_ = false;
  int mickeysPerCell_ = 16;
  Cell moveCursor_{0x12, 0x70};
  Cell sizeCursor_{0x1D, 0x70};
  Cell normalCursor_{0x04, 0x70};
  HelpRoutine help_;
};

// Turns the events of a caller's event loop into commands of a processor,
// one event at a time, remembering the first key of a two-key sequence in
// between. A key that is bound gives its command; an unbound typed character
// (20h and up, not Backspace) gives Command::Char; other unbound keys and an
// unbound second key of a sequence ring the bell and give none. With mouse
// input on, a button press gives its mouse command; motion and releases only
// move the mouse (the toolkit applied them when it read them).
class CommandReader {
 public:
  // Pre: commands outlives the reader.
  explicit CommandReader(const CommandProcessor& commands) : commands_(&commands) {}

  std::optional<ReadCommand> Feed(const Event& event, Toolkit& toolkit);
  // Forgets a first key read so far.
  void Reset() { prefix_.reset(); }

 private:
  const CommandProcessor* commands_;
  std::optional<KeyCode> prefix_;
};

}  // namespace morvak::tui

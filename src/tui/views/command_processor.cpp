/*
 * Holds the key and mouse bindings of a screen or box and turns input events into commands.
 * AddCommand keeps each first key either a command of its own or the start of two-key sequences,
 * so a reader knows at once whether to wait for a second key. CommandReader remembers that first
 * key between events and asks Translate for the result; GetCommand drives a reader until a command
 * comes out.
 */
#include "tui/views/command_processor.h"

#include <algorithm>
#include <ostream>

#include "tui/views/toolkit.h"

namespace morvak::tui {

bool CommandProcessor::AddCommand(Command command, KeyCode first, std::optional<KeyCode> second) {
  lastError_ = {};
  const KeySequence keys{first, second};
  for (auto& binding : bindings_) {
    if (binding.Keys == keys) {
      binding.Command = command;
      return true;
    }
    // Ctrl-K Ctrl-D and Ctrl-K Ctrl-Q can live together, but Ctrl-K alone clashes with both. On a
    // clash the table stays as it was.
    if (binding.Keys.First == first && binding.Keys.Second.has_value() != second.has_value()) {
      lastError_ = kErrPartialMatch;
      return false;
    }
  }
  bindings_.push_back({keys, command});
  return true;
}

std::optional<Command> CommandProcessor::CommandFor(const KeySequence& keys) const {
  for (const auto& binding : bindings_) {
    if (binding.Keys == keys) return binding.Command;
  }
  return std::nullopt;
}

bool CommandProcessor::IsPrefix(KeyCode key) const {
  return std::any_of(bindings_.begin(), bindings_.end(), [key](const Binding& binding) {
    return binding.Keys.First == key && binding.Keys.Second.has_value();
  });
}

void CommandProcessor::SetMouseCommand(std::uint8_t buttons, Command command) {
  for (auto& binding : mouse_) {
    if (binding.Buttons == buttons) {
      binding.Command = command;
      return;
    }
  }
  mouse_.push_back({buttons, command});
}

// The whole button mask must match: a binding for left (1) does not answer for left and right
// together (3).
Command CommandProcessor::MouseCommandFor(std::uint8_t buttons) const {
  for (const auto& binding : mouse_) {
    if (binding.Buttons == buttons) return binding.Command;
  }
  return Command::None;
}

void CommandProcessor::RequestHelp(std::uint8_t unitCode, std::uint16_t item,
                                   std::uint16_t helpIndex) const {
  if (help_) help_(unitCode, item, helpIndex);
}

ReadCommand CommandProcessor::Translate(const KeyEvent& key, std::optional<KeyCode> prefix) const {
  // Pasted text is typed, whatever its keys are bound to.
  if (key.Pasted) return {CharOf(key.Code) >= 0x20 ? Command::Char : Command::None, key};
  // After a prefix only the full sequence counts, so an unbound second key gives None even if it
  // is a letter.
  if (prefix) {
    const auto command = CommandFor({*prefix, key.Code});
    return {command.value_or(Command::None), key};
  }
  if (const auto command = CommandFor({key.Code, std::nullopt})) return {*command, key};
  const std::uint8_t ch = CharOf(key.Code);
  if (ch >= 0x20) return {Command::Char, key};
  return {Command::None, key};
}

ReadCommand CommandProcessor::GetCommand(Toolkit& toolkit) const {
  CommandReader reader(*this);
  for (;;) {
    if (const auto read = reader.Feed(toolkit.NextEvent(), toolkit)) return *read;
  }
}

std::optional<ReadCommand> CommandReader::Feed(const Event& event, Toolkit& toolkit) {
  if (const auto* key = std::get_if<KeyEvent>(&event)) {
    // With a prefix pending, the key is taken as the second one even if it could start a sequence
    // itself.
    if (!prefix_ && !key->Pasted && commands_->IsPrefix(key->Code)) {
      prefix_ = key->Code;
      return std::nullopt;
    }
    const ReadCommand read = commands_->Translate(*key, prefix_);
    // Cleared whether or not the sequence was bound, so the next key starts afresh.
    prefix_.reset();
    if (read.Command != Command::None) return read;
    toolkit.Bell();
    return std::nullopt;
  }
  const auto* mouse = std::get_if<MouseEvent>(&event);
  if (!mouse || !commands_->IsMouseEnabled() || !toolkit.GetMouse().IsPresent()) return std::nullopt;
  if (mouse->Action != MouseAction::Press) return std::nullopt;
  // The buttons held together come first, then the one just pressed. If right is pressed while
  // left is held and 3 has no binding, the binding for right (2) is used.
  Command command = commands_->MouseCommandFor(toolkit.GetMouse().Buttons());
  if (command == Command::None) command = commands_->MouseCommandFor(mouse->Button);
  if (command == Command::None) return std::nullopt;
  // A mouse command ends a key sequence begun before it.
  prefix_.reset();
  return ReadCommand{command, KeyEvent{}};
}

std::ostream& operator<<(std::ostream& out, Command command) { return out << NumberOf(command); }

}  // namespace morvak::tui

#include "tui/views/command_processor.h"

#include <algorithm>

#include "tui/views/toolkit.h"

namespace morvak::tui {

bool CommandProcessor::AddCommand(CommandNumber command, KeyCode first, std::optional<KeyCode> second) {
  lastError_ = 0;
  const KeySequence keys{first, second};
  for (auto& binding : bindings_) {
    if (binding.Keys == keys) {
      binding.Command = command;
      return true;
    }
    if (binding.Keys.First == first && binding.Keys.Second.has_value() != second.has_value()) {
      lastError_ = kErrPartialMatch;
      return false;
    }
  }
  bindings_.push_back({keys, command});
  return true;
}

std::optional<CommandNumber> CommandProcessor::CommandFor(const KeySequence& keys) const {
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

void CommandProcessor::SetMouseCommand(std::uint8_t buttons, CommandNumber command) {
  for (auto& binding : mouse_) {
    if (binding.Buttons == buttons) {
      binding.Command = command;
      return;
    }
  }
  mouse_.push_back({buttons, command});
}

CommandNumber CommandProcessor::MouseCommandFor(std::uint8_t buttons) const {
  for (const auto& binding : mouse_) {
    if (binding.Buttons == buttons) return binding.Command;
  }
  return kCmdNone;
}

void CommandProcessor::RequestHelp(std::uint8_t unitCode, std::uint16_t item,
                                   std::uint16_t helpIndex) const {
  if (help_) help_(unitCode, item, helpIndex);
}

ReadCommand CommandProcessor::Translate(const KeyEvent& key, std::optional<KeyCode> prefix) const {
  // Pasted text is typed, whatever its keys are bound to.
  if (key.Pasted) return {CharOf(key.Code) >= 0x20 ? kCmdChar : kCmdNone, key};
  if (prefix) {
    const auto command = CommandFor({*prefix, key.Code});
    return {command.value_or(kCmdNone), key};
  }
  if (const auto command = CommandFor({key.Code, std::nullopt})) return {*command, key};
  const std::uint8_t ch = CharOf(key.Code);
  if (ch >= 0x20) return {kCmdChar, key};
  return {kCmdNone, key};
}

ReadCommand CommandProcessor::GetCommand(Toolkit& toolkit) const {
  std::optional<KeyCode> prefix;
  for (;;) {
    const Event event = toolkit.NextEvent();
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
      if (!prefix && !key->Pasted && IsPrefix(key->Code)) {
        prefix = key->Code;
        continue;
      }
      const ReadCommand read = Translate(*key, prefix);
      prefix.reset();
      if (read.Command != kCmdNone) return read;
      toolkit.Bell();
      continue;
    }
    const auto* mouse = std::get_if<MouseEvent>(&event);
    if (!mouse || !mouseEnabled_ || !toolkit.GetMouse().IsPresent()) continue;
    if (mouse->Action != MouseAction::Press) continue;
    CommandNumber command = MouseCommandFor(toolkit.GetMouse().Buttons());
    if (command == kCmdNone) command = MouseCommandFor(mouse->Button);
    if (command != kCmdNone) return {command, KeyEvent{}};
  }
}

}  // namespace morvak::tui

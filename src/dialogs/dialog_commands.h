#pragma once

#include <array>
#include <cstdint>

namespace morvak::dialogs {

// Command numbers of the toolkit's dialog key assignments that the boxes
// react to.
inline constexpr std::uint16_t AcceptCommand = 3;
inline constexpr std::uint16_t CancelCommand = 4;
inline constexpr std::uint16_t DoneCommand = 5;
inline constexpr std::uint16_t MouseClickCommand = 6;
inline constexpr std::uint16_t MouseEventCommand = 134;
inline constexpr std::uint16_t UserCommandBase = 200;
// Start moving or sizing a box by keyboard (bound to Ctrl-F5).
inline constexpr std::uint16_t MoveResizeCommand = 220;
// Zoom a box or put it back (bound to F5).
inline constexpr std::uint16_t ZoomCommand = 221;

// Cursor commands read while a box is moved or sized by keyboard.
inline constexpr std::uint16_t HomeCommand = 8;
inline constexpr std::uint16_t EndCommand = 9;
inline constexpr std::uint16_t LeftCommand = 10;
inline constexpr std::uint16_t RightCommand = 11;
inline constexpr std::uint16_t UpCommand = 12;
inline constexpr std::uint16_t DownCommand = 13;
inline constexpr std::uint16_t PageUpCommand = 18;
inline constexpr std::uint16_t PageDownCommand = 19;

// Commands of the buttons of the message box ("&Ok") and of the number
// prompt ("&Ok", "Abbruch").
inline constexpr std::array<std::uint16_t, 1> MessageBoxCommands = {AcceptCommand};
inline constexpr std::array<std::uint16_t, 2> PromptCommands = {AcceptCommand, CancelCommand};

inline constexpr bool IsMouseClickCommand(std::uint16_t command) {
  return command == MouseClickCommand || command == MouseEventCommand;
}

}  // namespace morvak::dialogs

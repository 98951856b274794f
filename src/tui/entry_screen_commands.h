#pragma once

#include <cstdint>

namespace morvak::tui {

// Command numbers an entry screen acts on. The fixed ones (accept, cancel,
// the cursor commands, help, done) are those every screen of the system
// relies on; the rest are the entry screen's own editing commands.
namespace entry_command {
inline constexpr std::uint16_t kNone = 0;
inline constexpr std::uint16_t kCharacter = 1;  // a character to type
inline constexpr std::uint16_t kAccept = 3;
inline constexpr std::uint16_t kCancel = 4;
inline constexpr std::uint16_t kMouseClick = 6;
inline constexpr std::uint16_t kHome = 8;
inline constexpr std::uint16_t kEnd = 9;
inline constexpr std::uint16_t kLeft = 10;
inline constexpr std::uint16_t kRight = 11;
inline constexpr std::uint16_t kUp = 12;
inline constexpr std::uint16_t kDown = 13;
inline constexpr std::uint16_t kWordLeft = 14;
inline constexpr std::uint16_t kWordRight = 15;
inline constexpr std::uint16_t kBackspace = 16;
inline constexpr std::uint16_t kDelete = 17;
inline constexpr std::uint16_t kPageUp = 18;    // first field
inline constexpr std::uint16_t kPageDown = 19;  // last field
inline constexpr std::uint16_t kNextField = 20;
inline constexpr std::uint16_t kPreviousField = 21;
inline constexpr std::uint16_t kToggleInsert = 22;
inline constexpr std::uint16_t kClearField = 23;
inline constexpr std::uint16_t kDeleteToEnd = 24;
inline constexpr std::uint16_t kDeleteWord = 25;
inline constexpr std::uint16_t kHelp = 31;
inline constexpr std::uint16_t kDone = 47;
inline constexpr std::uint16_t kMouseEvent = 134;
// Commands from here upward belong to the caller and end the screen.
inline constexpr std::uint16_t kFirstUserCommand = 200;
}  // namespace entry_command

}  // namespace morvak::tui

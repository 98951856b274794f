#pragma once

#include <cstdint>

namespace morvak::tui {

// Error numbers the toolkit reports (class x 10000 + number; the English
// texts are support's ErrorText). The toolkit itself reports class 0.
inline constexpr std::uint16_t kErrNoMemory = 8;
inline constexpr std::uint16_t kErrPartialMatch = 2050;     // key sequence clashes with another
inline constexpr std::uint16_t kErrBadCoordinates = 8100;   // window outside the screen or its limits
inline constexpr std::uint16_t kErrZoomedTwice = 8105;      // zoom of a zoomed window
inline constexpr std::uint16_t kErrNotSizeable = 8107;      // zoom of a window that may not zoom

}  // namespace morvak::tui

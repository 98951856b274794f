#pragma once

#include <cstdint>

namespace morvak::interop {

// A TCP port on 127.0.0.1 that was free a moment ago (the kernel's choice);
// 0 when none could be had. Another program may take it before we do, so a
// server started on it must still confirm that it listens.
std::uint16_t FreeLoopbackPort();

}  // namespace morvak::interop

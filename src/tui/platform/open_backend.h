#pragma once

#include <memory>

#include "support/interval_timer.h"
#include "tui/screen/backend.h"

namespace morvak::tui {

// The backend for this run: the terminal when standard input and output
// are one and curses can drive it, otherwise the plain backend (console
// text to standard output, no windows). Owned by the driver for the run.
std::unique_ptr<Backend> OpenBackend(support::IntervalTimer& timer);

}  // namespace morvak::tui

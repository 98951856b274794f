#include "tui/platform/open_backend.h"

#include "plain_backend.h"
#include "terminal_backend.h"

namespace morvak::tui {

std::unique_ptr<Backend> OpenBackend(support::IntervalTimer& timer) {
  // Open also returns null while another TerminalBackend is still open.
  if (auto terminal = TerminalBackend::Open(timer)) return terminal;
  return std::make_unique<PlainBackend>();
}

}  // namespace morvak::tui

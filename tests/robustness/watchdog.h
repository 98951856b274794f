#pragma once

// Ends the test process when one step runs longer than it may: a loop that
// never reads input again would otherwise hang the whole suite. The step's
// description (with its seed) is printed first.

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <unistd.h>

namespace morvak::robustness {

class Watchdog {
 public:
  Watchdog(unsigned seconds, std::string_view what) {
    const std::size_t size = std::min(what.size(), sizeof Description() - 1);
    std::memcpy(Description(), what.data(), size);
    Description()[size] = '\0';
    struct sigaction action {};
    action.sa_handler = &Expired;
    ::sigaction(SIGALRM, &action, &previous_);
    ::alarm(seconds);
  }
  ~Watchdog() {
    ::alarm(0);
    ::sigaction(SIGALRM, &previous_, nullptr);
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  static char (&Description())[256] {
    static char text[256];
    return text;
  }
  static void Expired(int) {
    constexpr char kPrefix[] = "watchdog: this step never ended: ";
    [[maybe_unused]] ssize_t a = ::write(2, kPrefix, sizeof kPrefix - 1);
    [[maybe_unused]] ssize_t b = ::write(2, Description(), std::strlen(Description()));
    [[maybe_unused]] ssize_t c = ::write(2, "\n", 1);
    std::abort();
  }

  struct sigaction previous_ {};
};

}  // namespace morvak::robustness

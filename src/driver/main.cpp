#include <memory>
#include <optional>
#include <string>

#include "driver/configuration.h"
#include "driver/hatch_run.h"
#include "support/clock.h"
#include "support/file_system_posix.h"
#include "support/interval_timer.h"
#include "tui/plain_backend.h"
#include "tui/terminal_backend.h"
#include "tui/toolkit.h"

// Starts one hatch run on the terminal, or on standard output when there is
// none, and gives its exit code.
int main(int argc, char** argv) {
  using namespace morvak;
  support::InitTimer();
  support::MonotonicTimer timer;
  support::SystemClock clock;
  support::PosixFileSystem files;

  std::unique_ptr<tui::Backend> backend = tui::TerminalBackend::Open(timer);
  if (!backend) backend = std::make_unique<tui::PlainBackend>();
  int exitCode = driver::kExitFatal;
  {
    tui::Toolkit toolkit(*backend, timer);
    driver::RunArguments arguments;
    arguments.ConfigPath = driver::ConfigurationPath(driver::ProgramPath(files));
    if (argc > 1) arguments.ExportedNetmail = std::string(argv[1]);
    driver::HatchRun run(toolkit, clock, files, std::move(arguments));
    exitCode = run.Run();
  }
  backend.reset();
  support::RestoreTimer();
  return exitCode;
}

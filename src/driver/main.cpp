#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "driver/command_line.h"
#include "driver/configuration.h"
#include "driver/hatch_run.h"
#include "support/clock.h"
#include "support/file_system_posix.h"
#include "support/interval_timer.h"
#include "tui/platform/open_backend.h"
#include "tui/views/toolkit.h"

// Starts one hatch run on the terminal, or on standard output when there is
// none, and gives its exit code; --help and --version only print.
int main(int argc, char** argv) {
  using namespace morvak;
  if (argc > 1) {
    if (const auto text = driver::OptionText(argv[1])) {
      std::fwrite(text->data(), 1, text->size(), stdout);
      return std::fflush(stdout) == 0 ? driver::kExitDone : driver::kExitFatal;
    }
  }
  support::InitTimer();
  support::MonotonicTimer timer;
  support::SystemClock clock;
  support::PosixFileSystem files;

  std::unique_ptr<tui::Backend> backend = tui::OpenBackend(timer);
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

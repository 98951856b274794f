#pragma once

#include <filesystem>
#include <string>

#include "interop/hatch_order.h"
#include "testing/child_process.h"

namespace morvak::interop {

using test::ProcessReaper;

// Hatches as the operator does: the program, copied into the operator's
// directory next to the MORVAK.CFG this writes, runs in a private tmux
// server at 80x25 on a netmail naming the file (2.msg, 3.msg, ... of the
// netmail folder), started with the exported netmail as Termail starts it;
// the operator confirms the entry screen with Enter. Every run is bounded
// in time, and its tmux server and pane are watched by the reaper while
// they run.
class ProgramHatcher {
 public:
  // Pre: `program` is the built program; `operatorDir` exists.
  ProgramHatcher(const std::filesystem::path& program, std::filesystem::path operatorDir,
                 ProcessReaper& reaper);

  // Empty when the run confirmed the entry screen and ended with exit code
  // 0; else what went wrong, with the last screen.
  std::string Hatch(const HatchOrder& order);

 private:
  void WriteConfiguration(const HatchOrder& order) const;
  void WriteNetmail(const HatchOrder& order, int number) const;

  std::filesystem::path operatorDir_;
  ProcessReaper* reaper_;
  int hatches_ = 0;
};

}  // namespace morvak::interop

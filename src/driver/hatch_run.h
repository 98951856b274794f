#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "driver/configuration.h"
#include "driver/taken_netmail.h"
#include "msgbase/msg_base.h"
#include "support/clock.h"
#include "support/file_system.h"
#include "tic/hatch_form.h"
#include "tic/node_busy_lock.h"
#include "tic/tic_writer.h"
#include "tui/views/entry_screen.h"
#include "tui/views/toolkit.h"

namespace morvak::driver {

// Exit codes of a run.
inline constexpr int kExitDone = 0;   // TIC written, or the operator quit
inline constexpr int kExitFatal = 1;  // ended through FatalMessage

// What a run is started with.
struct RunArguments {
  std::string ConfigPath;                     // full path of MORVAK.CFG
  std::optional<std::string> ExportedNetmail; // the first command-line argument
};

// One run of the program, from the banner to the exit code: it owns every
// piece of the run's state (configuration, form, description lines, the
// message base, the chosen numbers) and talks to the operator through the
// toolkit it is given. Used once: Run() is called one time.
class HatchRun {
 public:
  // Pre: toolkit, clock and file system outlive the run. `busyWait` is how
  // long and in which steps a hatch waits for another program's busy file.
  HatchRun(tui::Toolkit& toolkit, support::Clock& clock, support::FileSystem& files, RunArguments arguments,
           tic::BusyWait busyWait = {});
  ~HatchRun();
  HatchRun(const HatchRun&) = delete;
  HatchRun& operator=(const HatchRun&) = delete;

  // Runs all phases and gives the exit code.
  int Run();

  // For tests: the state after Run().
  const tic::HatchForm& Form() const { return form_; }
  const tic::DescriptionList& Descriptions() const { return descriptions_; }

 private:
  // Each phase gives an exit code when the run ends in it.
  std::optional<int> StartUp();
  std::optional<int> OpenNetmailFolder();
  std::optional<int> ChooseByNumber();
  // `taken`: the open current message is the netmail to import.
  std::optional<int> ImportTakenNetmail(bool taken);
  int EditAndCommit();

  // Console text, an empty line and "Beliebige Taste drücken..."; waits
  // for a key and gives kExitFatal. Only while no window is shown.
  int FatalMessage(std::string_view text);
  // Rewrites the taken netmail with the form's values; false, after an
  // error box, when it could not be written or found again. The rewrite is
  // one short step that a signal ending the run waits for.
  bool CommitNetmail();
  // WriteTic, showing the operator any wait for a busy node, and a box that
  // shows how far a long CRC pass has come and lets the operator cancel it
  // with Esc.
  tic::TicResult HatchFile();
  // An error box over whatever is shown.
  void ShowError(std::string_view text);

  tui::Toolkit& toolkit_;
  support::Clock& clock_;
  support::FileSystem& files_;
  RunArguments arguments_;
  tic::BusyWait busyWait_;

  Configuration config_;
  tic::HatchForm form_;
  tic::DescriptionList descriptions_;
  // Open on the netmail imported, then on the one last rewritten.
  std::unique_ptr<msgbase::MsgBase> base_;
  NetmailMsgId wanted_;
  std::int32_t chosenNumber_ = 0;
  // The netmail taken (number 0: none), to rewrite it once more.
  TakenNetmail taken_;
  std::unique_ptr<tui::EntryScreen> screen_;
};

}  // namespace morvak::driver

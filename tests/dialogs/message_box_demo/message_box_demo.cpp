// A tiny program for the end-to-end test of the boxes in tmux: it shows the
// error box "Datei fehlt !" on a patterned screen, lets the operator move,
// size, zoom and close it, and writes the command it ended on and its last
// frame into the file named by the only argument.

#include <fstream>
#include <memory>

#include "dialogs/dialog_commands.h"
#include "dialogs/message_box.h"
#include "support/interval_timer.h"
#include "tui/platform/open_backend.h"
#include "tui/views/toolkit.h"

namespace {

using namespace morvak;

int Run(const char* resultPath) {
  support::MonotonicTimer timer;
  const auto backend = tui::OpenBackend(timer);
  tui::Toolkit toolkit(*backend, timer);
  toolkit.GetScreen().Fill(0xB0, 0x07);
  toolkit.GetMouse().Show();

  std::uint16_t error = 0;
  std::unique_ptr<tui::DialogBox> box =
      dialogs::BuildDialogBox(toolkit, dialogs::MessageBoxRequest("Fehlermeldung", "Datei fehlt !"), error);
  if (!box) {
    std::ofstream(resultPath) << "error " << error << "\n";
    return 2;
  }
  tui::Command command = tui::Command::None;
  dialogs::RunDialogBox(box.get(), command);
  const tui::Rect frame = box->GetWindow().Outer();
  box.reset();
  std::ofstream(resultPath) << "command " << command << " frame " << frame.X1 << ' ' << frame.Y1
                            << ' ' << frame.X2 << ' ' << frame.Y2 << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  return Run(argv[1]);
}

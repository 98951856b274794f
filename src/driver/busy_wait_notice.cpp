/*
 * Keeps a countdown box on the screen during a wait: the first Update creates it, later ones
 * change only its status line.
 */
#include "driver/busy_wait_notice.h"

#include "driver/run_texts.h"
#include "support/text_breaks.h"
#include "tic/flow_entry.h"

namespace morvak::driver {

BusyWaitNotice::BusyWaitNotice(tui::Toolkit& toolkit, std::string_view recipientAddress)
    : toolkit_(toolkit), node_(tic::FlowNodeName(support::CutAtTextBreak(recipientAddress))) {}

void BusyWaitNotice::Update(std::chrono::milliseconds left) {
  // Rounds up, so 1001 ms shows 2 seconds and 1 ms still shows 1.
  const long long seconds = (left.count() + 999) / 1000;
  if (!box_) {
    box_ = std::make_unique<dialogs::WaitingBox>(toolkit_, kBusyWaitTitle, BusyWaitText(node_),
                                                 SecondsLeftText(seconds));
  } else if (seconds != shownSeconds_) {
    // Reached only when the whole second changed, so frequent calls do not redraw the same text.
    box_->SetStatus(SecondsLeftText(seconds));
  }
  shownSeconds_ = seconds;
}

std::string BusyWaitText(std::string_view node) { return "Node " + std::string(node) + " ist belegt"; }

std::string SecondsLeftText(long long seconds) {
  return "Warte noch " + std::to_string(seconds) + (seconds == 1 ? " Sekunde..." : " Sekunden...");
}

}  // namespace morvak::driver

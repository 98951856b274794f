#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "dialogs/waiting_box.h"
#include "tui/views/toolkit.h"

namespace morvak::driver {

// Tells the operator, while a hatch waits for another program's busy file,
// which node it waits for and how many seconds the wait may still last.
// Owned by the commit step for one hatch; closing or destroying it puts
// back the screen under its box.
class BusyWaitNotice {
 public:
  // Pre: toolkit outlives the notice.
  BusyWaitNotice(tui::Toolkit& toolkit, std::string_view recipientAddress);

  // Called before each pause of the wait; the box comes up on the first
  // call and shows the whole seconds left, rounded up.
  void Update(std::chrono::milliseconds left);
  void Close() { box_.reset(); }

 private:
  tui::Toolkit& toolkit_;
  std::string node_;
  long long shownSeconds_ = -1;
  std::unique_ptr<dialogs::WaitingBox> box_;
};

// The texts of the box.
std::string BusyWaitText(std::string_view node);
std::string SecondsLeftText(long long seconds);

}  // namespace morvak::driver

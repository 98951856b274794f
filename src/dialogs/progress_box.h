#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/interval_timer.h"
#include "tui/views/toolkit.h"
#include "tui/views/window.h"

namespace morvak::dialogs {

// The small box that shows how far a long pass over a file has come: the
// file's name and the share done, with Esc to cancel the pass. It follows
// the pass's progress reports and shows nothing for a pass that ends within
// half a second. Owned by the caller for the length of the pass.
class ProgressBox {
 public:
  static constexpr std::uint32_t kShowAfterCounts = support::IntervalTimer::kCountsPerSecond / 2;
  static constexpr std::uint32_t kUpdateCounts = support::IntervalTimer::kCountsPerSecond / 4;
  static constexpr std::uint32_t kKeyCheckCounts = support::IntervalTimer::kCountsPerSecond / 20;

  // Pre: toolkit outlives the box.
  ProgressBox(tui::Toolkit& toolkit, std::string_view fileName);
  ~ProgressBox() { Close(); }
  ProgressBox(const ProgressBox&) = delete;
  ProgressBox& operator=(const ProgressBox&) = delete;

  // One progress report, `done` of `total` bytes: the box opens once the
  // pass has run half a second and shows the share a few times a second.
  // False once Esc or Ctrl-Break was pressed while the box was shown.
  bool Report(std::uint64_t done, std::uint64_t total);
  // Takes the box off the screen; later reports show nothing.
  void Close();

  bool IsShown() const { return window_ != nullptr && window_->IsOpen(); }
  bool IsCancelled() const { return cancelled_; }
  // The share shown, 0 to 100.
  int Percent() const { return percent_; }

 private:
  void Open();
  void Draw(tui::Window& window) const;
  // Esc or Ctrl-Break among the waiting keys cancels; other input is dropped.
  void ReadKeys();

  tui::Toolkit& toolkit_;
  std::string name_;
  std::optional<std::uint32_t> start_;
  std::unique_ptr<tui::Window> window_;
  int percent_ = 0;
  std::uint32_t lastUpdate_ = 0;
  std::uint32_t lastKeyCheck_ = 0;
  bool cancelled_ = false;
  bool closed_ = false;
};

}  // namespace morvak::dialogs

/*
 * Fills the writer's form from the order and calls WriteTic in-process, collecting the texts it
 * reports, one per line. An empty result means success.
 */
#include "interop/library_hatcher.h"

#include "support/clock.h"
#include "tic/tic_writer.h"

namespace morvak::interop {

std::string LibraryHatcher::Hatch(const HatchOrder& order) {
  tic::HatchForm form;
  form.FileName = order.FileName;
  form.Description = order.Description;
  form.RecipientName = order.RecipientName;
  form.RecipientAddress = order.RecipientAddress;
  form.FileArea = order.FileArea;
  form.SenderName = order.SenderName;
  form.SenderAddress = order.SenderAddress;
  form.TicPassword = order.Password;
  form.OutboundDir = order.OutboundDir;

  support::LocalDateTime now{2024, 3, 17, 14, 25, 36, 42};
  // The first hatch is stamped 14:25:36; the 25th wraps to 14:25:00, as the minute stays fixed.
  now.Second = (now.Second + hatches_++) % 60;
  support::FixedClock clock(now);

  std::string failures;
  const std::filesystem::path saved = std::filesystem::current_path();
  // Relative names in the form resolve against the current directory, which is process-wide and so
  // is put back after the call.
  std::filesystem::current_path(operatorDir_);
  std::int16_t result = tic::WriteTic(form, {}, clock, [&](std::string_view text) {
    failures.append(text).append("\n");
  });
  std::filesystem::current_path(saved);
  // A failure that reported no text must still return something, since callers read empty as
  // success.
  if (result != tic::kTicWritten && failures.empty()) {
    failures = "WriteTic failed with result " + std::to_string(result);
  }
  return failures;
}

}  // namespace morvak::interop

#include "tic/new_tic_file.h"

#include <optional>
#include <utility>

#include "support/end_signals.h"
#include "support/file_services.h"
#include "support/directory_services.h"
#include "support/raw_file.h"
#include "tic/outbound_names.h"
#include "tic/outbound_temporaries.h"

namespace morvak::tic {

namespace {

constexpr int kTimeWordValues = 65536;

// Names the complete file at `temporary` with the first free name from
// `first` on; empty when none could be given.
std::string ClaimName(support::FileSystem& files, const std::string& temporary, std::string_view outboundDir,
                      TicStamp first) {
  TicStamp stamp = first;
  for (int tried = 0; tried < kTimeWordValues; ++tried, stamp = NextTicStamp(stamp)) {
    std::string path = JoinPath(outboundDir, TicFileName(stamp));
    const std::uint16_t code = files.Rename(temporary, path);
    if (code == support::kIoOk) {
      return path;
    }
    if (code != support::kIoFileExists) {
      break;
    }
  }
  return {};
}

}  // namespace

PlacedTic PlaceTicFile(support::FileSystem& files, std::string_view outboundDir, TicStamp first,
                       std::string_view text) {
  // One short step: a run ended from outside meanwhile ends after it, with
  // the TIC file whole under its name or none at all.
  const support::EndSignalHold hold;
  PlacedTic placed{false, JoinPath(outboundDir, TicFileName(first))};
  std::optional<LockedTemporary> temporary = LockedTemporary::Create(files, outboundDir, kTicTemporaryPrefix);
  if (!temporary) {
    return placed;
  }
  support::RawFile& file = temporary->File();
  const bool written = text.empty() || file.WriteAll(text) == support::kIoOk;
  if (file.Close() == support::kIoOk && written) {
    if (std::string path = ClaimName(files, temporary->Path(), outboundDir, first); !path.empty()) {
      placed = {true, std::move(path)};
      return placed;
    }
  }
  support::EraseFile(files, temporary->Path());
  return placed;
}

}  // namespace morvak::tic

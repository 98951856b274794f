#pragma once

#include <string>
#include <string_view>

#include "support/file_system.h"
#include "tic/tic_name.h"

namespace morvak::tic {

// Where a new TIC file went.
struct PlacedTic {
  bool Placed = false;
  // The TIC file's path; when none was placed, the path of the first name.
  std::string Path;
};

// Writes `text` as a new TIC file into `outboundDir` (the current directory
// when empty). The file is written whole under a temporary name that no
// mailer or tosser takes for a TIC file (hidden, not ending in ".TIC"),
// locked all the while (see outbound_temporaries.h), then
// given "<outboundDir>/<name>" for the first stamp from `first` on whose
// name is free, in one step that never replaces a file: a TIC file of that
// name may still wait for the mailer. Either the whole file stands under its
// name, or nothing is left, also when SIGTERM, SIGHUP or SIGINT comes
// meanwhile: it takes effect once the file is placed.
PlacedTic PlaceTicFile(support::FileSystem& files, std::string_view outboundDir, TicStamp first,
                       std::string_view text);

}  // namespace morvak::tic

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/file_system.h"
#include "support/raw_file.h"

namespace morvak::tic {

// Our files in an outbound before they get their names: a TIC file or a
// busy file being made, under a hidden name that no mailer or tosser takes
// for one of its own ("<prefix>" and six characters). Each holds its
// exclusive lock (flock) for its whole life, taken right after it is made:
// a run that ends in any way, SIGKILL or a power cut too, lets go of it,
// and a later run removes what such a run left (RemoveDeadTemporaries). A
// lock, not a process id, tells a live run's file: an id means nothing on
// an outbound shared by two machines or process namespaces.
inline constexpr std::string_view kTicTemporaryPrefix = ".morvak-tic-";
inline constexpr std::string_view kBusyTemporaryPrefix = ".morvak-bsy-";

// How long ago a temporary must have been changed before a run that can
// lock it removes it. A run makes and names its temporaries in a moment;
// the time covers that moment, before the lock is taken, and clocks of
// machines sharing the outbound that differ a little.
inline constexpr std::int64_t kDeadTemporarySeconds = 300;

// A temporary of ours, made and locked. Its file is open for reading and
// writing until the caller closes it; the lock stays, through a handle of
// its own, until the object goes, which the caller lets happen once the
// temporary is renamed or removed. Move-only.
// Pre: the file system outlives it.
class LockedTemporary {
 public:
  // Makes "<dir>/<prefix>XXXXXX" and locks it; nothing when either fails,
  // and then nothing is left.
  static std::optional<LockedTemporary> Create(support::FileSystem& files, std::string_view dir,
                                               std::string_view prefix);

  const std::string& Path() const { return path_; }
  support::RawFile& File() { return file_; }

 private:
  explicit LockedTemporary(support::FileSystem& files) : file_(files), lock_(files) {}

  std::string path_;
  support::RawFile file_;
  support::RawFile lock_;
};

// Removes from `dir` (the current directory when empty) each regular file
// with the name of one of our temporaries whose lock it can take and that
// was last changed more than kDeadTemporarySeconds before `nowSeconds`
// (seconds since 1970-01-01 UTC): what runs that ended without removing
// them left. A link, a directory or any other name is never touched.
void RemoveDeadTemporaries(support::FileSystem& files, std::string_view dir, std::int64_t nowSeconds);

}  // namespace morvak::tic

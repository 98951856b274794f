#include "tic/outbound_temporaries.h"

#include <vector>

#include "support/directory_services.h"
#include "support/file_services.h"
#include "tic/outbound_names.h"

namespace morvak::tic {

namespace {

// Six characters follow the prefix.
constexpr std::size_t kUniqueLength = 6;

bool IsTemporaryName(std::string_view name) {
  for (std::string_view prefix : {kTicTemporaryPrefix, kBusyTemporaryPrefix}) {
    if (name.size() == prefix.size() + kUniqueLength && name.starts_with(prefix)) {
      return true;
    }
  }
  return false;
}

// Opened for reading only, and never through a link.
support::OpenOptions LockOptions() {
  support::OpenOptions options;
  options.FollowLastLink = false;
  return options;
}

}  // namespace

std::optional<LockedTemporary> LockedTemporary::Create(support::FileSystem& files, std::string_view dir,
                                                       std::string_view prefix) {
  LockedTemporary temporary(files);
  if (temporary.file_.CreateUnique(JoinPath(dir, prefix), temporary.path_) != support::kIoOk) {
    return std::nullopt;
  }
  const bool locked = temporary.lock_.Open(temporary.path_, LockOptions()) == support::kIoOk &&
                      temporary.lock_.Identity() == temporary.file_.Identity() &&
                      temporary.lock_.LockExclusive() == support::kIoOk;
  if (!locked) {
    temporary.file_.Close();
    temporary.lock_.Close();
    support::EraseFile(files, temporary.path_);
    return std::nullopt;
  }
  return temporary;
}

void RemoveDeadTemporaries(support::FileSystem& files, std::string_view dir, std::int64_t nowSeconds) {
  std::vector<std::string> names;
  files.ListDirectory(dir.empty() ? std::string_view(".") : dir,
                      [&](std::string_view name, support::EntryKind kind) {
                        if (kind == support::EntryKind::Regular && IsTemporaryName(name)) {
                          names.emplace_back(name);
                        }
                      });
  for (const std::string& name : names) {
    const std::string path = JoinPath(dir, name);
    support::RawFile file(files);
    // Removed while locked: no run can take it up meanwhile, and a live
    // run's own temporary under this name is never locked here.
    if (file.Open(path, LockOptions()) == support::kIoOk && file.LockExclusive() == support::kIoOk &&
        file.ModifiedSeconds() < nowSeconds - kDeadTemporarySeconds) {
      support::EraseFile(files, path);
    }
  }
}

}  // namespace morvak::tic

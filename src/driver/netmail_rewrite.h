#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/taken_netmail.h"
#include "msgbase/msg_base.h"
#include "support/clock.h"
#include "support/file_system.h"
#include "tic/hatch_form.h"

namespace morvak::driver {

// How a rewrite of the netmail ended.
enum class RewriteStatus {
  Written,   // the form's values are stored
  Failed,    // a write failed (read-only folder or file, full disk)
  NotFound,  // the netmail taken is no longer in the folder: nothing written
};

struct RewriteResult {
  RewriteStatus Status = RewriteStatus::NotFound;
  std::string Path;  // the message file, when one was opened
};

// Writes the form's recipient name, sender name and file name (as subject)
// into the netmail open in `base`, saves it (its text now ends where the
// import stopped reading, its stamps are renewed) and destroys the base.
// Failed when the save reports a failed write; NotFound (nothing written)
// without an open netmail. SIGTERM, SIGHUP or SIGINT coming meanwhile takes
// effect once the netmail is rewritten. Pre: afterwards `base` is only
// destroyed.
RewriteResult RewriteNetmail(msgbase::MsgBase& base, const tic::HatchForm& form);

// Rewrites the netmail `taken` in `folder` once more after a failed hatch,
// so that its subject names the file the next TIC file describes: opens a
// new message base on the folder, takes message `taken.Number` when it is
// still the netmail taken (IsTakenNetmail), otherwise the message with its
// serial (`taken.Number` follows it), reads its text to the tear line as
// the import did, and rewrites it as above. NotFound, with nothing written,
// when neither is there or memory runs out.
RewriteResult RewriteNetmailAgain(support::Clock& clock, support::FileSystem& files, std::string_view folder,
                                  TakenNetmail& taken, const tic::HatchForm& form);

}  // namespace morvak::driver

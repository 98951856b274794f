#pragma once

#include <cstdint>
#include <memory>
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
// Failed when the save reports a failed write (what it had not written is
// then dropped, never written at a later close); NotFound (nothing written)
// without an open netmail. SIGTERM, SIGHUP or SIGINT coming meanwhile takes
// effect once the netmail is rewritten. Pre: afterwards `base` is only
// destroyed.
RewriteResult RewriteNetmail(msgbase::MsgBase& base, const tic::HatchForm& form);

// Rewrites the netmail `taken` in `folder`, at every confirmation, so that
// its subject names the file the next TIC file describes, and only when it
// is still the netmail taken: opens a new message base on the folder and
// takes message `taken.Number` when its file is the very file `held` has
// open (same identity; so it is still linked there) and IsTakenNetmail
// holds (not shorter than its text as read, the same MSGID or texts);
// otherwise the message that carries its MSGID (`taken.Number` follows it).
// It reads that text to the tear line as the import did, and rewrites it as
// above, but keeps the new base open in `held` (the file compared with at
// the next rewrite; `taken.TextEnd` follows it). NotFound, with nothing
// written and `held` as it was, when neither is there or memory runs out.
// Failed, with `held` as it was, when the save fails: that base is dropped
// at once with nothing more written.
// Pre: `held` is empty, or open on the netmail last imported or rewritten.
RewriteResult RewriteTakenNetmail(support::Clock& clock, support::FileSystem& files, std::string_view folder,
                                  TakenNetmail& taken, std::unique_ptr<msgbase::MsgBase>& held,
                                  const tic::HatchForm& form);

// The same without a file to compare with: the MSGID or texts decide.
RewriteResult RewriteNetmailAgain(support::Clock& clock, support::FileSystem& files, std::string_view folder,
                                  TakenNetmail& taken, const tic::HatchForm& form);

}  // namespace morvak::driver

#pragma once

#include <cstdint>
#include <string_view>

#include "msgbase/msg_base.h"
#include "support/clock.h"
#include "support/file_system.h"
#include "tic/hatch_form.h"

namespace morvak::driver {

// Writes the form's recipient name, sender name and file name (as subject)
// into the netmail open in `base`, saves it (its text now ends where the
// import stopped reading, its stamps are renewed) and destroys the base.
// The save's result is not looked at. Without an open netmail nothing is
// written. Pre: afterwards `base` is only destroyed.
void RewriteNetmail(msgbase::MsgBase& base, const tic::HatchForm& form);

// Rewrites netmail `number` of `folder` once more after a failed hatch, so
// that its subject names the file the next TIC file describes: opens a new
// message base on the folder and the message, reads its text to the tear
// line as the import did, and rewrites it as above. False (nothing written)
// when there is no such message any more or memory runs out.
bool RewriteNetmailAgain(support::Clock& clock, support::FileSystem& files, std::string_view folder,
                         std::int32_t number, const tic::HatchForm& form);

}  // namespace morvak::driver

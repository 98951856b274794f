#pragma once

#include <cstdint>
#include <string>

#include "driver/exported_serial.h"
#include "msgbase/msg_base.h"
#include "tic/hatch_form.h"

namespace morvak::driver {

// The header texts by which a netmail without a MSGID serial is known again.
struct NetmailTexts {
  std::string FromName;
  std::string ToName;
  std::string Subject;
  std::string DateText;
  std::string TimeText;

  friend bool operator==(const NetmailTexts&, const NetmailTexts&) = default;
};

// The netmail the import took, as a later rewrite must find it again: the
// folder may have been renumbered or the file replaced meanwhile (Termail
// works on it). Attributes do not count: a tosser or mailer may change
// them. Owned by the run.
struct TakenNetmail {
  std::int32_t Number = 0;   // 0: no netmail was taken
  std::int32_t Serial = 0;   // its MSGID serial; 0: it has none
  std::optional<support::NetAddress> MsgIdAddress;  // the address its MSGID names, if any
  // Where a rewrite ends its text: the import, and each rewrite, stopped
  // reading it there. A file shorter than this is no longer the netmail read.
  std::int32_t TextEnd = 0;
  NetmailTexts Imported;     // as read at the import
  NetmailTexts Rewritten;    // as the last rewrite wrote them (the same before one)

  // The MSGID that finds it again in a renumbered folder.
  NetmailMsgId MsgId() const { return {Serial, MsgIdAddress}; }
};

// The open message of `base` as taken now. Pre: its text has been read as
// far as the import reads it (ReadTextToTearLine).
TakenNetmail DescribeTaken(msgbase::MsgBase& base);

// Whether the open message of `base` is `taken`: not shorter than the end of
// its text as read, and the same MSGID (serial and the address it names),
// or, for a netmail without a serial, the texts as imported or as last
// rewritten.
bool IsTakenNetmail(msgbase::MsgBase& base, const TakenNetmail& taken);

// Notes the texts a rewrite with `form` puts into the header.
void NoteRewritten(TakenNetmail& taken, const tic::HatchForm& form);

}  // namespace morvak::driver

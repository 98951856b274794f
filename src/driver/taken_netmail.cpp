#include "driver/taken_netmail.h"

#include "driver/netmail_import.h"
#include "msgbase/msg_header.h"

namespace morvak::driver {
namespace {

NetmailTexts TextsOf(msgbase::MsgBase& base) {
  return {base.GetFromName(), base.GetToName(), base.GetSubject(), base.GetDateText(), base.GetTimeText()};
}

// What reading a header text gives back after it was written: its first
// characters up to the field's length, up to a NUL.
std::string AsStored(std::string_view text, std::size_t length) {
  const std::string_view kept = text.substr(0, length);
  return std::string(kept.substr(0, kept.find('\0')));
}

}  // namespace

TakenNetmail DescribeTaken(msgbase::MsgBase& base) {
  TakenNetmail taken;
  taken.Number = base.GetCurrentNumber();
  taken.Serial = base.GetMsgIdSerial();
  taken.MsgIdAddress = base.GetMsgIdAddress();
  taken.TextEnd = base.GetTextPosition();
  taken.Imported = TextsOf(base);
  taken.Rewritten = taken.Imported;
  return taken;
}

bool IsTakenNetmail(msgbase::MsgBase& base, const TakenNetmail& taken) {
  if (base.Work() == nullptr || !base.Work()->MsgOpen || base.Work()->File->Size() < taken.TextEnd) {
    return false;
  }
  if (taken.Serial != 0) {
    return CarriesMsgId(base, taken.MsgId());
  }
  const NetmailTexts now = TextsOf(base);
  return now == taken.Imported || now == taken.Rewritten;
}

void NoteRewritten(TakenNetmail& taken, const tic::HatchForm& form) {
  taken.Rewritten.FromName = AsStored(form.SenderName.View(), msgbase::kNameLength);
  taken.Rewritten.ToName = AsStored(form.RecipientName.View(), msgbase::kNameLength);
  taken.Rewritten.Subject = AsStored(form.FileName.View(), msgbase::kSubjectLength);
}

}  // namespace morvak::driver

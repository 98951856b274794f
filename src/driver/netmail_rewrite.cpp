#include "driver/netmail_rewrite.h"

#include "driver/netmail_import.h"

namespace morvak::driver {

void RewriteNetmail(msgbase::MsgBase& base, const tic::HatchForm& form) {
  base.SetToName(form.RecipientName);
  base.SetFromName(form.SenderName);
  base.SetSubject(form.FileName);
  base.SaveMessage();
  base.Destroy();
}

bool RewriteNetmailAgain(support::Clock& clock, support::FileSystem& files, std::string_view folder,
                         std::int32_t number, const tic::HatchForm& form) {
  if (number <= 0) {
    return false;
  }
  const auto base = msgbase::MsgBase::Init(clock, files);
  if (!base) {
    return false;
  }
  base->SetFolder(folder);
  if (base->OpenFolder() != msgbase::outcome::kOk || !base->MessageExists(number)) {
    base->Destroy();
    return false;
  }
  base->SeekNumber(number);
  base->OpenMessage();
  if (base->Work()->OpenError != msgbase::outcome::kOk) {
    base->Destroy();
    return false;
  }
  ReadTextToTearLine(*base, [](std::string_view) {});
  RewriteNetmail(*base, form);
  return true;
}

}  // namespace morvak::driver

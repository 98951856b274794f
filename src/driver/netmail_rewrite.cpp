#include "driver/netmail_rewrite.h"

#include "driver/netmail_import.h"
#include "support/end_signals.h"

namespace morvak::driver {
namespace {

// Opens message `number` of `base` and keeps it open when it is `taken`.
bool OpenIfTaken(msgbase::MsgBase& base, std::int32_t number, const TakenNetmail& taken) {
  if (!base.MessageExists(number)) {
    return false;
  }
  base.SeekNumber(number);
  base.OpenMessage();
  return base.Work()->OpenError == msgbase::MsgOutcome::Ok && IsTakenNetmail(base, taken);
}

}  // namespace

RewriteResult RewriteNetmail(msgbase::MsgBase& base, const tic::HatchForm& form) {
  RewriteResult result;
  if (base.Work() == nullptr || !base.Work()->MsgOpen) {
    base.Destroy();
    return result;
  }
  result.Path = base.Work()->File->GetFileName();
  // One short step: a run ended from outside meanwhile ends after it, with
  // the netmail rewritten whole.
  support::EndSignalHold hold;
  base.SetToName(form.RecipientName);
  base.SetFromName(form.SenderName);
  base.SetSubject(form.FileName);
  const std::uint16_t saved = base.SaveMessage();
  base.Destroy();
  hold.Release();
  result.Status = saved == support::kIoOk ? RewriteStatus::Written : RewriteStatus::Failed;
  return result;
}

RewriteResult RewriteNetmailAgain(support::Clock& clock, support::FileSystem& files, std::string_view folder,
                                  TakenNetmail& taken, const tic::HatchForm& form) {
  if (taken.Number <= 0) {
    return {};
  }
  const auto base = msgbase::MsgBase::Init(clock, files);
  if (!base) {
    return {};
  }
  base->SetFolder(folder);
  bool found = base->OpenFolder() == msgbase::MsgOutcome::Ok && OpenIfTaken(*base, taken.Number, taken);
  // Renumbered: the serial finds it elsewhere. Without a serial nothing does.
  if (!found && taken.Serial != 0) {
    found = TakeNetmail(*base, taken.Serial, 0);
  }
  if (!found) {
    base->Destroy();
    return {};
  }
  taken.Number = base->GetCurrentNumber();
  ReadTextToTearLine(*base, [](std::string_view) {});
  return RewriteNetmail(*base, form);
}

}  // namespace morvak::driver

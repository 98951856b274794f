#include "driver/netmail_rewrite.h"

#include "driver/netmail_import.h"
#include "support/end_signals.h"

namespace morvak::driver {
namespace {

// Whether the open message of `base` is in the very file `held` has open.
// Without such a file there is nothing to compare with.
bool IsHeldFile(msgbase::MsgBase& base, const msgbase::MsgBase* held) {
  if (held == nullptr || held->Work() == nullptr || !held->Work()->MsgOpen) {
    return true;
  }
  return base.Work()->File->GetIdentity() == held->Work()->File->GetIdentity();
}

// Opens message `number` of `base` and keeps it open when it is `taken`,
// in the file `held` has open.
bool OpenIfTaken(msgbase::MsgBase& base, std::int32_t number, const TakenNetmail& taken,
                 const msgbase::MsgBase* held) {
  if (!base.MessageExists(number)) {
    return false;
  }
  base.SeekNumber(number);
  base.OpenMessage();
  return base.Work()->OpenError == msgbase::MsgOutcome::Ok && IsHeldFile(base, held) &&
         IsTakenNetmail(base, taken);
}

// Writes the form's names and subject into the open message and saves it,
// as one short step: a run ended from outside meanwhile ends after it, with
// the netmail rewritten whole. The message stays open.
RewriteResult SaveRewritten(msgbase::MsgBase& base, const tic::HatchForm& form) {
  RewriteResult result;
  result.Path = base.Work()->File->GetFileName();
  support::EndSignalHold hold;
  base.SetToName(form.RecipientName);
  base.SetFromName(form.SenderName);
  base.SetSubject(form.FileName);
  const std::uint16_t saved = base.SaveMessage();
  hold.Release();
  result.Status = saved == support::kIoOk ? RewriteStatus::Written : RewriteStatus::Failed;
  return result;
}

// Closes `base` after its save: a failed one leaves changed bytes in the
// window, which are dropped, not tried again. Written later, they would go
// over whatever has come to the file since (the next rewrite's own).
void EndBase(msgbase::MsgBase& base, const RewriteResult& saved) {
  if (saved.Status == RewriteStatus::Written) {
    base.Destroy();
  } else {
    base.Abandon();
  }
}

}  // namespace

RewriteResult RewriteNetmail(msgbase::MsgBase& base, const tic::HatchForm& form) {
  if (base.Work() == nullptr || !base.Work()->MsgOpen) {
    base.Destroy();
    return {};
  }
  support::EndSignalHold hold;  // the close belongs to the step
  const RewriteResult result = SaveRewritten(base, form);
  EndBase(base, result);
  hold.Release();
  return result;
}

RewriteResult RewriteTakenNetmail(support::Clock& clock, support::FileSystem& files, std::string_view folder,
                                  TakenNetmail& taken, std::unique_ptr<msgbase::MsgBase>& held,
                                  const tic::HatchForm& form) {
  if (taken.Number <= 0) {
    return {};
  }
  auto base = msgbase::MsgBase::Init(clock, files);
  if (!base) {
    return {};
  }
  base->SetFolder(folder);
  bool found =
      base->OpenFolder() == msgbase::MsgOutcome::Ok && OpenIfTaken(*base, taken.Number, taken, held.get());
  // Renumbered or saved anew: its MSGID finds it. Without a serial nothing does.
  if (!found && taken.Serial != 0) {
    found = TakeNetmail(*base, taken.MsgId(), 0);
  }
  if (!found) {
    base->Destroy();
    return {};
  }
  taken.Number = base->GetCurrentNumber();
  ReadTextToTearLine(*base, [](std::string_view) {});
  taken.TextEnd = base->GetTextPosition();
  const RewriteResult result = SaveRewritten(*base, form);
  if (result.Status == RewriteStatus::Written) {
    held = std::move(base);
  } else {
    EndBase(*base, result);
  }
  return result;
}

RewriteResult RewriteNetmailAgain(support::Clock& clock, support::FileSystem& files, std::string_view folder,
                                  TakenNetmail& taken, const tic::HatchForm& form) {
  std::unique_ptr<msgbase::MsgBase> none;
  return RewriteTakenNetmail(clock, files, folder, taken, none, form);
}

}  // namespace morvak::driver

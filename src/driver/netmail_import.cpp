#include "driver/netmail_import.h"

#include <new>
#include <string>

#include "driver/run_texts.h"
#include "support/net_address.h"

namespace morvak::driver {

bool CarriesMsgId(msgbase::MsgBase& base, const NetmailMsgId& wanted) {
  return base.GetMsgIdSerial() == wanted.Serial && (!wanted.Address || base.GetMsgIdAddress() == wanted.Address);
}

bool TakeNetmail(msgbase::MsgBase& base, const NetmailMsgId& wanted, std::int32_t chosenNumber) {
  base.SeekNumber(chosenNumber > 0 ? chosenNumber : 1);
  while (base.HasCurrent()) {
    base.OpenMessage();
    if (chosenNumber > 0 || CarriesMsgId(base, wanted)) {
      return true;
    }
    base.NextMessage();
  }
  return false;
}

bool TakeNetmail(msgbase::MsgBase& base, std::int32_t wantedSerial, std::int32_t chosenNumber) {
  return TakeNetmail(base, NetmailMsgId{wantedSerial, std::nullopt}, chosenNumber);
}

void ReadTextToTearLine(msgbase::MsgBase& base,
                        const std::function<void(std::string_view)>& onLine) {
  base.RewindText();
  std::string line;
  while (!base.AtEndOfText()) {
    base.ReadLine(line, kDescriptionWidth);
    // Tested before the filter below, so the line itself is consumed but not passed on; a longer
    // run such as "-----" stops the reading too.
    if (line.starts_with("---")) {
      return;
    }
    if (!line.empty() && line.front() != '\x01') {
      onLine(line);
    }
  }
}

bool ImportNetmail(msgbase::MsgBase& base, tic::HatchForm& form, tic::DescriptionList& lines) {
  support::NetAddress address;
  form.SenderName = base.GetFromName();
  base.GetOrigAddress(address);
  form.SenderAddress = support::AddressToText(address);
  form.RecipientName = base.GetToName();
  base.GetDestAddress(address);
  form.RecipientAddress = support::AddressToText(address);
  form.FileName = base.GetSubject();

  bool enoughMemory = true;
  ReadTextToTearLine(base, [&](std::string_view line) {
    // The callback cannot stop the reader, so after a failed allocation the remaining lines are
    // read and dropped, which still brings the text position to its usual end.
    if (!enoughMemory) {
      return;
    }
    try {
      lines.emplace_back(line);
    } catch (const std::bad_alloc&) {
      enoughMemory = false;
      return;
    }
    // Set only after a line was stored, so a text without usable lines keeps the earlier
    // Description.
    form.Description = kImportedDescription;
  });
  return enoughMemory;
}

void CompleteFromBoss(const BossList& bosses, tic::HatchForm& form) {
  const BossEntry* boss = FindBossEntry(bosses, form.RecipientAddress);
  if (boss == nullptr) {
    return;
  }
  if (!boss->Name.Empty()) {
    form.RecipientName = boss->Name;
  }
  form.TicPassword = boss->Password;
  form.FileArea = boss->FileArea;
}

}  // namespace morvak::driver

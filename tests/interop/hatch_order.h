#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvak::interop {

// The TIC password of the boss's section, which is also the password of the
// mailers' sessions.
inline constexpr std::string_view kBossPassword = "GEHEIM";

// What the operator hatches in one run, as the netmail and MORVAK.CFG give
// it: the file, its one-line description, the recipient and the outbound.
struct HatchOrder {
  std::string FileName;          // relative to the operator's directory
  std::string Description;
  std::string RecipientName = "Hans Muster";
  std::string RecipientAddress = "2:240/100";
  std::string SenderName = "Klaus Beispiel";
  std::string SenderAddress = "2:240/5.7";
  std::string Password = std::string(kBossPassword);  // of the recipient's section
  std::string FileArea = "DEMOFILES";
  std::string OutboundDir;       // absolute, or relative to the operator's directory
  // The netmail's attributes: Private and Local (0101h); a file attach for
  // a tosser's scan adds FileAttached (0111h).
  std::uint16_t NetmailAttributes = 0x0101;
};

}  // namespace morvak::interop

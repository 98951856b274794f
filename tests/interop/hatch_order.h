#pragma once

#include <filesystem>
#include <string>

namespace morvak::interop {

// What the operator hatches in one run, as the netmail and MORVAK.CFG give
// it: the file, its one-line description, the recipient and the outbound.
struct HatchOrder {
  std::string FileName;          // relative to the operator's directory
  std::string Description;
  std::string RecipientName = "Hans Muster";
  std::string RecipientAddress = "2:240/100";
  std::string SenderName = "Klaus Beispiel";
  std::string SenderAddress = "2:240/5.7";
  std::string Password = "GEHEIM";  // the recipient's section's password
  std::string FileArea = "DEMOFILES";
  std::string OutboundDir;       // absolute, or relative to the operator's directory
};

}  // namespace morvak::interop

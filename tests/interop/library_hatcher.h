#pragma once

#include <filesystem>
#include <string>

#include "interop/hatch_order.h"

namespace morvak::interop {

// Hatches through the TIC writer itself, as the program does on a confirmed
// entry screen, with the operator's directory as the current directory and
// a clock that moves on by a second for every hatch.
class LibraryHatcher {
 public:
  explicit LibraryHatcher(std::filesystem::path operatorDir) : operatorDir_(std::move(operatorDir)) {}

  // The texts of the failure shown, or empty when the TIC file was written
  // and entered in the flow file.
  std::string Hatch(const HatchOrder& order);

 private:
  std::filesystem::path operatorDir_;
  int hatches_ = 0;
};

}  // namespace morvak::interop

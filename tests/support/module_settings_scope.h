#pragma once

#include <cstdint>

#include "support/file_services.h"

namespace morvak::support::testing {

// Sets ShareRetries and LastIoError back after a test that changes them.
class ModuleSettingsScope {
 public:
  ModuleSettingsScope() = default;
  ~ModuleSettingsScope() {
    ShareRetries = retries_;
    LastIoError = lastError_;
  }
  ModuleSettingsScope(const ModuleSettingsScope&) = delete;
  ModuleSettingsScope& operator=(const ModuleSettingsScope&) = delete;

 private:
  std::uint16_t retries_ = ShareRetries;
  std::uint16_t lastError_ = LastIoError;
};

}  // namespace morvak::support::testing

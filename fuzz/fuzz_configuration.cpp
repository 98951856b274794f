// MORVAK.CFG of arbitrary bytes, in a file system in memory: reading always
// ends with status Read, every value within its field, no comment text in
// any value and no blank in the two directories, no more sections than
// lines; the sections come out the same when read over settings left from
// an earlier reading.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/configuration.h"
#include "testing/memory_file_system.h"
#include "testing/fuzz_check.h"

namespace {

using morvak::driver::Configuration;
using morvak::driver::ConfigurationStatus;
using morvak::test::Check;

bool HasNo(std::string_view value, std::string_view characters) {
  return value.find_first_of(characters) == std::string_view::npos;
}

void Read(morvak::support::FileSystem& files, Configuration& config) {
  static const std::string path("/MORVAK.CFG");
  Check(morvak::driver::ReadConfiguration(files, path, config) == ConfigurationStatus::Read);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // One file system for the run: each input replaces the file.
  static morvak::test::MemoryFileSystem files;
  files.AddFile("/MORVAK.CFG", bytes);
  Configuration config;
  Read(files, config);

  for (std::string_view dir : {std::string_view(config.NetmailDir), std::string_view(config.OutboundDir)}) {
    Check(dir.size() <= 79 && HasNo(dir, "; "));
  }
  const auto lineEnds = std::count(bytes.begin(), bytes.end(), '\n') + std::count(bytes.begin(), bytes.end(), '\r');
  Check(config.BossList.size() <= static_cast<std::size_t>(lineEnds) + 1);
  for (const auto& entry : config.BossList) {
    for (std::string_view value : {std::string_view(entry.Name), std::string_view(entry.Address),
                                   std::string_view(entry.Password), std::string_view(entry.FileArea)}) {
      Check(HasNo(value, ";"));
    }
    const auto* found = morvak::driver::FindBossEntry(config.BossList, entry.Address);
    Check(found != nullptr && found <= &entry);
  }

  Configuration again;
  again.NetmailDir = "left";
  again.OutboundDir = "over";
  again.BossList.resize(3);
  Read(files, again);
  Check(again.BossList == config.BossList);
  return 0;
}

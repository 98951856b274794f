#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/bounded_text.h"
#include "support/file_system.h"
#include "support/text_line_reader.h"

namespace morvak::driver {

// One "[BOSS]" section of MORVAK.CFG: a system that files are sent to.
// Owned by the BossList; never changed after reading.
struct BossEntry {
  support::BoundedText<30> Name;      // "NAME": the recipient's sysop
  support::BoundedText<15> Address;   // "ADRESSE": address text, compared exactly
  support::BoundedText<15> Password;  // "PASSWORT": TIC password
  support::BoundedText<79> FileArea;  // "FILEAREA": file area of the TIC file

  friend bool operator==(const BossEntry&, const BossEntry&) = default;
};

// The "[BOSS]" sections in file order.
using BossList = std::vector<BossEntry>;

// The settings MORVAK.CFG gives the run; owned by the driver.
struct Configuration {
  support::BoundedText<79> NetmailDir;   // "NETMAIL": the netmail folder
  support::BoundedText<79> OutboundDir;  // "OUTBOUND": goes into the form
  driver::BossList BossList;
};

enum class ConfigurationStatus {
  Read,        // the file was read (also when reading stopped early)
  CannotOpen,  // settings unchanged, the run goes on
  OutOfMemory  // no memory for a section: the run must end
};

// Applies the lines of a configuration file to `config`. The list of
// sections is emptied first; NETMAIL and OUTBOUND keep their values unless a
// line sets them. A reading error ends reading; what was read stays.
ConfigurationStatus ReadConfigurationLines(support::TextLineReader& lines, Configuration& config);

// Opens the configuration file at `path` as a text file (only a regular
// file opens: a directory, FIFO or device is CannotOpen) and reads it with
// ReadConfigurationLines.
ConfigurationStatus ReadConfiguration(support::FileSystem& files, const std::string& path, Configuration& config);

// The console text that reports a failed reading, or the empty text for
// ConfigurationStatus::Read. `path` is the full path that was tried.
std::string ConfigurationFailureText(ConfigurationStatus status, std::string_view path);

// The path of MORVAK.CFG in the directory of the program file `programPath`:
// the text up to its last "/", a "/" unless that is empty or ends in "/",
// then "MORVAK.CFG".
std::string ConfigurationPath(std::string_view programPath);

// The program file's own path, from /proc/self/exe; empty if unknown.
std::string ProgramPath(support::FileSystem& files);

// The first section whose Address is exactly `address`, or nullptr.
const BossEntry* FindBossEntry(const BossList& bosses, std::string_view address);

}  // namespace morvak::driver

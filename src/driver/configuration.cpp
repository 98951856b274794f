#include "driver/configuration.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <utility>

#include "driver/line_words.h"
#include "support/cp437.h"
#include "support/file_services.h"
#include "support/raw_file.h"
#include "support/text_breaks.h"
#include "support/text_helpers.h"

namespace morvak::driver {
namespace {

enum class GlobalKey { Netmail, Outbound, Boss };
enum class SectionKey { Name, Address, Password, FileArea };

// Both tables are searched in this order with a prefix test, so a longer word
// such as "NETMAILDIR" counts as its key.
constexpr std::array<std::pair<std::string_view, GlobalKey>, 3> kGlobalKeys{{
    {"NETMAIL", GlobalKey::Netmail},
    {"OUTBOUND", GlobalKey::Outbound},
    {"[BOSS]", GlobalKey::Boss},
}};

constexpr std::array<std::pair<std::string_view, SectionKey>, 4> kSectionKeys{{
    {"NAME", SectionKey::Name},
    {"ADRESSE", SectionKey::Address},
    {"PASSWORT", SectionKey::Password},
    {"FILEAREA", SectionKey::FileArea},
}};

template <typename Key, std::size_t N>
std::optional<Key> MatchKey(const std::array<std::pair<std::string_view, Key>, N>& table,
                            std::string_view upperLine) {
  for (const auto& [text, key] : table) {
    if (upperLine.starts_with(text)) {
      return key;
    }
  }
  return std::nullopt;
}

bool IsBlankOrControl(char ch) { return static_cast<unsigned char>(ch) <= 32; }

// The line without its comment and without leading and trailing codes <= 32.
std::string_view Significant(std::string_view line) {
  line = line.substr(0, line.find(';'));
  while (!line.empty() && IsBlankOrControl(line.front())) {
    line.remove_prefix(1);
  }
  while (!line.empty() && IsBlankOrControl(line.back())) {
    line.remove_suffix(1);
  }
  return line;
}

void SetSectionField(BossEntry& entry, SectionKey key, std::string_view value) {
  switch (key) {
    case SectionKey::Name:
      entry.Name = value;
      break;
    case SectionKey::Address:
      entry.Address = value;
      break;
    case SectionKey::Password:
      entry.Password = value;
      break;
    case SectionKey::FileArea:
      entry.FileArea = value;
      break;
  }
}

// Whether a Linux editor wrote the file: valid UTF-8 and at least one
// character beyond ASCII. A code page 437 file with umlauts is almost never
// valid UTF-8 (an umlaut byte followed by a letter starts no sequence).
bool WrittenInUtf8(const std::vector<std::string>& lines) {
  bool beyondAscii = false;
  for (const std::string& line : lines) {
    if (!support::IsValidUtf8(line)) {
      return false;
    }
    beyondAscii = beyondAscii || std::any_of(line.begin(), line.end(), [](char ch) {
                    return static_cast<unsigned char>(ch) >= 0x80;
                  });
  }
  return beyondAscii;
}

// Applies one line. `inSection` tells whether a "[BOSS]" line came before;
// the current section is always the last entry of the list. A line ends at
// its first CR, LF, NUL or 1Ah, so that no value holds one. In a UTF-8 file
// the section's texts become code page 437, as every text of the program
// is; the paths stay the bytes the file system knows.
void ApplyLine(std::string_view rawLine, bool utf8, Configuration& config, bool& inSection) {
  const std::string_view line = Significant(support::CutAtTextBreak(rawLine));
  if (line.empty()) {
    return;
  }
  const std::string upper = support::UpperStr(line);
  if (const auto global = MatchKey(kGlobalKeys, upper)) {
    switch (*global) {
      case GlobalKey::Netmail:
        config.NetmailDir = WordAt(line, 2);
        break;
      case GlobalKey::Outbound:
        config.OutboundDir = WordAt(line, 2);
        break;
      case GlobalKey::Boss:
        config.BossList.emplace_back();
        inSection = true;
        break;
    }
    return;
  }
  if (!inSection) {
    return;
  }
  if (const auto key = MatchKey(kSectionKeys, upper)) {
    const std::string_view value = RestFromWord(line, 2);
    SetSectionField(config.BossList.back(), *key, utf8 ? support::Utf8ToCp437Or(value, '?') : std::string(value));
  }
}

}  // namespace

ConfigurationStatus ReadConfigurationLines(support::TextLineReader& lines, Configuration& config) {
  try {
    config.BossList.clear();
    // The whole file decides how its values are read, so all of it comes first.
    std::vector<std::string> read;
    for (std::string line; lines.Next(line);) {
      read.push_back(std::move(line));
    }
    const bool utf8 = WrittenInUtf8(read);
    bool inSection = false;
    for (const std::string& line : read) {
      ApplyLine(line, utf8, config, inSection);
    }
    return ConfigurationStatus::Read;
  } catch (const std::bad_alloc&) {
    return ConfigurationStatus::OutOfMemory;
  }
}

ConfigurationStatus ReadConfiguration(support::FileSystem& files, const std::string& path, Configuration& config) {
  support::RawFile file(files);
  if (support::OpenTextFile(path, file) != support::kIoOk) {
    return ConfigurationStatus::CannotOpen;
  }
  support::TextLineReader lines(file);
  return ReadConfigurationLines(lines, config);
}

std::string ConfigurationFailureText(ConfigurationStatus status, std::string_view path) {
  switch (status) {
    case ConfigurationStatus::Read:
      return {};
    case ConfigurationStatus::CannotOpen:
      return "Kann " + std::string(path) + std::string(" nicht öffnen"_cp437);
    case ConfigurationStatus::OutOfMemory:
      return std::string("Nicht genügend Speicher"_cp437);
  }
  return {};
}

std::string ConfigurationPath(std::string_view programPath) {
  // Keeping the last "/" is the same as cutting before it and adding a
  // "/" to a text that is not empty.
  const std::size_t slash = programPath.rfind('/');
  const std::string_view directory =
      slash == std::string_view::npos ? std::string_view{} : programPath.substr(0, slash + 1);
  return std::string(directory) + "MORVAK.CFG";
}

std::string ProgramPath(support::FileSystem& files) {
  std::string path;
  return files.ReadLink("/proc/self/exe", path) == support::kIoOk ? path : std::string{};
}

const BossEntry* FindBossEntry(const BossList& bosses, std::string_view address) {
  for (const BossEntry& entry : bosses) {
    if (std::string_view(entry.Address) == address) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace morvak::driver

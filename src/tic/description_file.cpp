#include "tic/description_file.h"

#include <algorithm>
#include <cstdint>

#include "support/file_services.h"
#include "support/text_line_reader.h"

namespace morvak::tic {

static_assert(kMaxDescriptionFileLineLength == support::TextLineReader::kMaxLineLength);

std::optional<std::vector<std::string>> ReadDescriptionFile(support::FileSystem& files, const std::string& path) {
  support::FileVar file(files);
  if (!support::AssignFile(file, path) || !support::ResetRetry(file, 1, support::kOpenReadOnly)) {
    return std::nullopt;
  }
  support::TextLineReader reader([&file](char* buffer, std::size_t count, std::size_t& got) {
    std::uint16_t records = 0;
    const auto wanted = static_cast<std::uint16_t>(std::min<std::size_t>(count, 0xFFFF));
    const bool read = support::BlockReadRetry(file, buffer, wanted, records);
    got = records;
    return read ? support::kIoOk : support::LastIoError;
  });
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < kMaxDescriptionFileLines && reader.Next(line)) {
    lines.push_back(std::move(line));
  }
  if (reader.Failed()) {
    return std::nullopt;
  }
  support::CloseFile(file);
  return lines;
}

}  // namespace morvak::tic

/*
 * Collects the first lines of a description file through a TextLineReader whose source retries
 * each read on shared access. Either the line limit or the end of the reader stops the loop.
 */
#include "tic/description_file.h"

#include <algorithm>
#include <cstdint>

#include "support/file_services.h"
#include "support/raw_file.h"
#include "support/text_line_reader.h"

namespace morvak::tic {

static_assert(kMaxDescriptionFileLineLength == support::TextLineReader::kMaxLineLength);

// The operator names the file: unlike a message file, it may be a link.
std::optional<std::vector<std::string>> ReadDescriptionFile(support::FileSystem& files, const std::string& path) {
  support::RawFile file(files);
  if (!support::RetryShared([&] { return file.OpenRead(path); })) {
    return std::nullopt;
  }
  std::uint64_t position = 0;
  support::TextLineReader reader([&](char* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    // Cannot wrap, as position grows by no more than was wanted. The reader's default bound is the
    // same size, so raising this limit alone has no effect.
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, kMaxDescriptionFileBytes - position));
    if (wanted == 0) {
      return support::kIoOk;
    }
    if (!support::RetryShared([&] { return file.ReadAt(position, buffer, wanted, got); })) {
      return support::LastIoError;
    }
    // Advanced only after success, so a retry reads the same place.
    position += got;
    return support::kIoOk;
  });
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < kMaxDescriptionFileLines && reader.Next(line)) {
    lines.push_back(std::move(line));
  }
  // A failure seen by now discards the lines already collected.
  if (reader.Failed()) {
    return std::nullopt;
  }
  return lines;
}

}  // namespace morvak::tic

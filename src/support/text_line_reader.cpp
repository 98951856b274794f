/*
 * Splits a stream of blocks into lines. Next takes single bytes from the block and calls Fill when
 * it is used up; Fill asks the source for more within the byte bound. Position, end and a
 * preceding CR are members, so a line or a CR LF pair may straddle two blocks.
 */
#include "support/text_line_reader.h"

#include <algorithm>
#include <utility>

#include "support/file_services.h"

namespace morvak::support {
namespace {

constexpr char kEndOfFile = '\x1A';

}  // namespace

TextLineReader::TextLineReader(BlockSource source, std::uint64_t maxBytes)
    : source_(std::move(source)), unread_(maxBytes) {}

TextLineReader::TextLineReader(const RawFile& file, std::uint64_t maxBytes)
    : TextLineReader(
          [&file, position = std::uint64_t{0}](char* buffer, std::size_t count, std::size_t& got) mutable {
            // The position lives in the lambda, so each reader keeps its own place in the file.
            const std::uint16_t code = file.ReadAt(position, buffer, count, got);
            position += got;
            return code;
          },
          maxBytes) {}

// Bytes that came with a failure are read first; the failure ends reading
// at the next fill.
bool TextLineReader::Fill() {
  begin_ = 0;
  end_ = 0;
  if (failurePending_) {
    failed_ = true;
    return false;
  }
  if (unread_ == 0) return false;
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(block_.size(), unread_));
  std::size_t got = 0;
  const std::uint16_t code = source_(block_.data(), wanted, got);
  unread_ -= got;
  end_ = got;
  if (code != kIoOk) {
    failurePending_ = true;
    // Recurses once only: the pending flag now makes Fill report the failure.
    if (got == 0) return Fill();
  }
  return got > 0;
}

bool TextLineReader::Next(std::string& line) {
  line.clear();
  bool started = false;  // a byte of this line came, kept or not
  while (!ended_) {
    if (begin_ == end_ && !Fill()) {
      ended_ = true;
      break;
    }
    const char ch = block_[begin_++];
    // The exchange clears the flag at each byte, so only an LF directly after the CR is swallowed:
    // "A", CR, LF, LF gives "A" and an empty line.
    if (std::exchange(lastEndedInCr_, false) && ch == '\n') continue;
    if (ch == kEndOfFile) {
      ended_ = true;
      break;
    }
    if (ch == '\r' || ch == '\n') {
      lastEndedInCr_ = ch == '\r';
      return true;
    }
    if (line.size() < kMaxLineLength) line.push_back(ch);
    started = true;
  }
  // Bytes before a 1Ah or the end still form a last line.
  if (failed_ || !started) {
    line.clear();
    return false;
  }
  return true;
}

std::uint16_t OpenTextFile(std::string_view path, RawFile& file) {
  return file.OpenRead(path);
}

}  // namespace morvak::support

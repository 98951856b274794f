#include "tic/flow_file_append.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/file_services.h"
#include "support/raw_file.h"

namespace morvak::tic {

namespace {

constexpr char kEndOfFile = '\x1A';
constexpr std::uint64_t kEndOfFileWindow = 128;

// The file's last bytes, where an end-of-file character may stand, and the
// byte before them, which tells whether the text kept before a character
// there ends its line.
struct Tail {
  std::uint64_t Start = 0;
  std::array<char, kEndOfFileWindow + 1> Buffer;
  std::size_t Count = 0;
  std::size_t WindowStart = 0;  // index in `Bytes()` of the last 128 bytes

  std::string_view Bytes() const { return {Buffer.data(), Count}; }
};

bool ReadTail(const support::RawFile& file, std::uint64_t size, Tail& tail) {
  tail.Start = size - std::min(size, kEndOfFileWindow + 1);
  tail.WindowStart = static_cast<std::size_t>(size - std::min(size, kEndOfFileWindow) - tail.Start);
  tail.Count = static_cast<std::size_t>(size - tail.Start);
  std::size_t got = 0;
  return file.ReadAt(tail.Start, tail.Buffer.data(), tail.Count, got) == support::kIoOk && got == tail.Count;
}

// Puts the old content back after a failed or short write.
void Restore(support::RawFile& file, const Tail& tail, std::uint64_t cut, std::uint64_t size) {
  if (file.TruncateTo(cut) == support::kIoOk && cut < size) {
    std::size_t from = static_cast<std::size_t>(cut - tail.Start);
    file.WriteAt(cut, tail.Bytes().substr(from));
  }
  file.TruncateTo(size);
}

bool AppendTo(support::RawFile& file, std::string_view line) {
  const std::optional<std::uint64_t> size = file.Size();
  Tail tail;
  if (!size || !ReadTail(file, *size, tail)) {
    return false;
  }
  const std::size_t eof = tail.Bytes().find(kEndOfFile, tail.WindowStart);
  const std::uint64_t cut = eof == std::string_view::npos ? *size : tail.Start + eof;

  std::string_view text = line;
  std::string withBreak;
  const std::size_t kept = static_cast<std::size_t>(cut - tail.Start);
  if (kept > 0 && tail.Bytes()[kept - 1] != '\n') {
    withBreak.append("\r\n").append(line);
    text = withBreak;
  }
  // The whole text in one write, so that a mailer reading the file never
  // sees a line in parts from us; a short write is undone.
  const std::uint64_t end = cut + text.size();
  if (file.WriteAt(cut, text) != support::kIoOk ||
      (end < *size && file.TruncateTo(end) != support::kIoOk)) {
    Restore(file, tail, cut, *size);
    return false;
  }
  return true;
}

// Opens the flow file, creating it when missing; `created` tells which.
// Opening never empties a file that another program holds.
bool OpenFlowFile(const std::string& path, support::RawFile& file, bool& created) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::uint16_t code = file.OpenReadWrite(path);
    if (code != support::kIoFileNotFound) {
      created = false;
      return code == support::kIoOk;
    }
    code = file.CreateExclusive(path);
    if (code != support::kIoFileExists) {
      created = code == support::kIoOk;
      return created;
    }
  }
  return false;
}

}  // namespace

bool AppendFlowLine(support::FileSystem& files, const std::string& path, std::string_view line) {
  support::RawFile file(files);
  bool created = false;
  if (!OpenFlowFile(path, file, created)) {
    return false;
  }
  bool appended = AppendTo(file, line);
  if (file.Close() != support::kIoOk) {
    appended = false;
  }
  // An empty flow file left behind would still make the mailer call the
  // node at once.
  if (!appended && created) {
    support::EraseFile(files, path);
  }
  return appended;
}

}  // namespace morvak::tic

#include "tic/flow_file_append.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "support/file_services.h"
#include "support/directory_services.h"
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
  std::string Bytes;
  std::size_t WindowStart = 0;  // index in `Bytes` of the last 128 bytes
};

bool ReadTail(const support::RawFile& file, std::uint64_t size, Tail& tail) {
  tail.Start = size - std::min(size, kEndOfFileWindow + 1);
  tail.WindowStart = static_cast<std::size_t>(size - std::min(size, kEndOfFileWindow) - tail.Start);
  tail.Bytes.assign(static_cast<std::size_t>(size - tail.Start), '\0');
  std::size_t got = 0;
  return file.ReadAt(tail.Start, tail.Bytes.data(), tail.Bytes.size(), got) == support::kIoOk &&
         got == tail.Bytes.size();
}

// After a write that failed or came out short: takes back what of our text
// got in and puts back what was cut at the end-of-file character, both only
// while nothing another program appended follows, which must stay.
void TakeBack(support::RawFile& file, const Tail& tail, std::uint64_t cut, std::uint64_t size, std::uint64_t at,
              std::size_t written) {
  std::optional<std::uint64_t> now = file.Size();
  if (now && written > 0) {
    if (*now != at + written || file.TruncateTo(at) != support::kIoOk) {
      return;
    }
    now = at;
  }
  if (now && *now == cut && cut < size) {
    std::uint64_t restoredAt = 0;
    std::size_t restored = 0;
    file.Append(std::string_view(tail.Bytes).substr(static_cast<std::size_t>(cut - tail.Start)), restoredAt,
                restored);
  }
}

// A last line without its line break gets one. Another program's append
// may be seen half done, as a size that ends inside its line: a file that
// has grown since its size was taken is left to that program's own line
// break. Should such a half-done append still be mistaken for an unended
// line, an empty line comes before ours, which a mailer skips.
bool AppendTo(support::RawFile& file, std::string_view line) {
  const std::optional<std::uint64_t> size = file.Size();
  Tail tail;
  if (!size || !ReadTail(file, *size, tail)) {
    return false;
  }
  std::size_t eof = tail.Bytes.find(kEndOfFile, tail.WindowStart);
  const std::uint64_t cut = eof == std::string::npos ? *size : tail.Start + eof;
  // Cutting at the end-of-file character is the one change made anywhere
  // but at the end as it is when written to.
  if (cut < *size && file.TruncateTo(cut) != support::kIoOk) {
    return false;
  }
  std::string text;
  std::size_t kept = static_cast<std::size_t>(cut - tail.Start);
  if (kept > 0 && tail.Bytes[kept - 1] != '\n' && file.Size() == cut) {
    text = "\r\n";
  }
  text += line;
  // The whole text in one write, so that a mailer reading the file never
  // sees a line in parts from us.
  std::uint64_t at = 0;
  std::size_t written = 0;
  if (file.Append(text, at, written) != support::kIoOk) {
    TakeBack(file, tail, cut, *size, at, written);
    return false;
  }
  return true;
}

// Opened for appending, and never through a link: a flow file that is a
// link may lead anywhere.
support::OpenOptions FlowFileOptions(support::FileCreation creation) {
  support::OpenOptions options;
  options.Access = support::FileAccess::ReadWrite;
  options.Creation = creation;
  options.FollowLastLink = false;
  options.Append = true;
  return options;
}

// Opens the flow file, creating it when missing; `created` tells which.
// Opening never empties a file that another program holds.
bool OpenFlowFile(const std::string& path, support::RawFile& file, bool& created) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::uint16_t code = file.Open(path, FlowFileOptions(support::FileCreation::OpenExisting));
    if (code != support::kIoFileNotFound) {
      created = false;
      return code == support::kIoOk;
    }
    code = file.Open(path, FlowFileOptions(support::FileCreation::CreateExclusive));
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
  // An empty flow file left behind would still make the mailer call the
  // node at once; one that another program wrote to meanwhile stays.
  const bool leftEmpty = !appended && created && file.Size() == std::uint64_t{0};
  if (file.Close() != support::kIoOk) {
    appended = false;
  }
  if (leftEmpty) {
    support::EraseFile(files, path);
  }
  return appended;
}

}  // namespace morvak::tic

#include "tic/flow_file_append.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/file_services.h"
#include "support/directory_services.h"
#include "support/raw_file.h"

namespace morvak::tic {

namespace {

constexpr char kEndOfFile = '\x1A';
constexpr std::uint64_t kEndOfFileWindow = 128;

// The file's last bytes, where an end-of-file character may stand.
struct Tail {
  std::uint64_t Start = 0;
  std::string Bytes;
};

bool ReadTail(const support::RawFile& file, std::uint64_t size, Tail& tail) {
  tail.Start = size - std::min(size, kEndOfFileWindow);
  tail.Bytes.assign(static_cast<std::size_t>(size - tail.Start), '\0');
  std::size_t got = 0;
  return file.ReadAt(tail.Start, tail.Bytes.data(), tail.Bytes.size(), got) == support::kIoOk &&
         got == tail.Bytes.size();
}

// Writes `byte` in place at each of `offsets` through a second handle of
// the very file `file` reaches: a handle opened for appending writes only
// at the end. The size never changes, so no line another program appends
// meanwhile is lost.
bool OverwriteAt(support::FileSystem& files, const std::string& path, const support::RawFile& file,
                 const std::vector<std::uint64_t>& offsets, char byte) {
  if (offsets.empty()) {
    return true;
  }
  support::RawFile inPlace(files);
  support::OpenOptions options;
  options.Access = support::FileAccess::ReadWrite;
  options.FollowLastLink = false;
  if (inPlace.Open(path, options) != support::kIoOk || inPlace.Identity() != file.Identity()) {
    return false;
  }
  bool written = true;
  for (std::uint64_t offset : offsets) {
    written = written && inPlace.WriteAt(offset, std::string_view(&byte, 1)) == support::kIoOk;
  }
  return inPlace.Close() == support::kIoOk && written;
}

// After a write that failed or came out short: takes back what of our text
// got in, only while nothing another program appended follows it, and puts
// back the end-of-file characters that were made line feeds, only while the
// file is again as long as it was before (`sizeBefore`): lines another
// program has appended since would be hidden again from a reader that stops
// at the first of them.
void TakeBack(support::FileSystem& files, const std::string& path, support::RawFile& file,
              const std::vector<std::uint64_t>& marks, std::uint64_t sizeBefore, std::uint64_t at,
              std::size_t written) {
  if (written > 0 && file.Size() == at + written) {
    file.TruncateTo(at);
  }
  if (file.Size() == sizeBefore) {
    OverwriteAt(files, path, file, marks, kEndOfFile);
  }
}

// Each end-of-file character in the last 128 bytes becomes a line feed, so
// that a reader that stops at the first one sees every line, ours too; the
// file is never cut there, since a line another program appended after the
// character, or appends while we look, would be cut away with it. A last
// line without its line break gets one. Another program's append may be
// seen half done, as a size that ends inside its line: a file that has
// grown since its size was taken is left to that program's own line break.
// Should such a half-done append still be mistaken for an unended line, an
// empty line comes before ours, which a mailer skips.
bool AppendTo(support::FileSystem& files, const std::string& path, support::RawFile& file,
              std::string_view line) {
  const std::optional<std::uint64_t> size = file.Size();
  Tail tail;
  if (!size || !ReadTail(file, *size, tail)) {
    return false;
  }
  std::vector<std::uint64_t> marks;
  for (std::size_t at = tail.Bytes.find(kEndOfFile); at != std::string::npos;
       at = tail.Bytes.find(kEndOfFile, at + 1)) {
    marks.push_back(tail.Start + at);
    tail.Bytes[at] = '\n';
  }
  if (!OverwriteAt(files, path, file, marks, '\n')) {
    TakeBack(files, path, file, marks, *size, 0, 0);
    return false;
  }
  std::string text;
  if (!tail.Bytes.empty() && tail.Bytes.back() != '\n' && file.Size() == *size) {
    text = "\r\n";
  }
  text += line;
  // The whole text in one write, so that a mailer reading the file never
  // sees a line in parts from us.
  std::uint64_t at = 0;
  std::size_t written = 0;
  if (file.Append(text, at, written) != support::kIoOk) {
    TakeBack(files, path, file, marks, *size, at, written);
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
  bool appended = AppendTo(files, path, file, line);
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

#include "tic/new_tic_file.h"

#include <utility>

#include "support/file_services.h"
#include "tic/outbound_names.h"

namespace morvak::tic {

namespace {

constexpr int kTimeWordValues = 65536;

}  // namespace

NewTicFile NewTicFile::Create(support::FileSystem& files, std::string_view outboundDir, TicStamp first) {
  const std::string firstPath = JoinPath(outboundDir, TicFileName(first));
  TicStamp stamp = first;
  for (int tried = 0; tried < kTimeWordValues; ++tried, stamp = NextTicStamp(stamp)) {
    std::string path = tried == 0 ? firstPath : JoinPath(outboundDir, TicFileName(stamp));
    support::RawFile file(files);
    std::uint16_t code = file.CreateExclusive(path);
    if (code == support::kIoOk) {
      return NewTicFile(std::move(file), std::move(path));
    }
    if (code != support::kIoFileExists) {
      break;
    }
  }
  return NewTicFile(support::RawFile(files), firstPath);
}

bool NewTicFile::Write(std::string_view bytes) {
  return bytes.empty() || file_.WriteAll(bytes) == support::kIoOk;
}

bool NewTicFile::Close() {
  return !file_.IsOpen() || file_.Close() == support::kIoOk;
}

void NewTicFile::Remove() {
  Close();
  support::EraseFile(file_.Files(), path_);
}

}  // namespace morvak::tic

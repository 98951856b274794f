// Appending a line to an existing flow file of arbitrary content. The old
// content stays, each end-of-file character (1Ah) in its last 128 bytes
// made a line feed in place, a last line without its break gets one, and
// the new line follows with nothing after it. When the write of the line
// comes out short, the file is put back as it was (a new one is removed).
//
// Input: the old content of the flow file; an empty input means no file.
// The flow file lies in a file system in memory.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "testing/memory_file_system.h"
#include "testing/fuzz_check.h"
#include "tic/flow_file_append.h"

namespace {

using morvak::test::FileFault;
using morvak::test::FileOperation;
using morvak::test::MemoryFileSystem;
using morvak::test::Check;

constexpr std::string_view kLine = "^/var/spool/ftn/outbound/MO71CC95.TIC\r\n";
constexpr std::string_view kPath = "/out/00F00064.CLO";

// `now` is `old` with its end-of-file characters near the end made line
// feeds, a line break when its last line has none, and then exactly the
// new line.
bool IsAppended(std::string_view now, std::string_view old) {
  std::string kept(old);
  std::replace(kept.begin() + static_cast<std::ptrdiff_t>(kept.size() - std::min<std::size_t>(kept.size(), 128)),
               kept.end(), '\x1A', '\n');
  const std::string_view lineBreak = !kept.empty() && kept.back() != '\n' ? "\r\n" : "";
  return now.size() == kept.size() + lineBreak.size() + kLine.size() && now.starts_with(kept) &&
         now.substr(kept.size()).starts_with(lineBreak) && now.ends_with(kLine);
}

// One file system serves every input: the outbound stays, and each input
// puts the flow file back as it is to be (or removes it) and drops the
// faults of the input before.
struct Outbound {
  Outbound() { Files.AddDirectory("/out"); }
  MemoryFileSystem Files;
};

// The outbound with the flow file holding `old`, or without one.
void Prepare(MemoryFileSystem& files, std::string_view old) {
  files.ClearFaults();
  if (old.empty()) {
    files.RemoveEntry(kPath);
  } else {
    files.AddFile(kPath, old);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view old(reinterpret_cast<const char*>(data), size);
  static Outbound outbound;
  static const std::string path(kPath);
  MemoryFileSystem& files = outbound.Files;

  Prepare(files, old);
  Check(morvak::tic::AppendFlowLine(files, path, kLine));
  Check(files.LookAtBytes(kPath, [&](std::optional<std::string_view> now) { return now && IsAppended(*now, old); }));
  Check(files.OpenHandles() == 0);

  // The line's write gets fewer bytes in than the line has.
  Prepare(files, old);
  files.Inject(FileFault::Short(FileOperation::Append, old.size() % kLine.size()));
  Check(!morvak::tic::AppendFlowLine(files, path, kLine));
  Check(files.LookAtBytes(kPath, [&](std::optional<std::string_view> now) { return old.empty() ? !now : now == old; }));
  Check(files.OpenHandles() == 0);
  return 0;
}

// Appending a line to an existing flow file of arbitrary content. The old
// content stays up to its end-of-file character (the first 1Ah in the last
// 128 bytes), a last line without its break gets one, and the new line
// follows with nothing after it. When the write of the line comes out short,
// the file is put back as it was (a new one is removed).
//
// Input: the old content of the flow file; an empty input means no file.
// The flow file lies in a file system in memory.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "support/memory_file_system.h"
#include "tic/flow_file_append.h"
#include "testing/fuzz_check.h"

namespace {

using morvak::support::FileFault;
using morvak::support::FileOperation;
using morvak::support::MemoryFileSystem;
using morvak::test::Check;

constexpr std::string_view kLine = "^/var/spool/ftn/outbound/MO71CC95.TIC\r\n";
constexpr std::string_view kPath = "/out/00F00064.CLO";

std::string Expected(const std::string& old) {
  const std::size_t window = old.size() - std::min<std::size_t>(old.size(), 128);
  const std::size_t eof = old.find('\x1A', window);
  std::string expected = old.substr(0, eof);
  if (!expected.empty() && expected.back() != '\n') {
    expected += "\r\n";
  }
  return expected.append(kLine);
}

// The outbound with the flow file holding `old`, or without one.
void Prepare(MemoryFileSystem& files, const std::string& old) {
  files.AddDirectory("/out");
  if (!old.empty()) {
    files.AddFile(kPath, old);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string old(reinterpret_cast<const char*>(data), size);
  {
    MemoryFileSystem files;
    Prepare(files, old);
    Check(morvak::tic::AppendFlowLine(files, std::string(kPath), kLine));
    Check(files.Bytes(kPath) == Expected(old));
    Check(files.OpenHandles() == 0);
  }
  {
    // The line's write gets fewer bytes in than the line has.
    MemoryFileSystem files;
    Prepare(files, old);
    files.Inject(FileFault::Short(FileOperation::Append, old.size() % kLine.size()));
    Check(!morvak::tic::AppendFlowLine(files, std::string(kPath), kLine));
    Check(files.Bytes(kPath) == (old.empty() ? std::nullopt : std::optional<std::string>(old)));
    Check(files.OpenHandles() == 0);
  }
  return 0;
}

// Appending a line to an existing flow file of arbitrary content. The old
// content stays up to its end-of-file character (the first 1Ah in the last
// 128 bytes), a last line without its break gets one, and the new line
// follows with nothing after it.
//
// Input: the old content of the flow file; an empty input means no file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "private_temp_dir.h"
#include "tic/flow_file_append.h"

namespace {

constexpr std::string_view kLine = "^/var/spool/ftn/outbound/MO71CC95.TIC\r\n";

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

std::string Expected(const std::string& old) {
  const std::size_t window = old.size() - std::min<std::size_t>(old.size(), 128);
  const std::size_t eof = old.find('\x1A', window);
  std::string expected = old.substr(0, eof);
  if (!expected.empty() && expected.back() != '\n') {
    expected += "\r\n";
  }
  return expected.append(kLine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string old(reinterpret_cast<const char*>(data), size);
  const auto path = morvak::fuzz::ProcessTempDir() / "00F00064.CLO";
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  if (!old.empty()) {
    std::ofstream file(path, std::ios::binary);
    file.write(old.data(), static_cast<std::streamsize>(old.size()));
  }

  Check(morvak::tic::AppendFlowLine(path.string(), kLine));

  std::ifstream file(path, std::ios::binary);
  const std::string now{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  Check(now == Expected(old));
  return 0;
}

// Exported netmail texts of arbitrary bytes, in a file system in memory: the
// serial is the same whether the file is read in one block or in pieces of
// a few bytes, and the serial word parser agrees with strtoul on every word
// it accepts or refuses.
//
// Input: the text; its first line also serves as a serial word, its first
// byte chooses the size of the pieces.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "driver/exported_serial.h"
#include "testing/memory_file_system.h"
#include "testing/fuzz_check.h"

namespace {

using morvak::test::FileFault;
using morvak::test::FileOperation;
using morvak::test::MemoryFileSystem;
using morvak::test::Check;

constexpr std::string_view kPath = "/exported.txt";

// What a serial word must be: hexadecimal digits, at most eight of them
// after the leading zeros, then only blanks.
std::optional<std::int32_t> ExpectedSerial(std::string_view word) {
  const std::size_t end = word.find_last_not_of(' ');
  if (end == std::string_view::npos) {
    return std::nullopt;
  }
  word = word.substr(0, end + 1);
  if (word.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t first = word.find_first_not_of('0');
  if (first != std::string_view::npos && word.size() - first > 8) {
    return std::nullopt;
  }
  const std::string digits(word);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string_view word = bytes.substr(0, bytes.find('\n'));
  Check(morvak::driver::ParseHexSerial(word) == ExpectedSerial(word));

  // One file system for the run: each input replaces the file and drops
  // the fault of the input before.
  static MemoryFileSystem files;
  static const std::string path(kPath);
  files.ClearFaults();
  files.AddFile(kPath, bytes);
  const std::int32_t whole = morvak::driver::ReadExportedSerial(files, path);
  const std::size_t piece = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % 7;
  files.Inject(FileFault::Short(FileOperation::ReadAt, piece).Always());
  Check(morvak::driver::ReadExportedSerial(files, path) == whole);
  Check(files.OpenHandles() == 0);
  // Without a MSGID kludge line there is no serial.
  if (bytes.find('\x01') == std::string_view::npos) {
    Check(whole == 0);
  }
  return 0;
}

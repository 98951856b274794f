// Exported netmail texts of arbitrary bytes: the serial read from a file
// equals the one read from the same bytes in memory, and the serial word
// parser agrees with strtoul on every word it accepts or refuses.
//
// Input: the text; its first line also serves as a serial word.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "driver/exported_serial.h"
#include "private_temp_dir.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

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
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const std::string_view word = std::string_view(bytes).substr(0, bytes.find('\n'));
  Check(morvak::driver::ParseHexSerial(word) == ExpectedSerial(word));

  std::istringstream lines(bytes);
  const std::int32_t fromMemory = morvak::driver::ReadExportedSerialLines(lines);

  // Through a real file for one input in eight (chosen by its first byte):
  // files are slow, and the file reader adds only the opening.
  if (!bytes.empty() && bytes[0] % 8 == 0) {
    const auto path = morvak::fuzz::ProcessTempDir() / "exported.txt";
    {
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Check(morvak::driver::ReadExportedSerial(path.string()) == fromMemory);
  }
  // Without a MSGID kludge line there is no serial.
  if (bytes.find("\x01") == std::string::npos) {
    Check(fromMemory == 0);
  }
  return 0;
}

#include "driver/exported_serial.h"

#include "driver/line_words.h"
#include "support/file_services.h"
#include "support/raw_file.h"
#include "support/text_helpers.h"

namespace morvak::driver {
namespace {

// A kludge line begins with 01h; its keyword may be written in any case.
constexpr std::string_view kMsgIdStart = "\x01MSGID";

std::optional<unsigned> HexDigitValue(char ch) {
  if (ch >= '0' && ch <= '9') {
    return static_cast<unsigned>(ch - '0');
  }
  if (ch >= 'A' && ch <= 'F') {
    return static_cast<unsigned>(ch - 'A' + 10);
  }
  if (ch >= 'a' && ch <= 'f') {
    return static_cast<unsigned>(ch - 'a' + 10);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> ParseHexSerial(std::string_view word) {
  while (!word.empty() && word.back() == ' ') {
    word.remove_suffix(1);
  }
  if (word.empty()) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  int significantDigits = 0;
  for (const char ch : word) {
    const auto digit = HexDigitValue(ch);
    if (!digit) {
      return std::nullopt;
    }
    // Leading zeros do not count: "0000000012" has two significant digits and passes, while
    // "123456789" is refused at its ninth.
    if (value != 0 || *digit != 0) {
      ++significantDigits;
    }
    if (significantDigits > 8) {
      return std::nullopt;
    }
    // The digit check above comes first, so this shift cannot push set bits out of the 32.
    value = (value << 4) | *digit;
  }
  // Serials from 80000000 up turn negative: "FFFFFFFF" gives -1.
  return static_cast<std::int32_t>(value);
}

NetmailMsgId ReadExportedMsgIdLines(support::TextLineReader& lines) {
  std::string line;
  while (lines.Next(line)) {
    if (support::UpperStr(line).starts_with(kMsgIdStart)) {
      NetmailMsgId msgId{ParseHexSerial(WordAt(line, 3)).value_or(0), std::nullopt};
      if (msgId.Serial != 0) msgId.Address = support::ParseFullAddress(WordAt(line, 2));
      return msgId;
    }
  }
  return {};
}

NetmailMsgId ReadExportedMsgId(support::FileSystem& files, const std::string& path) {
  if (path.empty()) {
    return {};
  }
  support::RawFile file(files);
  if (support::OpenTextFile(path, file) != support::kIoOk) {
    return {};
  }
  support::TextLineReader lines(file);
  return ReadExportedMsgIdLines(lines);
}

std::int32_t ReadExportedSerialLines(support::TextLineReader& lines) { return ReadExportedMsgIdLines(lines).Serial; }

std::int32_t ReadExportedSerial(support::FileSystem& files, const std::string& path) {
  return ReadExportedMsgId(files, path).Serial;
}

}  // namespace morvak::driver

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/file_system.h"
#include "support/net_address.h"
#include "support/text_line_reader.h"

namespace morvak::driver {

// What picks a netmail by its MSGID line: the serial and, when the line
// names one, the full origin address (zone, net, node, point; a domain
// after "@" is no part of it).
struct NetmailMsgId {
  std::int32_t Serial = 0;                       // 0: no serial
  std::optional<support::NetAddress> Address;    // none: the line names no full address

  friend bool operator==(const NetmailMsgId&, const NetmailMsgId&) = default;
};

// The MSGID of the netmail that Termail exported as a text file, by the
// rules of ReadExportedSerial below; the address is word 2 of that first
// MSGID line when it is a full address (support::ParseFullAddress), and
// none without a serial.
NetmailMsgId ReadExportedMsgId(support::FileSystem& files, const std::string& path);

// The same rule applied to the lines of an open text.
NetmailMsgId ReadExportedMsgIdLines(support::TextLineReader& lines);

// The MSGID serial of the netmail that Termail exported as a text file, or 0
// when `path` is empty, the file cannot be opened (only a regular file
// opens: never a directory, FIFO or device), it holds no MSGID kludge line,
// or the serial of its first MSGID line does not convert. Reading stops at
// the first MSGID line. Nothing is shown; 0 lets the operator choose the
// netmail by number.
std::int32_t ReadExportedSerial(support::FileSystem& files, const std::string& path);

// The same rule applied to the lines of an open text.
std::int32_t ReadExportedSerialLines(support::TextLineReader& lines);

// A serial written as hexadecimal digits (either case, no prefix, at most
// eight significant digits, trailing blanks ignored) as a signed 32-bit
// value, bit for bit; nothing for an empty word or any other character.
std::optional<std::int32_t> ParseHexSerial(std::string_view word);

}  // namespace morvak::driver

#pragma once

// Stored messages (*.MSG files) as the tests and benchmarks write them, and
// the fields read back from their bytes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "msgbase/msg_header.h"

namespace morvak::test {

// The bytes of a message file: the encoded header, then `text` as it is.
std::string MessageBytes(const msgbase::MsgHeader& header, std::string_view text);

// Writes the message file `path` with `header` and `text`; false when that
// failed.
bool WriteMessageFile(const std::filesystem::path& path, const msgbase::MsgHeader& header, std::string_view text);

// A header with names, subject, date text and nets/nodes set.
msgbase::MsgHeader SampleHeader();

// One stored netmail: header fields, and the text with CR line ends; the
// builder adds the MSGID line after the kludges and the closing NUL.
struct Netmail {
  std::string FromName = "Klaus Beispiel";
  std::string ToName = "Hans Muster";
  std::string Subject = "hatch/FILE.ZIP";
  std::uint16_t OrigNet = 240;
  std::uint16_t OrigNode = 5;
  std::uint16_t DestNet = 240;
  std::uint16_t DestNode = 100;
  std::uint16_t Attributes = 0x0101;  // private, local
  std::string Kludges = "\x01INTL 2:240/100 2:240/5\r\x01" "FMPT 7\r";
  std::string MsgidAddress = "2:240/5.7";
  std::string Serial;  // the serial of the MSGID line; no MSGID line when empty
  std::string Text = "Hallo Hans,\r\rdie Datei ist neu.\r--- Termail\r * Origin: Test (2:240/5.7)\r";
};

// The bytes of a *.MSG file holding `mail`.
std::string NetmailBytes(const Netmail& mail);

// Writes `mail` as "<number>.MSG" into `folder`.
void WriteNetmail(const std::filesystem::path& folder, int number, const Netmail& mail);

// The text of a header field of a stored message, up to its NUL.
std::string HeaderField(std::string_view bytes, std::size_t offset, std::size_t size);

// The stored text: from offset 190 up to its NUL.
std::string StoredText(std::string_view bytes);

}  // namespace morvak::test

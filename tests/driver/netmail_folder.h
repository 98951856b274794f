#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "msgbase/msg_header.h"

namespace morvak::driver::fixtures {

// One stored netmail as the tests write it: header fields, and the text
// with CR line ends; the writer adds the MSGID line and the closing NUL.
struct Netmail {
  std::string FromName = "Klaus Beispiel";
  std::string ToName = "Hans Muster";
  std::string Subject = "hatch/FILE.ZIP";
  std::uint16_t OrigNet = 240;
  std::uint16_t OrigNode = 5;
  std::uint16_t DestNet = 240;
  std::uint16_t DestNode = 100;
  std::string Kludges = "\x01INTL 2:240/100 2:240/5\r\x01" "FMPT 7\r";
  std::string Serial;  // hexadecimal digits of the MSGID line; none when empty
  std::string Text = "Hallo Hans,\r\rdie Datei ist neu.\r--- Termail\r * Origin: Test (2:240/5.7)\r";
};

// The bytes of a *.MSG file holding `mail`.
inline std::string NetmailBytes(const Netmail& mail) {
  msgbase::MsgHeader header;
  header.FromName = mail.FromName;
  header.ToName = mail.ToName;
  header.Subject = mail.Subject;
  header.DateTimeText = "06 Sep 89  19:30:00";
  header.OrigNet = mail.OrigNet;
  header.OrigNode = mail.OrigNode;
  header.DestNet = mail.DestNet;
  header.DestNode = mail.DestNode;
  header.Attributes = 0x0101;  // private, local
  const auto head = msgbase::EncodeHeader(header);
  std::string bytes(head.begin(), head.end());
  bytes += mail.Kludges;
  if (!mail.Serial.empty()) {
    bytes += "\x01MSGID: 2:240/5.7 " + mail.Serial + "\r";
  }
  bytes += mail.Text;
  bytes += '\0';
  return bytes;
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void WriteNetmail(const std::filesystem::path& folder, int number, const Netmail& mail) {
  WriteBytes(folder / (std::to_string(number) + ".MSG"), NetmailBytes(mail));
}

// The text of a header field of a stored message, up to its NUL.
inline std::string HeaderField(std::string_view bytes, std::size_t offset, std::size_t size) {
  const std::string_view field = bytes.substr(offset, size);
  return std::string(field.substr(0, field.find('\0')));
}

// The stored text: from offset 190 up to its NUL.
inline std::string StoredText(std::string_view bytes) {
  const std::string_view text = bytes.substr(msgbase::kHeaderSize);
  return std::string(text.substr(0, text.find('\0')));
}

}  // namespace morvak::driver::fixtures

/*
 * Turns a Netmail into the bytes of a stored message and cuts fields out of such bytes again.
 * NetmailBytes fills a header, joins the text parts and leaves the layout to MessageBytes;
 * WriteNetmail stores the result under a numbered name. HeaderField and StoredText go the other
 * way and work on plain bytes, so they can also read a message that the program under test has
 * changed.
 */
#include "testing/netmail_builder.h"

#include "testing/file_bytes.h"

namespace morvak::test {

std::string MessageBytes(const msgbase::MsgHeader& header, std::string_view text) {
  const auto head = msgbase::EncodeHeader(header);
  std::string bytes(head.begin(), head.end());
  bytes.append(text);
  return bytes;
}

bool WriteMessageFile(const std::filesystem::path& path, const msgbase::MsgHeader& header, std::string_view text) {
  return WriteFile(path, MessageBytes(header, text));
}

msgbase::MsgHeader SampleHeader() {
  msgbase::MsgHeader header;
  header.FromName = "Hans Meier";
  header.ToName = "Allfix";
  header.Subject = "/home/fido/files/NODELIST.Z23";
  header.DateTimeText = "06 Sep 89  19:30:00";
  header.DestNet = 240;
  header.DestNode = 100;
  header.OrigNet = 105;
  header.OrigNode = 42;
  return header;
}

std::string NetmailBytes(const Netmail& mail) {
  msgbase::MsgHeader header;
  header.FromName = mail.FromName;
  header.ToName = mail.ToName;
  header.Subject = mail.Subject;
  header.DateTimeText = "06 Sep 89  19:30:00";
  header.OrigNet = mail.OrigNet;
  header.OrigNode = mail.OrigNode;
  header.DestNet = mail.DestNet;
  header.DestNode = mail.DestNode;
  header.Attributes = mail.Attributes;
  std::string text = mail.Kludges;
  if (!mail.Serial.empty()) {
    // Serial "1234abcd" with the default address gives "MSGID: 2:240/5.7 1234abcd" after the 0x01
    // byte. The kludges before it must end with their own CR, as none is added between them.
    text += "\x01MSGID: " + mail.MsgidAddress + " " + mail.Serial + "\r";
  }
  text += mail.Text;
  // Appended as a char, since a "\0" string literal would add nothing.
  text += '\0';
  return MessageBytes(header, text);
}

void WriteNetmail(const std::filesystem::path& folder, int number, const Netmail& mail) {
  // The number is not padded: 7 gives "7.MSG".
  WriteFile(folder / (std::to_string(number) + ".MSG"), NetmailBytes(mail));
}

std::string HeaderField(std::string_view bytes, std::size_t offset, std::size_t size) {
  // Pre: `offset` is not past the end of `bytes`, or substr throws. A `size` reaching past the end
  // is cut.
  const std::string_view field = bytes.substr(offset, size);
  // "AB" followed by NULs gives "AB"; a field filled to its end without a NUL is returned whole.
  return std::string(field.substr(0, field.find('\0')));
}

std::string StoredText(std::string_view bytes) {
  // Pre: `bytes` holds at least a whole header, or substr throws.
  const std::string_view text = bytes.substr(msgbase::kHeaderSize);
  return std::string(text.substr(0, text.find('\0')));
}

}  // namespace morvak::test

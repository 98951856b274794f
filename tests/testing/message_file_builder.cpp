/*
 * Builds a message file in memory as the encoded header followed directly by the text, then writes
 * it out in one piece. No closing NUL is added, so a caller that needs one passes it within
 * `text`.
 */
#include "testing/message_file_builder.h"

#include "testing/temp_dir.h"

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
  // Fields not set below keep the defaults of MsgHeader.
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

}  // namespace morvak::test

/*
 * Converts between MsgHeader and its 190 stored bytes and also prints a header as text.
 * EncodeHeader starts from zeroed bytes and puts each field at its offset; DecodeHeader reads the
 * same offsets back through ByteAt, the one place that checks the input's length. The two
 * functions list the fields separately, so a new or moved field must be changed in both. Numbers
 * pass through the word helpers, which fix the little-endian order whatever the host's own order
 * is.
 */
#include "msgbase/msg_header.h"

#include <algorithm>
#include <ostream>

namespace morvak::msgbase {
namespace {

using Bytes = std::array<std::uint8_t, kHeaderSize>;

// Copies only the text's bytes and writes no NUL, so the array must already be zero there. The
// smallest of the three lengths wins: a 40-byte name is cut to 35, and byte 36 of its field stays
// 0 as the end mark. A date text of 20 bytes fills its field without a NUL.
void PutText(Bytes& bytes, std::uint16_t at, std::size_t fieldSize, std::size_t maxLength,
             const std::string& text) {
  const std::size_t length = std::min({text.size(), maxLength, fieldSize});
  for (std::size_t i = 0; i < length; ++i) {
    bytes[at + i] = static_cast<std::uint8_t>(text[i]);
  }
}

void PutWord(Bytes& bytes, std::uint16_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Low word first, so 0x12345678 is stored as 78 56 34 12.
void PutLong(Bytes& bytes, std::uint16_t at, std::uint32_t value) {
  PutWord(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
  PutWord(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// Bytes past the end read as 0, which lets the readers below take a short input without checks of
// their own.
std::uint8_t ByteAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  return at < bytes.size() ? bytes[at] : 0;
}

// The length limit ends a text that fills its field without a NUL, so reading never runs into the
// next field.
std::string TextAt(std::span<const std::uint8_t> bytes, std::uint16_t at, std::size_t maxLength) {
  std::string text;
  for (std::size_t i = 0; i < maxLength; ++i) {
    const std::uint8_t byte = ByteAt(bytes, at + i);
    if (byte == 0) {
      break;
    }
    text.push_back(static_cast<char>(byte));
  }
  return text;
}

std::uint16_t WordAt(std::span<const std::uint8_t> bytes, std::uint16_t at) {
  return static_cast<std::uint16_t>(ByteAt(bytes, at) | ByteAt(bytes, at + 1) << 8);
}

std::uint32_t LongAt(std::span<const std::uint8_t> bytes, std::uint16_t at) {
  // The high word is widened before the shift: as a plain int, a word of 0x8000 or more would not
  // fit when shifted by 16.
  return WordAt(bytes, at) | static_cast<std::uint32_t>(WordAt(bytes, at + 2)) << 16;
}

}  // namespace

// Works for a value with a single bit set. The word is little-endian, so bits 8 to 15 are in the
// second byte: FileRequest, 0x0800, gives offset 187 and mask 0x08, while Private gives 186 and
// 0x01.
AttributeByte AttributeLocation(Attribute attribute) {
  const auto bits = static_cast<std::uint16_t>(attribute);
  if (bits <= 0xFF) {
    return {offset::kAttributes, static_cast<std::uint8_t>(bits)};
  }
  return {static_cast<std::uint16_t>(offset::kAttributes + 1), static_cast<std::uint8_t>(bits >> 8)};
}

std::array<std::uint8_t, kHeaderSize> EncodeHeader(const MsgHeader& header) {
  // The zero fill supplies each text's NUL and padding, which PutText leaves out.
  Bytes bytes{};
  PutText(bytes, offset::kFromName, 36, kNameLength, header.FromName);
  PutText(bytes, offset::kToName, 36, kNameLength, header.ToName);
  PutText(bytes, offset::kSubject, 72, kSubjectLength, header.Subject);
  PutText(bytes, offset::kDateTimeText, 20, kDateTimeTextLength, header.DateTimeText);
  PutWord(bytes, offset::kTimesRead, header.TimesRead);
  PutWord(bytes, offset::kDestNode, header.DestNode);
  PutWord(bytes, offset::kOrigNode, header.OrigNode);
  PutWord(bytes, offset::kCost, header.Cost);
  PutWord(bytes, offset::kOrigNet, header.OrigNet);
  PutWord(bytes, offset::kDestNet, header.DestNet);
  PutLong(bytes, offset::kDateWritten, header.DateWritten);
  PutLong(bytes, offset::kDateSaved, header.DateSaved);
  PutWord(bytes, offset::kReplyTo, header.ReplyTo);
  PutWord(bytes, offset::kAttributes, header.Attributes);
  PutWord(bytes, offset::kNextReply, header.NextReply);
  return bytes;
}

// Accepts any length; an empty span gives a header equal to a default MsgHeader.
MsgHeader DecodeHeader(std::span<const std::uint8_t> bytes) {
  MsgHeader header;
  header.FromName = TextAt(bytes, offset::kFromName, kNameLength);
  header.ToName = TextAt(bytes, offset::kToName, kNameLength);
  header.Subject = TextAt(bytes, offset::kSubject, kSubjectLength);
  header.DateTimeText = TextAt(bytes, offset::kDateTimeText, kDateTimeTextLength);
  header.TimesRead = WordAt(bytes, offset::kTimesRead);
  header.DestNode = WordAt(bytes, offset::kDestNode);
  header.OrigNode = WordAt(bytes, offset::kOrigNode);
  header.Cost = WordAt(bytes, offset::kCost);
  header.OrigNet = WordAt(bytes, offset::kOrigNet);
  header.DestNet = WordAt(bytes, offset::kDestNet);
  header.DateWritten = LongAt(bytes, offset::kDateWritten);
  header.DateSaved = LongAt(bytes, offset::kDateSaved);
  header.ReplyTo = WordAt(bytes, offset::kReplyTo);
  header.Attributes = WordAt(bytes, offset::kAttributes);
  header.NextReply = WordAt(bytes, offset::kNextReply);
  return header;
}

std::ostream& operator<<(std::ostream& out, const MsgHeader& header) {
  return out << "MsgHeader{from=\"" << header.FromName << "\" to=\"" << header.ToName
             << "\" subject=\"" << header.Subject << "\" date=\"" << header.DateTimeText
             << "\" dest=" << header.DestNet << '/' << header.DestNode << " orig="
             << header.OrigNet << '/' << header.OrigNode << " cost=" << header.Cost
             << " written=" << header.DateWritten << " saved=" << header.DateSaved
             << " replyTo=" << header.ReplyTo << " attributes=" << header.Attributes
             << " nextReply=" << header.NextReply << " timesRead=" << header.TimesRead << '}';
}

}  // namespace morvak::msgbase

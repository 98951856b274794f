#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

namespace morvak::msgbase {

// The fixed header at the start of every stored message file (*.MSG), the
// FidoNet stored-message layout with two DOS packed stamps at offset 176.
// All numbers are little-endian; texts are code page 437 bytes, never
// converted. The message text starts right after the header, at offset 190.
//
//   offset size field         meaning
//        0   36 FromName      sender, NUL-ended; at most 35 characters
//       36   36 ToName        recipient, NUL-ended; at most 35 characters
//       72   72 Subject       NUL-ended; at most 71 characters
//      144   20 DateTimeText  "06 Sep 89  19:30:00" and NUL (other layouts
//                             are read too, see date_text.h)
//      164    2 TimesRead     never read or written by this system
//      166    2 DestNode
//      168    2 OrigNode
//      170    2 Cost
//      172    2 OrigNet
//      174    2 DestNet
//      176    4 DateWritten   DOS packed date-time of the message date
//      180    4 DateSaved     DOS packed date-time of the last save
//      184    2 ReplyTo       number of the message this one replies to
//      186    2 Attributes    bits of `Attribute`; low byte at 186
//      188    2 NextReply     next message of the reply chain
//
// Zone and point are not in the header: they come from the kludge lines of
// the text (INTL, FMPT, TOPT, MSGID, REPLY) or from the default zone.
//
// A DOS packed date-time is two 16-bit words, the time word first:
// time = hours << 11 | minutes << 5 | seconds / 2,
// date = (year - 1980) << 9 | month << 5 | day.
struct MsgHeader {
  std::string FromName;
  std::string ToName;
  std::string Subject;
  std::string DateTimeText;
  std::uint16_t TimesRead = 0;
  std::uint16_t DestNode = 0;
  std::uint16_t OrigNode = 0;
  std::uint16_t Cost = 0;
  std::uint16_t OrigNet = 0;
  std::uint16_t DestNet = 0;
  std::uint32_t DateWritten = 0;
  std::uint32_t DateSaved = 0;
  std::uint16_t ReplyTo = 0;
  std::uint16_t Attributes = 0;
  std::uint16_t NextReply = 0;

  friend bool operator==(const MsgHeader&, const MsgHeader&) = default;
};

std::ostream& operator<<(std::ostream& out, const MsgHeader& header);

inline constexpr std::size_t kHeaderSize = 190;

// Header field offsets.
namespace offset {
inline constexpr std::uint16_t kFromName = 0;
inline constexpr std::uint16_t kToName = 36;
inline constexpr std::uint16_t kSubject = 72;
inline constexpr std::uint16_t kDateTimeText = 144;
inline constexpr std::uint16_t kTimeOfDayText = 155;  // "19:30:00" inside DateTimeText
inline constexpr std::uint16_t kTimesRead = 164;
inline constexpr std::uint16_t kDestNode = 166;
inline constexpr std::uint16_t kOrigNode = 168;
inline constexpr std::uint16_t kCost = 170;
inline constexpr std::uint16_t kOrigNet = 172;
inline constexpr std::uint16_t kDestNet = 174;
inline constexpr std::uint16_t kDateWritten = 176;
inline constexpr std::uint16_t kDateSaved = 180;
inline constexpr std::uint16_t kReplyTo = 184;
inline constexpr std::uint16_t kAttributes = 186;
inline constexpr std::uint16_t kNextReply = 188;
}  // namespace offset

// Longest texts read from and written into the header fields.
inline constexpr std::size_t kNameLength = 35;
inline constexpr std::size_t kSubjectLength = 71;
inline constexpr std::size_t kDateTimeTextLength = 20;

// Attribute bits of the header word at offset 186. Bits 5, 6, 9, 10 and 15
// have no name and are never changed.
enum class Attribute : std::uint16_t {
  Private = 0x0001,
  Crash = 0x0002,
  Received = 0x0004,
  Sent = 0x0008,
  FileAttached = 0x0010,
  KillSent = 0x0080,
  Local = 0x0100,
  FileRequest = 0x0800,
  ReceiptRequest = 0x1000,
  IsReceipt = 0x2000,
  AuditRequest = 0x4000,
};

// The header byte that holds the bit, and the bit's mask inside that byte.
struct AttributeByte {
  std::uint16_t Offset;
  std::uint8_t Mask;
};
AttributeByte AttributeLocation(Attribute attribute);

// The 190 header bytes of `header`. Texts longer than their field are cut
// (names to 35, subject to 71, date text to 20 characters); every byte after
// a text's NUL is 0.
std::array<std::uint8_t, kHeaderSize> EncodeHeader(const MsgHeader& header);

// The header held in `bytes`, read as the message base reads it: a text
// stops at its NUL or at its longest length; bytes missing from a short
// input count as 0.
MsgHeader DecodeHeader(std::span<const std::uint8_t> bytes);

}  // namespace morvak::msgbase

// MsgBase: opening the current message (addresses, kludges, serial, date,
// the end of the text) and reading its text.

#include <algorithm>
#include <array>
#include <cstring>

#include "msgbase/date_text.h"
#include "msgbase/kludge_parser.h"
#include "msgbase/msg_base.h"
#include "support/file_services.h"

namespace morvak::msgbase {
namespace {

constexpr std::uint16_t kMaxLineLength = 254;
constexpr std::int32_t kLineWindow = 255;
constexpr std::uint16_t kKludgeLineLength = 128;
constexpr std::int32_t kScanChunk = 4000;

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kSoftReturn = static_cast<char>(0x8D);
constexpr char kKludgeStart = '\x01';

}  // namespace

void MsgBase::OpenMessage() {
  MsgBaseWork& work = *work_;
  CloseOpenMessage();
  if (work.NewOpen) {
    DiscardNewMessage();
  }
  lastLineWrapped_ = false;
  const auto path = FindMessageFile(work.CurrentNumber);
  work.OpenError = path ? outcome::kOk : outcome::kMessageMissing;
  if (work.OpenError == outcome::kOk) {
    if (work.File->Open(*path, support::kOpenReadWrite)) {
      work.MsgOpen = true;
      ReadFileByte(0);  // loads the window from the start: header and text in one read
    } else {
      work.OpenError = outcome::kOpenFailed;
    }
  }
  work.EndOfText = false;
  work.TextEnd = work.MsgOpen ? work.File->Size() : 0;
  work.TextEndFound = 0;
  work.TextStart = kTextStart;
  work.DestAddress = {work.DefaultZone, ReadHeaderWord(offset::kDestNet), ReadHeaderWord(offset::kDestNode), 0};
  work.OrigAddress = {work.DefaultZone, ReadHeaderWord(offset::kOrigNet), ReadHeaderWord(offset::kOrigNode), 0};
  work.TextPosition = kTextStart;
  work.MsgIdSerial = 0;
  if (work.OpenError != outcome::kOk) {
    return;
  }
  if (!ParseHeaderDate()) {
    work.DateText = kFallbackDateText;
    work.TimeText = kFallbackTimeText;
  }
  ScanText();
  work.TextStart = kTextStart;
  work.TextPosition = kTextStart;
  work.EndOfText = false;
  lastLineWrapped_ = false;
}

// Finds the text's NUL terminator (or the end of the file) and hands every
// kludge line, each starting at a 0x01 byte anywhere in the text, to
// HandleKludgeLine in the order they stand. A kludge line ends at the text's
// end like any other line, so bytes after the terminator are never taken
// for kludges.
void MsgBase::ScanText() {
  MsgBaseWork& work = *work_;
  std::array<char, kScanChunk> chunk{};
  std::int32_t position = kTextStart;
  while (work.TextEndFound == 0 && position < work.TextEnd) {
    const auto wanted = static_cast<std::uint16_t>(std::min(kScanChunk, work.TextEnd - position));
    const std::uint16_t got = ReadBytesAt(position, chunk.data(), wanted);
    if (got == 0) {
      break;
    }
    if (const void* nul = std::memchr(chunk.data(), '\0', got)) {
      work.TextEndFound = position + static_cast<std::int32_t>(static_cast<const char*>(nul) - chunk.data());
    }
    position += got;
  }
  if (work.TextEndFound == 0) {
    work.TextEndFound = work.TextEnd;
  }
  work.TextEnd = work.TextEndFound;

  position = kTextStart;
  std::string line;
  while (position < work.TextEnd) {
    const auto wanted = static_cast<std::uint16_t>(std::min(kScanChunk, work.TextEnd - position));
    const std::uint16_t got = ReadBytesAt(position, chunk.data(), wanted);
    if (got == 0) {
      break;
    }
    const void* start = std::memchr(chunk.data(), kKludgeStart, got);
    if (start == nullptr) {
      position += got;
      continue;
    }
    work.TextPosition = position + static_cast<std::int32_t>(static_cast<const char*>(start) - chunk.data());
    const std::int32_t lineStart = work.TextPosition;
    ReadLine(line, kKludgeLineLength);
    HandleKludgeLine(line);
    if (work.TextPosition <= lineStart) {
      break;  // the line could not be read: nothing more can be
    }
    position = work.TextPosition;
  }
}

std::uint16_t MsgBase::CloseMessage() {
  CloseOpenMessage();
  return 0;
}

void MsgBase::RewindText() {
  work_->TextPosition = kTextStart;
  work_->EndOfText = false;
  lastLineWrapped_ = false;
}

// The window ends at the text's end, never after it: bytes after the NUL
// terminator are not part of the message. A maximum of 0 takes one
// character, so that every call moves on.
void MsgBase::ReadLine(std::string& line, std::uint16_t maxLength) {
  MsgBaseWork& work = *work_;
  const std::size_t limit = std::clamp<std::uint16_t>(maxLength, 1, kMaxLineLength);
  bool wasWrapped = lastLineWrapped_;
  lastLineWrapped_ = true;
  line.clear();
  if (work.TextPosition >= work.TextEnd) {
    work.EndOfText = true;
    return;
  }
  std::array<char, kLineWindow> window{};
  const auto wanted = static_cast<std::uint16_t>(std::min(kLineWindow, work.TextEnd - work.TextPosition));
  const std::uint16_t got = ReadBytesAt(work.TextPosition, window.data(), wanted);
  if (got == 0) {
    work.EndOfText = true;  // a read failure inside the text ends it
    return;
  }
  std::size_t breakLength = 0;
  std::int32_t breakPosition = 0;
  std::size_t taken = 0;
  while (taken < got && line.size() < limit) {
    const char byte = window[taken++];
    if (byte == kCarriageReturn) {
      lastLineWrapped_ = false;
      work.TextPosition += static_cast<std::int32_t>(taken);
      return;
    }
    if (byte == kLineFeed || byte == kSoftReturn || byte == '\0') {
      continue;
    }
    if (byte == ' ') {
      if (line.empty() && wasWrapped) {
        wasWrapped = false;
        continue;
      }
      line.push_back(byte);
      breakLength = line.size();
      breakPosition = work.TextPosition + static_cast<std::int32_t>(taken);
      continue;
    }
    line.push_back(byte);
  }
  if (taken == got || breakLength == 0) {
    work.TextPosition += static_cast<std::int32_t>(taken);
    return;
  }
  line.resize(breakLength);
  work.TextPosition = breakPosition;
}

char MsgBase::ReadChar() {
  MsgBaseWork& work = *work_;
  if (work.TextPosition < work.TextEnd) {
    const std::uint8_t byte = ReadFileByte(work.TextPosition);
    if (byte != 0) {
      ++work.TextPosition;
      return static_cast<char>(byte);
    }
  }
  work.EndOfText = true;
  return '\0';
}

bool MsgBase::AtEndOfText() { return work_->EndOfText; }

bool MsgBase::LastLineWrapped() { return lastLineWrapped_; }

std::int32_t MsgBase::GetTextPosition() { return work_->TextPosition; }

void MsgBase::SetTextPosition(std::int32_t position) { work_->TextPosition = position; }

void MsgBase::SkipLineStart() {
  if (ReadFileByte(work_->TextPosition) == static_cast<std::uint8_t>(kLineFeed)) {
    ++work_->TextPosition;
  }
  if (ReadFileByte(work_->TextPosition) == static_cast<std::uint8_t>(kKludgeStart)) {
    ++work_->TextPosition;
  }
}

void MsgBase::SetDefaultZone(std::uint16_t zone) { work_->DefaultZone = zone; }

void MsgBase::ParseAddressKludge(std::string_view line) {
  KludgeFields fields{work_->DestAddress, work_->OrigAddress, work_->MsgIdSerial};
  msgbase::ParseAddressKludge(line, fields);
  work_->DestAddress = fields.DestAddress;
  work_->OrigAddress = fields.OrigAddress;
  work_->MsgIdSerial = fields.MsgIdSerial;
}

void MsgBase::ParsePointKludge(std::string_view line) {
  KludgeFields fields{work_->DestAddress, work_->OrigAddress, work_->MsgIdSerial};
  msgbase::ParsePointKludge(line, fields);
  work_->DestAddress = fields.DestAddress;
  work_->OrigAddress = fields.OrigAddress;
}

void MsgBase::HandleKludgeLine(std::string_view line) {
  const std::string_view rest = StripKludgeStart(line);
  ParseAddressKludge(rest);
  ParsePointKludge(rest);
}

bool MsgBase::ParseHeaderDate() {
  std::string text;
  ReadHeaderString(text, offset::kDateTimeText, kDateTimeTextLength);
  const auto date = ParseDateText(text);
  if (!date) {
    return false;
  }
  work_->DateText = date->DateText;
  work_->TimeText = date->TimeText;
  return true;
}

}  // namespace morvak::msgbase

// MsgBase: opening the current message (addresses, kludges, serial, date,
// the end of the text) and reading its text.

#include <algorithm>
#include <array>
#include <bit>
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
  std::optional<std::string> path;
  const bool opened = OpenUsualMessageFile(work.CurrentNumber);
  if (!opened) {
    path = FindMessageFile(work.CurrentNumber);
  }
  work.OpenError = opened || path ? MsgOutcome::Ok : MsgOutcome::MessageMissing;
  if (work.OpenError == MsgOutcome::Ok) {
    if (opened || work.File->Open(*path, support::kOpenReadWrite) ||
        OpenMessageFile(*path) == support::kIoOk) {
      work.MsgOpen = true;
      ReadFileByte(0);  // loads the window from the start: header and text in one read
    } else {
      work.OpenError = MsgOutcome::OpenFailed;
    }
  }
  work.EndOfText = false;
  work.TextEnd = work.MsgOpen ? work.File->GetFileEnd() : 0;  // the size just taken by Open
  work.TextEndFound = 0;
  work.TextStart = kTextStart;
  work.DestAddress = {work.DefaultZone, ReadHeaderWord(offset::kDestNet), ReadHeaderWord(offset::kDestNode), 0};
  work.OrigAddress = {work.DefaultZone, ReadHeaderWord(offset::kOrigNet), ReadHeaderWord(offset::kOrigNode), 0};
  work.TextPosition = kTextStart;
  work.MsgIdSerial = 0;
  work.MsgIdAddress.reset();
  if (work.OpenError != MsgOutcome::Ok) {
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

namespace {

// The file bytes last read by the text scan; both passes of the scan take
// them from here while they cover the position.
struct ScanChunk {
  std::int32_t Start = 0;
  std::uint16_t Got = 0;
  std::array<char, kScanChunk> Bytes;
};

}  // namespace

// Finds the text's NUL terminator (or the end of the file) and hands every
// kludge line, each starting at a 0x01 byte anywhere in the text, to
// HandleKludgeLine in the order they stand. A kludge line ends at the text's
// end like any other line, so bytes after the terminator are never taken
// for kludges.
void MsgBase::ScanText() {
  MsgBaseWork& work = *work_;
  ScanChunk chunk;
  // The bytes from `position` on, up to `end`; empty when none can be read.
  // A clean window serves them in place, as many as it holds from there.
  const auto bytesAt = [&](std::int32_t position, std::int32_t end) -> std::string_view {
    const support::BufferedFile& file = *work.File;
    if (!file.IsDirty()) {
      const auto window = file.PeekAt(position, static_cast<std::uint16_t>(std::min(kScanChunk, end - position)));
      if (!window.empty()) {
        return {reinterpret_cast<const char*>(window.data()), window.size()};
      }
    }
    if (position < chunk.Start || position >= chunk.Start + chunk.Got) {
      const auto wanted = static_cast<std::uint16_t>(std::min(kScanChunk, end - position));
      chunk.Start = position;
      chunk.Got = ReadBytesAt(position, chunk.Bytes.data(), wanted);
    }
    const std::int32_t offset = position - chunk.Start;
    const std::int32_t length = std::min<std::int32_t>(chunk.Got - offset, end - position);
    return length > 0 ? std::string_view(chunk.Bytes.data() + offset, static_cast<std::size_t>(length))
                      : std::string_view();
  };

  for (std::int32_t position = kTextStart; work.TextEndFound == 0 && position < work.TextEnd;) {
    const std::string_view bytes = bytesAt(position, work.TextEnd);
    if (bytes.empty()) {
      break;
    }
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
      work.TextEndFound = position + static_cast<std::int32_t>(nul);
    }
    position += static_cast<std::int32_t>(bytes.size());
  }
  if (work.TextEndFound == 0) {
    work.TextEndFound = work.TextEnd;
  }
  work.TextEnd = work.TextEndFound;

  std::string& line = kludgeLine_;
  for (std::int32_t position = kTextStart; position < work.TextEnd;) {
    const std::string_view bytes = bytesAt(position, work.TextEnd);
    if (bytes.empty()) {
      break;
    }
    const std::size_t start = bytes.find(kKludgeStart);
    if (start == std::string_view::npos) {
      position += static_cast<std::int32_t>(bytes.size());
      continue;
    }
    const std::int32_t lineStart = position + static_cast<std::int32_t>(start);
    work.TextPosition = lineStart;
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

namespace {

// The bytes that end a line (CR) or that ReadLine drops (LF, 0x8D, NUL).
bool IsLineControl(char c) { return c == kCarriageReturn || c == kLineFeed || c == kSoftReturn || c == '\0'; }

// Sixteen bytes side by side; the compiler uses the machine's vector
// instructions where it has them.
using ByteBlock = std::uint8_t __attribute__((vector_size(16)));

// The offset of the first line control in `block`, 16 when there is none.
// CR and 0x8D differ only in the top bit, so one comparison takes both.
std::size_t FirstLineControl(ByteBlock block) {
  const auto hits = ((block & 0x7F) == 0x0D) | (block == 0x0A) | (block == 0);
  std::uint64_t halves[2];
  std::memcpy(halves, &hits, sizeof halves);
  if ((halves[0] | halves[1]) == 0) {
    return sizeof block;
  }
  if constexpr (std::endian::native == std::endian::little) {
    return halves[0] != 0 ? std::countr_zero(halves[0]) / 8 : 8 + std::countr_zero(halves[1]) / 8;
  }
  std::size_t at = 0;
  while (hits[at] == 0) {
    ++at;
  }
  return at;
}

// The offset of the first line control among `count` bytes; `count` when
// there is none. Sixteen bytes at a time: most lines hold none before their CR.
std::size_t FirstLineControl(const char* bytes, std::size_t count) {
  std::size_t at = 0;
  for (; at + sizeof(ByteBlock) <= count; at += sizeof(ByteBlock)) {
    ByteBlock block;
    std::memcpy(&block, bytes + at, sizeof block);
    if (const std::size_t found = FirstLineControl(block); found < sizeof block) {
      return at + found;
    }
  }
  while (at < count && !IsLineControl(bytes[at])) {
    ++at;
  }
  return at;
}

}  // namespace

// The window ends at the text's end, never after it: bytes after the NUL
// terminator are not part of the message. A maximum of 0 takes one
// character, so that every call moves on.
void MsgBase::ReadLine(std::string& line, std::uint16_t maxLength) {
  MsgBaseWork& work = *work_;
  const std::size_t limit = std::clamp<std::uint16_t>(maxLength, 1, kMaxLineLength);
  const bool wasWrapped = lastLineWrapped_;
  lastLineWrapped_ = true;
  line.clear();
  if (work.TextPosition >= work.TextEnd) {
    work.EndOfText = true;
    return;
  }
  std::array<char, kLineWindow> scratch;
  const auto wanted = static_cast<std::uint16_t>(std::min(kLineWindow, work.TextEnd - work.TextPosition));
  const std::string_view window = BytesAt(work.TextPosition, wanted, scratch.data());
  if (window.empty()) {
    work.EndOfText = true;  // a read failure inside the text ends it
    return;
  }
  if (!TakeOrdinaryLine(window.data(), window.size(), limit, wasWrapped, line)) {
    TakeLine(window.data(), window.size(), limit, wasWrapped, line);
  }
}

// The common line: no byte to drop before the carriage return or the
// limit, and no blank to drop at its start. Then the line is a prefix of
// the window; otherwise nothing is taken.
inline bool MsgBase::TakeOrdinaryLine(const char* window, std::size_t got, std::size_t limit, bool wasWrapped,
                               std::string& line) {
  // Only the bytes before the limit matter: a control there is either the
  // line's CR or a byte to drop.
  const std::size_t scanned = std::min(got, limit);
  const std::size_t control = FirstLineControl(window, scanned);
  const bool endsAtCr = control < scanned && window[control] == kCarriageReturn;
  if ((wasWrapped && window[0] == ' ') || (control < scanned && !endsAtCr)) {
    return false;
  }
  MsgBaseWork& work = *work_;
  if (endsAtCr) {
    line.append(window, control);  // ReadLine has emptied it
    lastLineWrapped_ = false;
    work.TextPosition += static_cast<std::int32_t>(control + 1);
    return true;
  }
  if (got < limit) {
    // The window ends before the limit and holds no CR.
    line.assign(window, got);
    work.TextPosition += static_cast<std::int32_t>(got);
    return true;
  }
  // The limit is reached: the window ends there, or the line is cut after
  // its last blank, or at the limit when it has none.
  std::size_t length = limit;
  if (limit < got) {
    if (const void* blank = memrchr(window, ' ', limit)) {
      length = static_cast<std::size_t>(static_cast<const char*>(blank) - window) + 1;
    }
  }
  line.assign(window, length);
  work.TextPosition += static_cast<std::int32_t>(length);
  return true;
}

// Byte by byte: LF, 0x8D and NUL are dropped, and one blank at the start
// after a wrapped line.
void MsgBase::TakeLine(const char* window, std::size_t got, std::size_t limit, bool wasWrapped,
                       std::string& line) {
  MsgBaseWork& work = *work_;
  std::array<char, kLineWindow> kept;
  std::size_t count = 0;
  std::size_t breakLength = 0;
  std::int32_t breakPosition = 0;
  std::size_t taken = 0;
  while (taken < got && count < limit) {
    const char byte = window[taken++];
    if (byte == kCarriageReturn) {
      lastLineWrapped_ = false;
      work.TextPosition += static_cast<std::int32_t>(taken);
      line.assign(kept.data(), count);
      return;
    }
    if (byte == kLineFeed || byte == kSoftReturn || byte == '\0') {
      continue;
    }
    if (byte == ' ') {
      if (count == 0 && wasWrapped) {
        wasWrapped = false;
        continue;
      }
      kept[count++] = byte;
      breakLength = count;
      breakPosition = work.TextPosition + static_cast<std::int32_t>(taken);
      continue;
    }
    kept[count++] = byte;
  }
  if (taken == got || breakLength == 0) {
    work.TextPosition += static_cast<std::int32_t>(taken);
    line.assign(kept.data(), count);
    return;
  }
  line.assign(kept.data(), breakLength);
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
  KludgeFields fields{work_->DestAddress, work_->OrigAddress, work_->MsgIdSerial, work_->MsgIdAddress};
  msgbase::ParseAddressKludge(line, fields);
  work_->DestAddress = fields.DestAddress;
  work_->OrigAddress = fields.OrigAddress;
  work_->MsgIdSerial = fields.MsgIdSerial;
  work_->MsgIdAddress = fields.MsgIdAddress;
}

void MsgBase::ParsePointKludge(std::string_view line) {
  KludgeFields fields{work_->DestAddress, work_->OrigAddress, work_->MsgIdSerial, work_->MsgIdAddress};
  msgbase::ParsePointKludge(line, fields);
  work_->DestAddress = fields.DestAddress;
  work_->OrigAddress = fields.OrigAddress;
}

void MsgBase::HandleKludgeLine(std::string_view line) {
  const std::string_view rest = StripKludgeStart(line);
  ParseAddressKludge(rest);
  ParsePointKludge(rest);
}

// The header's bytes in place: ParseDateText ends the text at its NUL, as
// ReadHeaderString would.
bool MsgBase::ParseHeaderDate() {
  std::array<char, kDateTimeTextLength> scratch;
  const auto date = ParseDateText(BytesAt(offset::kDateTimeText, kDateTimeTextLength, scratch.data()));
  if (!date) {
    return false;
  }
  work_->DateText = date->DateText;
  work_->TimeText = date->TimeText;
  return true;
}

}  // namespace morvak::msgbase

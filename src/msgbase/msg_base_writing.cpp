// MsgBase: new messages in a temporary file, header setters, text and
// kludge writers, and saving (ending the text, stamping, numbering).

#include <string>

#include "msgbase/date_text.h"
#include "msgbase/message_name.h"
#include "msgbase/msg_base.h"
#include "support/file_services.h"
#include "support/directory_services.h"
#include "support/text_helpers.h"

namespace morvak::msgbase {
namespace {

// Builds a message from an empty file to its numbered name. CreateMessage opens a temporary file
// in the folder and zeroes the header; the setters then fill header fields at fixed offsets, while
// the text and kludge writers append at the shared TextPosition. Header and text go through the
// same file object, so writers seek before they write. SaveMessage ends the text, stamps the
// dates, picks the next number and renames the temporary file. The kludge mode must be set before
// the addresses, because the address setters write their kludge lines at once.
constexpr char kCarriageReturn = '\r';
constexpr std::string_view kKludgeStart = "\x01";

// Keeps the low 16 bits, as header words hold no more: 70000 becomes 4464 and -1 becomes 65535.
std::uint16_t Low16(std::int32_t value) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFF);
}

}  // namespace

void MsgBase::CreateMessage() {
  MsgBaseWork& work = *work_;
  work.OpenError = MsgOutcome::Ok;
  work.TextPosition = kTextStart;
  work.DestAddress.Zone = work.DestAddress.Point = 0;
  work.OrigAddress.Zone = work.OrigAddress.Point = 0;
  if (work.NewOpen) {
    DiscardNewMessage();
  } else {
    CloseOpenMessage();
  }
  work.NewFileName = support::UniqueFileName(*files_, work.Folder.View());
  if (work.NewFileName.Empty()) {
    work.OpenError = MsgOutcome::NoUniqueName;
  } else if (work.File->Open(work.NewFileName.View(), support::kOpenReadWrite)) {
    work.NewOpen = true;
  } else {
    work.OpenError = MsgOutcome::CreateFailed;
  }
  const std::string zeros(kHeaderSize, '\0');
  if (work.File->Seek(0)) {
    work.File->Write(zeros.data(), static_cast<std::uint16_t>(zeros.size()));
  }
}

void MsgBase::SetFromName(std::string_view name) { WriteHeaderText(offset::kFromName, name, kNameLength); }

void MsgBase::SetToName(std::string_view name) { WriteHeaderText(offset::kToName, name, kNameLength); }

void MsgBase::SetSubject(std::string_view subject) {
  WriteHeaderText(offset::kSubject, subject, kSubjectLength);
}

void MsgBase::SetCost(std::uint16_t cost) { WriteHeaderWord(offset::kCost, cost); }

void MsgBase::SetReplyTo(std::int32_t number) { WriteHeaderWord(offset::kReplyTo, Low16(number)); }

void MsgBase::SetNextReply(std::int32_t number) { WriteHeaderWord(offset::kNextReply, Low16(number)); }

// The text is also kept in memory, because SaveMessage packs the written date from it and not from
// the header.
void MsgBase::SetDateText(std::string_view monthDayYear) {
  work_->DateText = monthDayYear;
  const std::string bytes = ComposeDateBytes(monthDayYear);
  if (work_->File->Seek(offset::kDateTimeText)) {
    work_->File->Write(bytes.data(), static_cast<std::uint16_t>(bytes.size()));
  }
}

void MsgBase::SetTimeText(std::string_view hoursMinutes) {
  work_->TimeText = hoursMinutes;
  std::string bytes = ComposeTimeBytes(hoursMinutes);
  // The NUL ends the combined date and time text, where ParseHeaderDate stops reading.
  bytes.push_back('\0');
  if (work_->File->Seek(offset::kTimeOfDayText)) {
    work_->File->Write(bytes.data(), static_cast<std::uint16_t>(bytes.size()));
  }
}

void MsgBase::SetKludgeMode(std::uint8_t mode) { work_->KludgeMode = mode; }

// A kludge line starts on a line of its own.
void MsgBase::StartKludgeLine() {
  const std::int32_t position = work_->TextPosition;
  // At the text's start the byte before belongs to the header, so it is not looked at. After "Hi"
  // without a return, the byte before is 'i' and a return is added first.
  if (position != kTextStart && ReadFileByte(position - 1) != static_cast<std::uint8_t>(kCarriageReturn)) {
    WriteChar(kCarriageReturn);
  }
}

void MsgBase::SetDestAddress(const support::NetAddress& address) {
  MsgBaseWork& work = *work_;
  work.DestAddress = address;
  WriteHeaderWord(offset::kDestNet, address.Net);
  WriteHeaderWord(offset::kDestNode, address.Node);
  if (work.KludgeMode != kWriteKludges) {
    return;
  }
  if (work.OrigAddress.Zone != 0) {
    StartKludgeLine();
    WriteLine(std::string(kKludgeStart) + "INTL " + support::AddressToText3D(work.DestAddress) + " " +
              support::AddressToText3D(work.OrigAddress));
  }
  // The point travels in its own line, and point 0 writes none.
  if (address.Point != 0) {
    StartKludgeLine();
    WriteLine(std::string(kKludgeStart) + "TOPT " + support::LongToStr(address.Point));
  }
}

void MsgBase::SetOrigAddress(const support::NetAddress& address) {
  MsgBaseWork& work = *work_;
  work.OrigAddress = address;
  WriteHeaderWord(offset::kOrigNet, address.Net);
  WriteHeaderWord(offset::kOrigNode, address.Node);
  if (work.KludgeMode != kWriteKludges) {
    return;
  }
  if (work.DestAddress.Zone != 0) {
    StartKludgeLine();
    // The destination stands first whichever setter writes the line.
    WriteLine(std::string(kKludgeStart) + "INTL " + support::AddressToText3D(work.DestAddress) + " " +
              support::AddressToText3D(work.OrigAddress));
  }
  if (address.Point != 0) {
    StartKludgeLine();
    WriteLine(std::string(kKludgeStart) + "FMPT " + support::LongToStr(address.Point));
  }
}

// Serial 0 means there is none to refer to. The line takes the destination address, so
// SetDestAddress must come first.
void MsgBase::WriteReplyKludge(std::int32_t serial) {
  if (serial == 0) {
    return;
  }
  StartKludgeLine();
  WriteLine(std::string(kKludgeStart) + "REPLY: " + support::AddressToText(work_->DestAddress) + " " +
            support::LowerStr(support::HexLong(static_cast<std::uint32_t>(serial))));
}

void MsgBase::WriteChar(char c) {
  // Header setters may have moved the file position, hence the seek for each character. The
  // position advances only on success, which SaveMessage uses as its test.
  if (work_->File->Seek(work_->TextPosition) && work_->File->Write(&c, 1)) {
    ++work_->TextPosition;
  }
}

// The text must hold no NUL, because ScanText would end the message there.
void MsgBase::WriteText(std::string_view text) {
  for (char c : text) {
    WriteChar(c);
  }
}

void MsgBase::WriteLine(std::string_view text) {
  WriteText(text);
  WriteChar(kCarriageReturn);
}

std::uint16_t MsgBase::SaveMessage() {
  MsgBaseWork& work = *work_;
  const bool isNew = work.NewOpen && work.File->IsOpen();
  if (!isNew && !work.MsgOpen) {
    return support::kIoFileNotOpen;
  }
  std::uint16_t result = support::kIoOk;
  // Keeps the first failure only; a failure that left no error code counts as a full disk.
  const auto note = [&result](bool ok) {
    if (!ok && result == support::kIoOk) {
      result = support::LastIoError != support::kIoOk ? support::LastIoError : support::kIoDiskFull;
    }
  };
  const std::int32_t end = work.TextPosition;
  WriteChar('\0');
  note(work.TextPosition == end + 1);
  WriteHeaderLong(offset::kDateSaved, support::CurrentPackedTime(*clock_));
  WriteHeaderLong(offset::kDateWritten, PackMessageDate(work.DateText.View(), work.TimeText.View()));

  auto number = static_cast<std::uint16_t>(HighestNumber() + 1);
  // The number map can lag behind the folder. If its highest is 41 but a file 42 exists, the
  // rescan finds 42 and the message gets 43.
  if (FindMessageFile(number)) {
    RescanFolder();
    number = static_cast<std::uint16_t>(HighestNumber() + 1);
  }
  work.Numbers.Set(number);
  if (isNew) {
    const bool closed = work.File->Close();
    note(closed);
    // The rename waits for a successful close; otherwise the file keeps its temporary name.
    if (closed) {
      const std::string target = std::string(work.Folder.View()) + MessageFileName(number);
      const std::uint16_t renamed = support::RenameFile(*files_, work.NewFileName.View(), target);
      if (result == support::kIoOk) {
        result = renamed;
      }
    }
  } else if (work.File->IsDirty()) {
    note(work.File->Flush());  // so that a failed write shows here, not lost at the close
  }
  work.CurrentNumber = number;
  return result;
}

}  // namespace morvak::msgbase

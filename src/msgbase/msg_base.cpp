// MsgBase: making and destroying the object, access to the header bytes
// of the open file, the header getters and the attribute tests.

#include "msgbase/msg_base.h"

#include <algorithm>
#include <array>
#include <new>

#include "msgbase/message_name.h"
#include "msgbase/msg_header.h"
#include "support/file_services.h"
#include "support/directory_services.h"
#include "support/text_helpers.h"

namespace morvak::msgbase {
namespace {

constexpr std::uint16_t kWindowSize = 4000;

}  // namespace

std::unique_ptr<MsgBase> MsgBase::Init(support::Clock& clock, support::FileSystem& files) {
  auto file = support::BufferedFile::Init(files, kWindowSize);
  if (!file) {
    return nullptr;
  }
  // The folder is shared: while a message is open, a tosser may set its
  // Sent bit or a reader its reply links. Writing back only what this
  // object wrote keeps their changes.
  file->SetWriteBackChangedOnly(true);
  std::unique_ptr<MsgBaseWork> work(new (std::nothrow) MsgBaseWork(std::move(file)));
  if (!work) {
    return nullptr;
  }
  return std::unique_ptr<MsgBase>(new (std::nothrow) MsgBase(std::move(work), clock, files));
}

MsgBase::MsgBase(std::unique_ptr<MsgBaseWork> work, support::Clock& clock, support::FileSystem& files)
    : work_(std::move(work)), clock_(&clock), files_(&files) {}

MsgBase::~MsgBase() { Destroy(); }

void MsgBase::Destroy(std::uint16_t) {
  if (!work_) {
    return;
  }
  CloseOpenMessage();
  if (work_->NewOpen) {
    DiscardNewMessage();
  }
  work_.reset();
}

void MsgBase::Abandon() {
  if (work_ && work_->MsgOpen) {
    work_->File->Discard();
    work_->MsgOpen = false;
  }
  Destroy();
}

void MsgBase::CloseOpenMessage() {
  if (work_->MsgOpen && work_->File->Close()) {
    work_->MsgOpen = false;
  }
}

// A saved new message no longer has its temporary name, so deleting that
// name touches nothing then.
void MsgBase::DiscardNewMessage() {
  work_->File->Close();
  if (!work_->NewFileName.Empty()) {
    support::EraseFile(*files_, work_->NewFileName.View());
  }
  work_->NewOpen = false;
}

std::optional<std::string> MsgBase::FindMessageFile(std::int32_t number) const {
  const std::string folder(work_->Folder.View());
  const std::string lower = MessageFileName(number);
  for (const std::string& name : {lower, support::UpperStr(lower)}) {
    if (support::PlainFileExists(*files_, folder + name)) {
      return folder + name;
    }
  }
  if (const auto name = support::FindFileIgnoreCase(*files_, folder, lower)) {
    return folder + *name;
  }
  return std::nullopt;
}

// Only a name that is certainly missing moves on to the next one: whatever
// else stands in the way (a directory, a file that does not open at once) is
// left to the search and the retries of Open.
bool MsgBase::OpenUsualMessageFile(std::int32_t number) {
  const std::string_view folder = work_->Folder.View();
  const std::string name = MessageFileName(number);
  std::string path;
  path.reserve(folder.size() + name.size());
  path.append(folder).append(name);
  std::uint16_t code = OpenMessageFile(path);
  if (code == support::kIoFileNotFound) {
    path.replace(folder.size(), std::string::npos, support::UpperStr(name));
    code = OpenMessageFile(path);
  }
  return code == support::kIoOk;
}

namespace {

// The codes of an open refused for writing only: a read-only file system,
// or a file or folder this process may not change.
bool RefusesWriting(std::uint16_t code) {
  return code == support::kIoAccessDenied || code == support::kIoWriteProtected;
}

}  // namespace

// A message this process may only read is still read: it is opened read
// only, and a later write-back reports its failure.
std::uint16_t MsgBase::OpenMessageFile(std::string_view path) {
  const std::uint16_t code = work_->File->OpenExisting(path, support::kOpenReadWrite);
  return RefusesWriting(code) ? work_->File->OpenExisting(path, support::kOpenReadOnly) : code;
}

// Reads stop at the end of the known bytes (the file, or the window when it
// holds unwritten bytes beyond it): a seek past that end would make the
// window count bytes that were never read as data.
std::uint16_t MsgBase::ReadBytesAt(std::int32_t position, char* buffer, std::uint16_t count) {
  const support::BufferedFile& file = *work_->File;
  const std::int64_t knownEnd =
      std::max<std::int64_t>(file.GetFileEnd(), std::int64_t{file.GetBufStart()} + file.GetBufCount());
  if (position < 0 || position >= knownEnd) {
    return 0;
  }
  const auto wanted = static_cast<std::uint16_t>(std::min<std::int64_t>(count, knownEnd - position));
  std::uint16_t got = 0;
  if (work_->File->Seek(position)) {
    work_->File->Read(buffer, wanted, got);
  }
  return got;
}

std::uint8_t MsgBase::ReadFileByte(std::int32_t position) {
  char scratch = '\0';
  const std::string_view byte = BytesAt(position, 1, &scratch);
  return byte.size() == 1 ? static_cast<std::uint8_t>(byte.front()) : 0;
}

std::uint8_t MsgBase::ReadHeaderByte(std::uint16_t offset) { return ReadFileByte(offset); }

std::uint16_t MsgBase::ReadHeaderWord(std::uint16_t offset) {
  const std::uint8_t low = ReadHeaderByte(offset);
  const std::uint8_t high = ReadHeaderByte(static_cast<std::uint16_t>(offset + 1));
  return static_cast<std::uint16_t>(low | high << 8);
}

// The bytes are fetched in one read; a byte that cannot be read ends the
// text like a NUL.
void MsgBase::ReadHeaderString(std::string& text, std::uint16_t offset, std::uint16_t maxLength) {
  std::array<char, 255> scratch;
  const std::string_view bytes = BytesAt(offset, std::min<std::uint16_t>(maxLength, scratch.size()), scratch.data());
  text.assign(bytes.substr(0, bytes.find('\0')));
}

void MsgBase::WriteHeaderByte(std::uint16_t offset, std::uint8_t value) {
  if (work_->File->Seek(offset)) {
    work_->File->Write(&value, 1);
  }
}

void MsgBase::WriteHeaderWord(std::uint16_t offset, std::uint16_t value) {
  const std::array<std::uint8_t, 2> bytes = {static_cast<std::uint8_t>(value & 0xFF),
                                             static_cast<std::uint8_t>(value >> 8)};
  if (work_->File->Seek(offset)) {
    work_->File->Write(bytes.data(), bytes.size());
  }
}

void MsgBase::WriteHeaderLong(std::uint16_t offset, std::uint32_t value) {
  WriteHeaderWord(offset, static_cast<std::uint16_t>(value & 0xFFFF));
  WriteHeaderWord(static_cast<std::uint16_t>(offset + 2), static_cast<std::uint16_t>(value >> 16));
}

void MsgBase::WriteHeaderText(std::uint16_t offset, std::string_view text, std::size_t maxLength) {
  std::string bytes(text.substr(0, maxLength));
  bytes.push_back('\0');
  if (work_->File->Seek(offset)) {
    work_->File->Write(bytes.data(), static_cast<std::uint16_t>(bytes.size()));
  }
}

std::string MsgBase::GetFromName() {
  std::string text;
  ReadHeaderString(text, offset::kFromName, kNameLength);
  return text;
}

std::string MsgBase::GetToName() {
  std::string text;
  ReadHeaderString(text, offset::kToName, kNameLength);
  return text;
}

std::string MsgBase::GetSubject() {
  std::string text;
  ReadHeaderString(text, offset::kSubject, kSubjectLength);
  return text;
}

std::uint16_t MsgBase::GetCost() { return ReadHeaderWord(offset::kCost); }

std::string MsgBase::GetDateText() { return work_->DateText.Str(); }

std::string MsgBase::GetTimeText() { return work_->TimeText.Str(); }

std::int32_t MsgBase::GetReplyTo() { return ReadHeaderWord(offset::kReplyTo); }

std::int32_t MsgBase::GetNextReply() { return ReadHeaderWord(offset::kNextReply); }

void MsgBase::GetOrigAddress(support::NetAddress& address) { address = work_->OrigAddress; }

void MsgBase::GetDestAddress(support::NetAddress& address) { address = work_->DestAddress; }

std::int32_t MsgBase::GetMsgIdSerial() { return work_->MsgIdSerial; }

bool MsgBase::TestAttribute(Attribute attribute) {
  const AttributeByte where = AttributeLocation(attribute);
  return (ReadHeaderByte(where.Offset) & where.Mask) != 0;
}

// The whole byte that holds the bit is read and written back, so the other
// bits of it stay as they were.
void MsgBase::ChangeAttribute(Attribute attribute, bool on) {
  const AttributeByte where = AttributeLocation(attribute);
  std::uint8_t byte = ReadHeaderByte(where.Offset);
  byte = on ? static_cast<std::uint8_t>(byte | where.Mask) : static_cast<std::uint8_t>(byte & ~where.Mask);
  WriteHeaderByte(where.Offset, byte);
}

bool MsgBase::IsLocal() { return TestAttribute(Attribute::Local); }
bool MsgBase::IsCrash() { return TestAttribute(Attribute::Crash); }
bool MsgBase::IsKillSent() { return TestAttribute(Attribute::KillSent); }
bool MsgBase::IsSent() { return TestAttribute(Attribute::Sent); }
bool MsgBase::IsFileAttach() { return TestAttribute(Attribute::FileAttached); }
bool MsgBase::IsReceiptRequest() { return TestAttribute(Attribute::ReceiptRequest); }
bool MsgBase::IsAuditRequest() { return TestAttribute(Attribute::AuditRequest); }
bool MsgBase::IsReceipt() { return TestAttribute(Attribute::IsReceipt); }
bool MsgBase::IsFileRequest() { return TestAttribute(Attribute::FileRequest); }
bool MsgBase::IsReceived() { return TestAttribute(Attribute::Received); }
bool MsgBase::IsPrivate() { return TestAttribute(Attribute::Private); }

void MsgBase::SetLocal(bool on) { ChangeAttribute(Attribute::Local, on); }
void MsgBase::SetReceived(bool on) { ChangeAttribute(Attribute::Received, on); }
void MsgBase::SetPrivate(bool on) { ChangeAttribute(Attribute::Private, on); }
void MsgBase::SetCrash(bool on) { ChangeAttribute(Attribute::Crash, on); }
void MsgBase::SetKillSent(bool on) { ChangeAttribute(Attribute::KillSent, on); }
void MsgBase::SetSent(bool on) { ChangeAttribute(Attribute::Sent, on); }
void MsgBase::SetFileAttach(bool on) { ChangeAttribute(Attribute::FileAttached, on); }
void MsgBase::SetReceiptRequest(bool on) { ChangeAttribute(Attribute::ReceiptRequest, on); }
void MsgBase::SetAuditRequest(bool on) { ChangeAttribute(Attribute::AuditRequest, on); }
void MsgBase::SetIsReceipt(bool on) { ChangeAttribute(Attribute::IsReceipt, on); }
void MsgBase::SetFileRequest(bool on) { ChangeAttribute(Attribute::FileRequest, on); }

bool MsgBase::ReservedFlag64() { return true; }

std::uint16_t MsgBase::ReservedWord79() { return 0; }

void MsgBase::ReservedAction80() {}

}  // namespace morvak::msgbase

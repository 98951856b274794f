#include "support/raw_file.h"

#include <utility>

#include "support/file_services.h"

namespace morvak::support {
namespace {

// Permission bits of a file RawFile creates, before the umask: a mailer
// that runs as another user of the same group may then change it.
constexpr std::uint16_t kNewFileMode = 0666;

OpenOptions OptionsFor(FileAccess access, FileCreation creation) {
  OpenOptions options;
  options.Access = access;
  options.Creation = creation;
  options.CreationMode = kNewFileMode;
  return options;
}

}  // namespace

RawFile::~RawFile() {
  // The result of this close is lost; a caller that must know of a failure calls Close first.
  if (IsOpen()) files_->Close(handle_);
}

RawFile::RawFile(RawFile&& other) noexcept
    : files_(other.files_),
      handle_(std::exchange(other.handle_, kNoFile)),
      position_(other.position_),
      identity_(other.identity_),
      modifiedSeconds_(other.modifiedSeconds_) {}

RawFile& RawFile::operator=(RawFile&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) files_->Close(handle_);
    files_ = other.files_;
    handle_ = std::exchange(other.handle_, kNoFile);
    position_ = other.position_;
    identity_ = other.identity_;
    modifiedSeconds_ = other.modifiedSeconds_;
  }
  return *this;
}

std::uint16_t RawFile::Open(std::string_view path, const OpenOptions& options) {
  if (IsOpen()) Close();
  OpenedFile opened;
  const std::uint16_t code = files_->Open(path, options, opened);
  if (code != kIoOk) return code;
  handle_ = opened.Handle;
  position_ = 0;
  identity_ = opened.Identity;
  modifiedSeconds_ = opened.ModifiedSeconds;
  return kIoOk;
}

std::uint16_t RawFile::OpenRead(std::string_view path) {
  return Open(path, OptionsFor(FileAccess::Read, FileCreation::OpenExisting));
}

std::uint16_t RawFile::OpenReadWrite(std::string_view path) {
  return Open(path, OptionsFor(FileAccess::ReadWrite, FileCreation::OpenExisting));
}

std::uint16_t RawFile::CreateExclusive(std::string_view path) {
  return Open(path, OptionsFor(FileAccess::ReadWrite, FileCreation::CreateExclusive));
}

std::uint16_t RawFile::CreateUnique(std::string_view prefix, std::string& path) {
  if (IsOpen()) Close();
  OpenedFile opened;
  const std::uint16_t code = files_->CreateUnique(prefix, kNewFileMode, path, opened);
  if (code != kIoOk) return code;
  handle_ = opened.Handle;
  position_ = 0;
  identity_ = opened.Identity;
  modifiedSeconds_ = opened.ModifiedSeconds;
  return kIoOk;
}

std::optional<std::uint64_t> RawFile::Size() const {
  std::uint64_t size = 0;
  if (!IsOpen() || files_->Size(handle_, size) != kIoOk) return std::nullopt;
  return size;
}

void RawFile::AdviseSequentialRead() const {
  if (IsOpen()) files_->AdviseSequentialRead(handle_);
}

bool RawFile::IsResidentAt(std::uint64_t offset) const { return IsOpen() && files_->IsResidentAt(handle_, offset); }

std::uint16_t RawFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got) const {
  got = 0;
  if (!IsOpen()) return kIoFileNotOpen;
  auto* bytes = static_cast<char*>(buffer);
  while (got < count) {
    std::size_t read = 0;
    const std::uint16_t code = files_->ReadAt(handle_, offset + got, bytes + got, count - got, read);
    if (code != kIoOk) return code;
    // Success with no bytes means the end of the file; without this exit the loop would never
    // finish.
    if (read == 0) break;
    got += read;
  }
  return kIoOk;
}

std::uint16_t RawFile::WriteAll(std::string_view bytes) {
  if (!IsOpen()) return kIoFileNotOpen;
  while (!bytes.empty()) {
    std::size_t written = 0;
    const std::uint16_t code = files_->WriteAt(handle_, position_, bytes.data(), bytes.size(), written);
    if (code != kIoOk) return code;
    // No progress without an error code would otherwise repeat forever.
    if (written == 0) return kIoDiskFull;
    // Moves on after each piece: if 4 of 10 bytes go in and the next write fails, the position
    // stands 4 further on, right behind them.
    position_ += written;
    bytes.remove_prefix(written);
  }
  return kIoOk;
}

std::uint16_t RawFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  if (!IsOpen()) return kIoFileNotOpen;
  std::size_t written = 0;
  const std::uint16_t code = files_->WriteAt(handle_, offset, bytes.data(), bytes.size(), written);
  if (code != kIoOk) return code;
  return written == bytes.size() ? kIoOk : kIoDiskFull;
}

std::uint16_t RawFile::Append(std::string_view bytes, std::uint64_t& at, std::size_t& written) {
  at = 0;
  written = 0;
  if (!IsOpen()) return kIoFileNotOpen;
  const std::uint16_t code = files_->Append(handle_, bytes.data(), bytes.size(), written, at);
  if (code != kIoOk) return code;
  return written == bytes.size() ? kIoOk : kIoDiskFull;
}

std::uint16_t RawFile::LockExclusive() {
  if (!IsOpen()) return kIoFileNotOpen;
  return files_->LockExclusive(handle_);
}

std::uint16_t RawFile::TruncateTo(std::uint64_t length) {
  if (!IsOpen()) return kIoFileNotOpen;
  return files_->Truncate(handle_, length);
}

std::uint16_t RawFile::Close() {
  if (!IsOpen()) return kIoFileNotOpen;
  // The handle is cleared before the close runs, so even after a failed close the destructor won't
  // close it again.
  return files_->Close(std::exchange(handle_, kNoFile));
}

}  // namespace morvak::support

#include "support/file_services.h"
#include "support/directory_services.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace morvak::support {

// The total number of tries, not of repeats after the first. With 0 the retrying functions try
// nothing and report access denied.
std::uint16_t ShareRetries = kDefaultShareRetries;
// Set by the retrying functions and by AssignFile. Functions that return a code themselves, such
// as RewriteFile and CloseFile, leave it alone, so it must be read only after a function that sets
// it.
std::uint16_t LastIoError = kIoOk;

// The file services' view of a FileVar's handle.
struct FileVarAccess {
  static FileHandle Handle(const FileVar& file) { return file.handle_; }
  static std::uint8_t Access(const FileVar& file) { return file.access_; }
  static void Attach(FileVar& file, FileHandle handle, std::uint16_t recordSize, std::uint8_t access,
                     std::int64_t size, FileIdentity identity) {
    file.handle_ = handle;
    file.identity_ = identity;
    file.recordSize_ = recordSize;
    file.access_ = access;
    file.position_ = 0;
    file.knownSize_ = size;
  }
  static std::int64_t& Position(FileVar& file) { return file.position_; }
  static std::int64_t& KnownSize(FileVar& file) { return file.knownSize_; }
  static std::int64_t KnownSize(const FileVar& file) { return file.knownSize_; }
  static FileHandle Detach(FileVar& file) {
    const FileHandle handle = file.handle_;
    file.handle_ = kNoFile;
    return handle;
  }
};

namespace {

constexpr std::uint8_t kAccessRead = 0;
constexpr std::uint8_t kAccessWrite = 1;
constexpr std::uint8_t kAccessBoth = 2;
constexpr std::size_t kZeroBlockSize = 8000;

std::int32_t ClampedSize(std::int64_t size) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(size, std::numeric_limits<std::int32_t>::max()));
}

std::int64_t SignedSize(std::uint64_t size) {
  return static_cast<std::int64_t>(std::min<std::uint64_t>(size, std::numeric_limits<std::int64_t>::max()));
}

// Opens the file bound to `file` as a regular file only.
std::uint16_t OpenRegular(FileVar& file, FileCreation creation, std::uint16_t recordSize, std::uint8_t access) {
  if (file.Name().empty()) return kIoFileNotFound;
  if (recordSize == 0) return kIoInvalidAccess;
  CloseFile(file);
  OpenOptions options;
  options.Access = access == kAccessRead ? FileAccess::Read
                   : access == kAccessWrite ? FileAccess::Write
                                            : FileAccess::ReadWrite;
  options.Creation = creation;
  options.FollowLastLink = false;
  OpenedFile opened;
  if (const std::uint16_t code = file.Files().Open(file.Name(), options, opened); code != kIoOk) return code;
  FileVarAccess::Attach(file, opened.Handle, recordSize, access, SignedSize(opened.Size), opened.Identity);
  return kIoOk;
}

// The file's position is kept in the FileVar and every transfer names it,
// which spares a system call for each seek and for finding the position
// again after a failed try.
std::uint16_t SeekCode(FileVar& file, std::int32_t pos) {
  if (!file.IsOpen()) return kIoFileNotOpen;
  if (pos < 0) return kIoSeekError;
  // The position counts bytes, whatever the record size, and is not compared with the file's size,
  // so it may lie past the end.
  FileVarAccess::Position(file) = pos;
  return kIoOk;
}

// One try of a block read: whole records only; on an error the position
// stays where the try began, so that the next try reads the same bytes.
// A read that stops short exactly at the known length has met the end of
// the file: only one that stops elsewhere is continued, to find the end.
std::uint16_t ReadOnce(FileVar& file, void* buffer, std::uint16_t count, std::uint16_t& got) {
  got = 0;
  if (!file.IsOpen()) return kIoFileNotOpen;
  if (FileVarAccess::Access(file) == kAccessWrite) return kIoNotOpenForInput;
  const FileHandle handle = FileVarAccess::Handle(file);
  std::int64_t& position = FileVarAccess::Position(file);
  std::int64_t& knownSize = FileVarAccess::KnownSize(file);
  // Widened before multiplying: 65535 records of 65535 bytes are 4294836225 bytes, too many for a
  // 32-bit int.
  const std::size_t wanted = std::size_t{count} * file.RecordSize();
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < wanted) {
    const std::int64_t at = position + static_cast<std::int64_t>(done);
    std::size_t read = 0;
    const std::uint16_t code =
        file.Files().ReadAt(handle, static_cast<std::uint64_t>(at), bytes + done, wanted - done, read);
    if (code != kIoOk) return code;
    const auto n = static_cast<std::int64_t>(read);
    if (n == 0) {
      // The end is here when bytes came before it; a read that began past
      // the end only tells that it is not further on.
      knownSize = done > 0 ? at : std::min(knownSize, at);
      break;
    }
    done += read;
    // With a known size of 100, a read of 50 bytes at 60 that yields 40 stops here without another
    // call. Had the known size been 80, it would rise to 100 and the loop would ask once more at
    // 100.
    if (done < wanted && at + n == knownSize) break;
    knownSize = std::max(knownSize, at + n);
  }
  position += static_cast<std::int64_t>(done);
  // A partial last record is not counted, though the position has moved past it: 25 bytes in
  // records of 10 give 2.
  got = static_cast<std::uint16_t>(done / file.RecordSize());
  return kIoOk;
}

std::uint16_t WriteOnce(FileVar& file, const void* buffer, std::uint16_t count) {
  if (!file.IsOpen()) return kIoFileNotOpen;
  if (FileVarAccess::Access(file) == kAccessRead) return kIoNotOpenForOutput;
  const FileHandle handle = FileVarAccess::Handle(file);
  std::int64_t& position = FileVarAccess::Position(file);
  const std::size_t wanted = std::size_t{count} * file.RecordSize();
  const auto* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < wanted) {
    std::size_t written = 0;
    const std::uint16_t code = file.Files().WriteAt(handle, static_cast<std::uint64_t>(position) + done,
                                                    bytes + done, wanted - done, written);
    // The position has not moved yet, so a repeated try writes the same bytes to the same place
    // and does not append them twice.
    if (code != kIoOk) return code;
    // Without this a write that reports success but takes no bytes would keep the loop running
    // forever.
    if (written == 0) return kIoDiskFull;
    done += written;
  }
  position += static_cast<std::int64_t>(done);
  std::int64_t& knownSize = FileVarAccess::KnownSize(file);
  knownSize = std::max(knownSize, position);
  return kIoOk;
}

// RetryShared for the primitives here, without a std::function between.
template <typename Operation>
bool Retry(const Operation& operation) {
  // Starting with access denied lets the loop begin, and is also the answer when no try is
  // allowed. Any other result, good or bad, ends the loop at once.
  std::uint16_t result = kIoAccessDenied;
  for (std::uint16_t tries = ShareRetries; tries > 0 && result == kIoAccessDenied; --tries) {
    result = operation();
  }
  LastIoError = result;
  return result == kIoOk;
}

// Opens the file for reading and writing: the existing one through the
// retrying open, a missing one created empty. Creating never empties a file
// that another program made in between.
std::uint16_t OpenOrCreate(FileVar& file, std::string_view name) {
  AssignFile(file, name);
  // ResetRetry reports only success or failure, so its code is fetched from LastIoError. The
  // creating branch below returns its code directly and is tried once.
  if (FileExists(file.Files(), name)) return ResetRetry(file, 1, kOpenReadWrite) ? kIoOk : LastIoError;
  return OpenRegular(file, FileCreation::CreateIfMissing, 1, kAccessBoth);
}

}  // namespace

FileVar::~FileVar() {
  // The code of this close is lost; a caller that needs it must call CloseFile first.
  if (handle_ != kNoFile) files_->Close(handle_);
}

FileVar::FileVar(FileVar&& other) noexcept
    : files_(other.files_),
      name_(std::move(other.name_)),
      handle_(FileVarAccess::Detach(other)),
      recordSize_(other.recordSize_),
      access_(other.access_),
      position_(other.position_),
      knownSize_(other.knownSize_),
      identity_(other.identity_) {}

FileVar& FileVar::operator=(FileVar&& other) noexcept {
  if (this != &other) {
    if (handle_ != kNoFile) files_->Close(handle_);
    files_ = other.files_;
    name_ = std::move(other.name_);
    handle_ = FileVarAccess::Detach(other);
    recordSize_ = other.recordSize_;
    access_ = other.access_;
    position_ = other.position_;
    knownSize_ = other.knownSize_;
    identity_ = other.identity_;
  }
  return *this;
}

bool RetryShared(const std::function<std::uint16_t()>& operation) { return Retry(operation); }

bool AssignFile(FileVar& file, std::string_view name) {
  // Comes first because the open handle belongs to the old name. Its code is ignored, as a FileVar
  // that is not open is the usual case here.
  CloseFile(file);
  file.name_ = std::string(name);
  LastIoError = kIoOk;
  return true;
}

bool ResetRetry(FileVar& file, std::uint16_t recordSize, std::uint8_t mode) {
  // Only the low three bits choose the access: 42h gives 2, reading and writing. The values 3 to 7
  // are refused without a try.
  const std::uint8_t access = mode & 0x07;
  if (access > kAccessBoth) {
    LastIoError = kIoInvalidAccess;
    return false;
  }
  return Retry([&] { return OpenRegular(file, FileCreation::OpenExisting, recordSize, access); });
}

std::uint16_t ResetOnce(FileVar& file, std::uint16_t recordSize, std::uint8_t mode) {
  const std::uint8_t access = mode & 0x07;
  if (access > kAccessBoth) return kIoInvalidAccess;
  // Keeps the single try in step with ResetRetry, which also answers access denied when no tries
  // are allowed.
  if (ShareRetries == 0) return kIoAccessDenied;
  return OpenRegular(file, FileCreation::OpenExisting, recordSize, access);
}

std::uint16_t RewriteFile(FileVar& file, std::uint16_t recordSize) {
  return OpenRegular(file, FileCreation::CreateOrTruncate, recordSize, kAccessBoth);
}

bool BlockReadRetry(FileVar& file, void* buffer, std::uint16_t count, std::uint16_t& got) {
  // Cleared here too, since with ShareRetries at 0 ReadOnce does not run and could not do it.
  got = 0;
  return Retry([&] { return ReadOnce(file, buffer, count, got); });
}

bool BlockWriteRetry(FileVar& file, const void* buffer, std::uint16_t count) {
  return Retry([&] { return WriteOnce(file, buffer, count); });
}

bool SeekFile(FileVar& file, std::int32_t pos) { return SeekCode(file, pos) == kIoOk; }

std::uint16_t CloseFile(FileVar& file) {
  if (!file.IsOpen()) return kIoFileNotOpen;
  // The handle is detached before Close runs, so the FileVar counts as closed even when closing
  // fails, and its destructor does not try again.
  return file.Files().Close(FileVarAccess::Detach(file));
}

std::optional<std::int32_t> OpenFileSize(const FileVar& file) {
  std::uint64_t size = 0;
  if (!file.IsOpen() || file.Files().Size(FileVarAccess::Handle(file), size) != kIoOk) return std::nullopt;
  return ClampedSize(SignedSize(size));
}

// Makes no call to the file system: the answer is the size seen at opening, as adjusted by later
// reads and writes. OpenFileSize asks anew.
std::optional<std::int32_t> LastKnownFileSize(const FileVar& file) {
  if (!file.IsOpen()) return std::nullopt;
  return ClampedSize(FileVarAccess::KnownSize(file));
}

std::uint16_t ReadBlockAt(FileSystem& files, std::string_view name, void* buffer, std::uint16_t count,
                          std::int32_t pos) {
  if (!FileExists(files, name)) return kIoMissingFile;
  FileVar file(files);
  AssignFile(file, name);
  if (!ResetRetry(file, 1, kOpenReadOnly)) return LastIoError;
  if (const std::uint16_t code = SeekCode(file, pos); code != kIoOk) return code;
  std::uint16_t got = 0;
  if (!BlockReadRetry(file, buffer, count, got)) return LastIoError;
  return CloseFile(file);
}

std::uint16_t WriteBlockAt(FileSystem& files, std::string_view name, const void* buffer, std::uint16_t count,
                           std::int32_t pos) {
  FileVar file(files);
  if (const std::uint16_t code = OpenOrCreate(file, name); code != kIoOk) return code;
  if (const std::uint16_t code = SeekCode(file, pos); code != kIoOk) return code;
  // A count of 0 writes nothing, but the file has been created by then if it was missing.
  if (count != 0 && !BlockWriteRetry(file, buffer, count)) return LastIoError;
  return CloseFile(file);
}

std::uint16_t WriteBlock(FileSystem& files, std::string_view name, const void* buffer, std::uint16_t count) {
  return WriteBlockAt(files, name, buffer, count, 0);
}

std::uint16_t ExtendFile(FileSystem& files, std::string_view name, std::int32_t newSize) {
  // The empty parentheses fill the block with zeros, and nothrow turns a lack of memory into a
  // null pointer that can be reported as a code.
  const std::unique_ptr<char[]> zeros(new (std::nothrow) char[kZeroBlockSize]());
  if (!zeros) return kIoNoZeroBlock;
  FileVar file(files);
  if (const std::uint16_t code = OpenOrCreate(file, name); code != kIoOk) return code;
  const std::optional<std::int32_t> startSize = OpenFileSize(file);
  if (!startSize) return kIoSeekError;
  if (const std::uint16_t code = SeekCode(file, *startSize); code != kIoOk) return code;
  // 64 bits: NewSize near 2^31 must not overflow while the size grows.
  std::int64_t size = *startSize;
  constexpr auto kBlock = static_cast<std::int64_t>(kZeroBlockSize);
  // From 1000 to 20000 this writes two blocks of 8000, reaching 17000, and leaves 3000 for the
  // last write. What remains is at most one block and so fits its 16-bit count.
  while (size < std::int64_t{newSize} - kBlock) {
    if (!BlockWriteRetry(file, zeros.get(), kZeroBlockSize)) return LastIoError;
    size += kBlock;
  }
  // A new size at or below the present one writes nothing, so the file is not shortened.
  if (size < newSize) {
    if (!BlockWriteRetry(file, zeros.get(), static_cast<std::uint16_t>(newSize - size))) return LastIoError;
  }
  return CloseFile(file);
}

}  // namespace morvak::support

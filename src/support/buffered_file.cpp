#include "support/buffered_file.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <new>
#include <typeinfo>

#include "support/directory_services.h"

namespace morvak::support {
namespace {

constexpr std::int64_t kLastPosition = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::unique_ptr<BufferedFile> BufferedFile::Init(FileSystem& files, std::uint16_t bufSize) {
  // A window of 0 bytes could never hold a byte, and a read would refill it forever.
  if (bufSize == 0) return nullptr;
  auto file = std::make_unique<BufferedFile>(files, bufSize);
  if (!file->HasBuffer()) return nullptr;
  return file;
}

BufferedFile::BufferedFile(FileSystem& files, std::uint16_t bufSize)
    : file_(files), buffer_(new (std::nothrow) std::uint8_t[bufSize]()), bufSize_(bufSize) {}

BufferedFile::~BufferedFile() {
  if (isOpen_) BufferedFile::Close();
}

bool BufferedFile::Open(std::string_view name, std::uint8_t mode) {
  bool ok = true;
  if (isOpen_) ok = Close();
  if (ok && !HasBuffer()) ok = false;
  // The usual case, an existing file that opens at once, needs no existence
  // test first. Any other outcome takes the full way, which decides it.
  const std::uint16_t tried = ok ? OpenExisting(name, mode) : kIoOk;
  if (ok && tried == kIoOk) return true;
  FileSystem& files = file_.Files();
  if (ok && (tried == kIoFileNotFound || !FileExists(files, name))) ok = WriteBlock(files, name, nullptr, 0) == kIoOk;
  if (ok) {
    AssignFile(file_, name);
    isOpen_ = ResetRetry(file_, 1, mode);
    StartAtTheBeginning();
    ok = isOpen_;
  }
  return ok;
}

std::uint16_t BufferedFile::OpenExisting(std::string_view name, std::uint8_t mode) {
  if (isOpen_ && !Close()) return kIoGeneralFailure;
  if (!HasBuffer()) return kIoNoMemory;
  // A FileVar of its own: a failed try leaves the name bound before alone.
  FileVar opened(file_.Files());
  const std::uint16_t savedError = LastIoError;
  AssignFile(opened, name);
  LastIoError = savedError;
  const std::uint16_t code = ResetOnce(opened, 1, mode);
  if (code != kIoOk) return code;
  file_ = std::move(opened);
  isOpen_ = true;
  LastIoError = kIoOk;
  StartAtTheBeginning();
  return kIoOk;
}

void BufferedFile::StartAtTheBeginning() {
  pos_ = 0;
  bufStart_ = 0;
  bufCount_ = 0;
  dirty_ = false;
  changed_.clear();
  // The open has just taken the length; asking the system again would tell
  // the same. A replaced Size is asked all the same.
  fileEnd_ = HasOwnSize() ? LastKnownFileSize(file_).value_or(0) : Size();
}

bool BufferedFile::HasOwnSize() const { return typeid(*this) == typeid(BufferedFile); }

bool BufferedFile::Close() {
  bool ok = true;
  if (dirty_) ok = Flush();
  if (ok) ok = CloseFile(file_) == kIoOk;
  if (ok) isOpen_ = false;
  return ok;
}

void BufferedFile::Discard() {
  dirty_ = false;
  changed_.clear();
  bufCount_ = 0;
  if (isOpen_) CloseFile(file_);
  isOpen_ = false;
}

bool BufferedFile::ReadThroughWindow(void* buf, std::uint16_t count, std::uint16_t& got) {
  got = 0;
  auto* out = static_cast<std::uint8_t*>(buf);
  bool ok = Seek(pos_);
  while (got < count && ok) {
    if (bufCount_ == 0) {
      ok = Fill();
      if (!ok) break;
    }
    const std::int32_t available = bufCount_ - (pos_ - bufStart_);
    const std::int32_t n = std::min<std::int32_t>(count - got, available);
    // Nothing came in although the position is before the known end: the
    // file was shortened by another program. That is its end now.
    if (n <= 0) break;
    std::memcpy(out + got, buffer_.get() + (pos_ - bufStart_), static_cast<std::size_t>(n));
    got = static_cast<std::uint16_t>(got + n);
    ok = Seek(pos_ + n);
    if (pos_ >= fileEnd_) break;
  }
  return ok;
}

bool BufferedFile::Write(const void* buf, std::uint16_t count) {
  const auto* in = static_cast<const std::uint8_t*>(buf);
  std::int32_t done = 0;
  bool ok = isOpen_;
  // Positions are 32-bit: a write that would end past the last one is refused whole.
  if (std::int64_t{pos_} + count > kLastPosition) return false;
  while (done < count && ok) {
    std::int32_t n = count - done;
    const std::int32_t offset = pos_ - bufStart_;
    if (pos_ >= fileEnd_ && offset + n > bufCount_) {
      // Appending: the window's data grows up to its capacity.
      bufCount_ = static_cast<std::uint16_t>(std::min(offset + n, bufSize_));
    }
    n = std::min(n, bufCount_ - offset);
    if (n > 0) {
      std::memcpy(buffer_.get() + offset, in + done, static_cast<std::size_t>(n));
      if (changedOnly_) NoteChanged(offset, offset + n);
      done += n;
      dirty_ = true;
    }
    ok = Seek(pos_ + std::max(n, 0));
    if (ok && bufCount_ == 0) {
      // The window has moved. Unless the rest overwrites all of it, its
      // present contents are read in first.
      if (count - done < bufSize_) {
        ok = Fill();
      } else {
        bufCount_ = static_cast<std::uint16_t>(bufSize_);
      }
    }
  }
  return ok;
}

bool BufferedFile::SeekOutsideWindow(std::int32_t newPos) {
  if (!isOpen_) {
    // The position is taken all the same, with an empty window there (a
    // closed object holds no unwritten bytes); the result tells that no
    // file is open.
    bufStart_ = newPos;
    pos_ = newPos;
    bufCount_ = 0;
    return false;
  }
  bool ok = true;
  const std::int64_t windowEnd = std::int64_t{bufStart_} + bufCount_;
  const std::int64_t lastSlot = std::int64_t{bufStart_} + bufSize_ - 1;
  if (newPos >= bufStart_ && newPos < windowEnd) {
    pos_ = newPos;
  } else if (newPos >= bufStart_ && newPos < lastSlot && newPos >= fileEnd_ && windowEnd >= fileEnd_) {
    // At or past the end of the file, inside the window's capacity and before
    // its last byte: the window grows to the position, and the bytes in
    // between become zeros, as past the end of a file. Only when the window's
    // data reaches the end of the file: otherwise file bytes that were never
    // read in would be overwritten by the write-back.
    pos_ = newPos;
    if (newPos - bufStart_ > bufCount_) {
      std::memset(buffer_.get() + bufCount_, 0, static_cast<std::size_t>(newPos - bufStart_ - bufCount_));
      bufCount_ = static_cast<std::uint16_t>(newPos - bufStart_);
    }
  } else {
    if (dirty_ && bufCount_ > 0) ok = Flush();
    bufStart_ = newPos;
    pos_ = newPos;
    bufCount_ = 0;
    changed_.clear();
  }
  return ok;
}

bool BufferedFile::Flush() {
  if (changedOnly_) return FlushChanged();
  bool ok = SeekFile(file_, bufStart_);
  if (ok) ok = BlockWriteRetry(file_, buffer_.get(), bufCount_);
  if (std::int64_t{bufStart_} + bufCount_ > fileEnd_) {
    fileEnd_ = static_cast<std::int32_t>(std::min(std::int64_t{bufStart_} + bufCount_, kLastPosition));
  }
  if (ok) dirty_ = false;
  return ok;
}

bool BufferedFile::Fill() {
  if (dirty_) Flush();
  changed_.clear();  // the window is loaded anew: nothing in it is changed
  bool ok = SeekFile(file_, bufStart_);
  if (ok && bufStart_ < fileEnd_ && HasOwnSize()) return FillBeforeTheEnd();
  if (ok) {
    if (Size() <= bufStart_) {
      bufCount_ = 0;
    } else {
      std::uint16_t got = 0;
      ok = BlockReadRetry(file_, buffer_.get(), static_cast<std::uint16_t>(bufSize_), got);
      bufCount_ = ok ? got : 0;
    }
    // Nothing before the known end: another program shortened the file.
    // Its real length becomes the end, so that reading stops and writing appends.
    if (ok && bufCount_ == 0 && bufStart_ < fileEnd_) fileEnd_ = Size();
  }
  return ok;
}

// The runs go out in file order; the ones written are forgotten at once, so
// that after a failure the next write-back starts with the one that failed.
bool BufferedFile::FlushChanged() {
  std::size_t written = 0;
  bool ok = true;
  for (; written < changed_.size(); ++written) {
    const auto [begin, end] = changed_[written];
    ok = SeekFile(file_, bufStart_ + begin) &&
         BlockWriteRetry(file_, buffer_.get() + begin, static_cast<std::uint16_t>(end - begin));
    if (!ok) break;
    fileEnd_ = std::max(fileEnd_, bufStart_ + end);
  }
  changed_.erase(changed_.begin(), changed_.begin() + static_cast<std::ptrdiff_t>(written));
  if (ok) dirty_ = false;
  return ok;
}

// Writing on at the end of the last run, as text is written byte by byte,
// only grows that run; other writes are merged in where they fall.
void BufferedFile::NoteChanged(std::int32_t begin, std::int32_t end) {
  if (!changed_.empty() && begin >= changed_.back().first && begin <= changed_.back().second) {
    changed_.back().second = std::max(changed_.back().second, end);
    return;
  }
  auto at = std::lower_bound(changed_.begin(), changed_.end(), std::pair{begin, end});
  at = changed_.insert(at, {begin, end});
  if (at != changed_.begin() && std::prev(at)->second >= at->first) {
    std::prev(at)->second = std::max(std::prev(at)->second, at->second);
    at = std::prev(changed_.erase(at));
  }
  auto next = std::next(at);
  while (next != changed_.end() && next->first <= at->second) {
    at->second = std::max(at->second, next->second);
    next = changed_.erase(next);
  }
}

// Fill where the file is known to reach past the window's start: the read
// itself tells whether it still does, which spares asking for the length.
// When it gives nothing, the file was shortened, and Fill would not have
// read at all: LastIoError stays as it was.
bool BufferedFile::FillBeforeTheEnd() {
  const std::uint16_t lastError = LastIoError;
  std::uint16_t got = 0;
  const bool ok = BlockReadRetry(file_, buffer_.get(), static_cast<std::uint16_t>(bufSize_), got);
  bufCount_ = ok ? got : 0;
  if (ok && bufCount_ == 0) {
    LastIoError = lastError;
    fileEnd_ = Size();
  }
  return ok;
}

std::int32_t BufferedFile::Size() { return OpenFileSize(file_).value_or(0); }

}  // namespace morvak::support

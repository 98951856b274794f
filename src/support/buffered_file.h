#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "support/file_services.h"

namespace morvak::support {

// A random-access byte file with one memory window over it, through which
// the message base reads and writes each message file, often one byte at a
// time. The file itself is read or written only when an access leaves the
// window. One object serves many files of one file system in turn; it owns
// its window.
//
// Invariant: GetBufCount() <= GetBufSize(); the window holds the file's bytes
// from GetBufStart() on, newer than the file while IsDirty(); after every
// Seek, GetBufStart() <= GetPos() <= GetBufStart() + GetBufCount().
//
// The virtual operations are declared in the order of their slots (Done,
// Open, Close, Read, Write, Seek, Flush, Fill, Size, GetPos) and call one
// another through them. Failures are reported by the results only; the code
// of the last retrying primitive is in LastIoError.
class BufferedFile {
 public:
  // A closed object with an empty window of `bufSize` bytes on `files`;
  // nothing when the window cannot be obtained or `bufSize` is 0.
  // Pre: `files` outlives the object.
  static std::unique_ptr<BufferedFile> Init(FileSystem& files, std::uint16_t bufSize);

  // Prefer Init. Pre: bufSize > 0. Without memory for the window
  // HasBuffer() is false and every Open fails.
  BufferedFile(FileSystem& files, std::uint16_t bufSize);
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  // Slot 0 (Done): closes an open file (the result is ignored).
  virtual ~BufferedFile();

  // Slot 1: opens `name` with the DOS open-mode byte, creating it empty when
  // missing; position 0, empty window. An open file is closed first; when
  // that fails it stays open and so does the result.
  virtual bool Open(std::string_view name, std::uint8_t mode);

  // Not a slot: Open for an existing regular file, at one try of ResetRetry
  // and creating nothing. The result is that try's code (kIoFileNotFound
  // when there is no such entry; kIoGeneralFailure when the file open before
  // cannot be closed, and it stays open). A failure leaves LastIoError and
  // the bound name alone, so that Open can still take its full way.
  std::uint16_t OpenExisting(std::string_view name, std::uint8_t mode);

  // Slot 2: writes a changed window back, then closes. On failure the object
  // stays open and the window stays changed.
  virtual bool Close();

  // Not a slot: closes the file without writing the window back; whatever
  // it holds unwritten is dropped. For a file whose write-back has failed:
  // a later one would put those bytes over what was written since. The
  // object counts as closed even when the system's close fails.
  void Discard();

  // Slot 3: up to `count` bytes from GetPos() into `buf`; `got` is fewer only
  // at the end of the file or after a failure. The position advances by `got`.
  // Pre: `buf` holds `count` bytes.
  virtual bool Read(void* buf, std::uint16_t count, std::uint16_t& got) {
    // Fast path: the bytes and the position after them lie inside the window.
    const std::int64_t offset = std::int64_t{pos_} - bufStart_;
    if (isOpen_ && offset >= 0 && offset + count < bufCount_) {
      if (count == 1) {
        *static_cast<std::uint8_t*>(buf) = buffer_[static_cast<std::size_t>(offset)];  // the usual case
      } else {
        std::memcpy(buf, buffer_.get() + offset, count);
      }
      pos_ += count;
      got = count;
      return true;
    }
    return ReadThroughWindow(buf, count, got);
  }

  // Slot 4: `count` bytes from `buf` at GetPos(), extending the file when the
  // position reaches its end. The position advances by the bytes written.
  virtual bool Write(const void* buf, std::uint16_t count);

  // Slot 5: sets the position, moving the window when needed. False when no
  // file is open (the position is taken all the same) or writing the window
  // back failed (its bytes are dropped).
  virtual bool Seek(std::int32_t newPos) {
    if (isOpen_ && newPos >= bufStart_ && newPos < std::int64_t{bufStart_} + bufCount_) {
      pos_ = newPos;
      return true;
    }
    return SeekOutsideWindow(newPos);
  }

  // Slot 6: writes the window's valid bytes to the file at GetBufStart().
  virtual bool Flush();
  // Slot 7: loads the window from the file at GetBufStart().
  virtual bool Fill();
  // Slot 8: the file's length as the system reports it; 0 when unknown.
  virtual std::int32_t Size();
  // Slot 9.
  virtual std::int32_t GetPos() const { return pos_; }

  // Not a slot: with `on`, a write-back writes only the bytes written into
  // the window since it was loaded, each run of them at its offset, and
  // leaves every other byte of the file as it is on disk at that moment:
  // another program may have changed those since the window was read (a
  // shared message file). Off, the whole window is written back.
  // Pre: the window holds no changed bytes.
  void SetWriteBackChangedOnly(bool on) { changedOnly_ = on; }

  bool HasBuffer() const { return buffer_ != nullptr; }
  bool IsOpen() const { return isOpen_; }
  bool IsDirty() const { return dirty_; }
  std::int32_t GetBufStart() const { return bufStart_; }
  std::int32_t GetBufSize() const { return bufSize_; }
  std::uint16_t GetBufCount() const { return bufCount_; }
  std::int32_t GetFileEnd() const { return fileEnd_; }
  const std::string& GetFileName() const { return file_.Name(); }
  // Which file is open (meaningful only while it is).
  const FileIdentity& GetIdentity() const { return file_.Identity(); }

  // Not a slot: the valid bytes of the window from `pos` on, at most
  // `count`, to be read in place; empty when `pos` is outside them or no file
  // is open. Changes nothing; the bytes are those Seek(pos) and Read would
  // deliver first, and stay valid until the next operation on the object.
  std::span<const std::uint8_t> PeekAt(std::int32_t pos, std::uint16_t count) const {
    const std::int64_t offset = std::int64_t{pos} - bufStart_;
    if (!isOpen_ || offset < 0 || offset >= bufCount_) return {};
    const auto available = static_cast<std::size_t>(bufCount_ - offset);
    return {buffer_.get() + offset, std::min<std::size_t>(count, available)};
  }

 private:
  bool ReadThroughWindow(void* buf, std::uint16_t count, std::uint16_t& got);
  bool SeekOutsideWindow(std::int32_t newPos);
  void StartAtTheBeginning();
  bool FillBeforeTheEnd();
  // Size is this class's own, not a derived one.
  bool HasOwnSize() const;
  // Records that window bytes [begin, end) were written.
  void NoteChanged(std::int32_t begin, std::int32_t end);
  bool FlushChanged();

  FileVar file_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::int32_t bufStart_ = 0;
  std::int32_t bufSize_;
  std::uint16_t bufCount_ = 0;
  std::int32_t fileEnd_ = 0;
  bool dirty_ = false;
  bool isOpen_ = false;
  std::int32_t pos_ = 0;
  bool changedOnly_ = false;
  // Invariant: sorted runs of window offsets [first, second), apart from
  // one another; kept only while changedOnly_, and only while dirty_.
  std::vector<std::pair<std::int32_t, std::int32_t>> changed_;
};

}  // namespace morvak::support

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvak::support {

// A regular file opened by its path, for the work a FileVar does not do:
// creating a file only where no entry of that name exists, reading and
// writing blocks of any size at 64-bit positions, cutting a file to a length,
// and reads shared between threads. Every result is a file-service code
// (kIoOk on success, errno mapped by IoCodeFromErrno); no retry, and the
// module settings are neither used nor changed. Owns its descriptor: a
// RawFile that goes away closes its file. Move-only.
class RawFile {
 public:
  RawFile() = default;
  ~RawFile();
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
  RawFile(RawFile&& other) noexcept;
  RawFile& operator=(RawFile&& other) noexcept;

  // Each open first closes a file still open in this object. Only regular
  // files open (kIoAccessDenied otherwise); a FIFO or device of that name
  // never blocks the open.

  // Opens the existing file for reading.
  std::uint16_t OpenRead(std::string_view path);
  // Opens the existing file for reading and writing; never empties it.
  std::uint16_t OpenReadWrite(std::string_view path);
  // Creates the file empty (mode 0644 before the umask) and opens it for
  // reading and writing. Where any entry of that name exists, even a
  // dangling symbolic link, nothing is opened or changed and the result is
  // kIoFileExists, so that a taken name is told apart from a refusal.
  std::uint16_t CreateExclusive(std::string_view path);

  bool IsOpen() const { return handle_ >= 0; }

  // The file's length in bytes; nothing when it is not open or on failure.
  std::optional<std::uint64_t> Size() const;

  // Tells the system that the file will be read from start to end, so that
  // it reads further ahead. Only a hint: nothing is reported.
  void AdviseSequentialRead() const;

  // Reads up to `count` bytes at `offset` into `buffer`; fewer only at the
  // end of the file. `got` is the number read, also on failure. Leaves the
  // position alone, so that several threads may read the file at once.
  // Pre: `buffer` holds `count` bytes.
  std::uint16_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got) const;

  // Writes all of `bytes` at the current position and moves past them.
  // A write that stops short is kIoDiskFull; what was written stays.
  std::uint16_t WriteAll(std::string_view bytes);
  // Writes `bytes` at `offset` with a single system write; the position
  // stays where it was. A write that stops short
  // is kIoDiskFull, with what was written left in place: trying the rest
  // would only fail again, or raise SIGXFSZ at a file-size limit.
  std::uint16_t WriteAt(std::uint64_t offset, std::string_view bytes);

  // Cuts the file to `length` bytes, or extends it with zero bytes.
  std::uint16_t TruncateTo(std::uint64_t length);

  // Closes the file; returns the result code (kIoFileNotOpen when it was not
  // open). The descriptor is released in every case.
  std::uint16_t Close();

 private:
  std::uint16_t Open(std::string_view path, int flags);

  int handle_ = -1;
};

}  // namespace morvak::support

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "support/file_system.h"
#include "support/raw_file.h"

namespace morvak::support {

// Reads a text file line by line by the DOS text-file rules, as the DOS
// routines read a string of 255 characters: a line ends at CR, at LF or at
// CR LF (one end); an end-of-file character (1Ah) ends the file; only the
// first 255 characters of a longer line are kept (the rest of it is read and
// dropped). A last line needs no line end. Bytes are never converted. Reads
// the file in blocks through its source, never more than its first
// `maxBytes` bytes: there the file counts as ended. The caller owns the file.
class TextLineReader {
 public:
  static constexpr std::size_t kMaxLineLength = 255;
  // The most of a file that is read unless told otherwise: far more than
  // any configuration, exported netmail or description file holds, so that
  // a file that never ends (a /proc file that reads on without end, a file
  // another program keeps writing to) cannot hold the run.
  static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 20;

  // Gives the next bytes of the file: up to `count` into `buffer`, `got` 0
  // at its end; the result is a file-service code.
  using BlockSource = std::function<std::uint16_t(char* buffer, std::size_t count, std::size_t& got)>;

  explicit TextLineReader(BlockSource source, std::uint64_t maxBytes = kMaxFileBytes);
  // Reads the open `file` from its start. Pre: `file` outlives the reader.
  explicit TextLineReader(const RawFile& file, std::uint64_t maxBytes = kMaxFileBytes);

  // Reads the next line into `line`. False at the end of the file and on a
  // reading error; a line cut short by a reading error is not delivered.
  bool Next(std::string& line);

  // True when reading stopped because a read failed.
  bool Failed() const { return failed_; }

 private:
  static constexpr std::size_t kBlockSize = 4096;

  // Refills the block; false at the end of the file or on failure.
  bool Fill();

  BlockSource source_;
  std::uint64_t unread_;  // bytes the bound still allows
  std::array<char, kBlockSize> block_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  bool failurePending_ = false;
  bool lastEndedInCr_ = false;  // an LF right after belongs to that line end
};

// Opens the text file `path` for reading. Only a regular file opens: a
// directory, FIFO or device of that name is kIoAccessDenied and is never
// read, so that neither an endless device nor a FIFO without a writer holds
// the run. The result is the open's code.
std::uint16_t OpenTextFile(std::string_view path, RawFile& file);

}  // namespace morvak::support

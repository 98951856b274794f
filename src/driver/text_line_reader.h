#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace morvak::driver {

// Reads a text file line by line as the DOS text-file routines did for a
// string of 255 characters: a line ends at LF, a CR right before the LF
// belongs to the line end, and only the first 255 characters of a longer
// line are kept (the rest of it is read and dropped). Bytes are never
// converted. The caller owns the stream.
class TextLineReader {
 public:
  static constexpr std::size_t kMaxLineLength = 255;

  explicit TextLineReader(std::istream& stream) : stream_(stream) {}

  // Reads the next line into `line`. False at the end of the file and on a
  // reading error; a line cut short by a reading error is not delivered.
  bool Next(std::string& line);

  // True when reading stopped because the stream reported an error.
  bool Failed() const { return stream_.bad(); }

 private:
  std::istream& stream_;
};

}  // namespace morvak::driver

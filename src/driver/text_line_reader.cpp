#include "driver/text_line_reader.h"

namespace morvak::driver {

bool TextLineReader::Next(std::string& line) {
  line.clear();
  std::size_t length = 0;  // characters of the line, kept or not
  bool lastWasCr = false;
  char ch = 0;
  const auto dropLineEndCr = [&] {
    if (lastWasCr && length <= kMaxLineLength) {
      line.pop_back();
    }
  };
  while (stream_.get(ch)) {
    if (ch == '\n') {
      dropLineEndCr();
      return true;
    }
    if (length < kMaxLineLength) {
      line.push_back(ch);
    }
    ++length;
    lastWasCr = ch == '\r';
  }
  // The last line of a file need not end in LF.
  if (stream_.bad() || length == 0) {
    line.clear();
    return false;
  }
  dropLineEndCr();
  return true;
}

}  // namespace morvak::driver

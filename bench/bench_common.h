#pragma once

// Set-up shared by the benchmarks: scratch folders, big files of random
// bytes, stored messages and the run of a pair of benchmarks whose ratio is
// the figure of interest.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/msg_header.h"

namespace morvak::bench {

// A fresh directory under the system's temporary directory named
// "<prefix>-XXXXXX", removed with everything in it when the object goes.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view prefix);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // False when no directory could be made; Path() is empty then.
  bool Made() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Writes `size` pseudo-random bytes (a fixed sequence for `seed`) to `path`.
bool WriteRandomFile(const std::string& path, std::uint64_t size, std::uint32_t seed);

// Reads `path` to its end with read() calls of `block` bytes; the bytes read.
std::uint64_t BareRead(const std::string& path, std::size_t block);

// The bytes of a stored message: the encoded header, then `text` as it is.
std::string MessageBytes(const msgbase::MsgHeader& header, std::string_view text);

// Runs the benchmarks the command line selects, then prints
// "<label>: <numerator / denominator>" when both were measured.
void RunAndPrintRatio(int& argc, char** argv, const char* label, const double& numerator,
                      const double& denominator);

}  // namespace morvak::bench

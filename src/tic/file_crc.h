#pragma once

#include <cstddef>
#include <cstdint>

#include "support/file_system.h"

namespace morvak::tic {

enum class FileCrcStatus {
  Ok,
  CannotOpen,  // missing, not permitted, or not a regular file
  ReadError,   // a read or the close failed, or the file shrank while read
};

struct FileCrcResult {
  FileCrcStatus Status = FileCrcStatus::CannotOpen;
  std::uint32_t Crc = 0;
  std::uint64_t Length = 0;  // bytes summed
};

// How a file is read for its CRC. The figures change speed, never the CRC.
struct FileCrcOptions {
  std::size_t BlockSize = 64 * 1024;
  // Up to this many parts of a large file are read and summed side by side
  // and their CRCs combined; a single core cannot keep up with the page
  // cache when it both copies and sums.
  unsigned MaxParts = 4;
  std::uint64_t MinPartLength = 16 * 1024 * 1024;
};

// The CRC-32 of every byte of the file at `path` (as given, relative to the
// current directory), read to its end. Never throws.
FileCrcResult ComputeFileCrc(support::FileSystem& files, const char* path, const FileCrcOptions& options = {});

}  // namespace morvak::tic

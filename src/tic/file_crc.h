#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "support/file_system.h"

namespace morvak::tic {

enum class FileCrcStatus {
  Ok,
  CannotOpen,  // missing, not permitted, or not a regular file
  ReadError,   // a read or the close failed, or the file shrank while read
  Cancelled,   // the progress callback asked to stop
};

struct FileCrcResult {
  FileCrcStatus Status = FileCrcStatus::CannotOpen;
  std::uint32_t Crc = 0;
  std::uint64_t Length = 0;  // bytes summed
  unsigned Parts = 0;        // parts read side by side; 1: one sequential stream
};

// How a file is read for its CRC. The figures change speed, never the CRC.
struct FileCrcOptions {
  std::size_t BlockSize = 64 * 1024;
  // Up to this many parts of a large file are read and summed side by side
  // and their CRCs combined; a single core cannot keep up with the page
  // cache when it both copies and sums. Only a file that looks wholly in
  // memory is read so: on a device where a seek costs time, or a share,
  // parts would make the head go to and fro, and one stream is faster.
  unsigned MaxParts = 4;
  std::uint64_t MinPartLength = 16 * 1024 * 1024;
};

// Told now and then how many of the file's `total` bytes are summed so far,
// always on the thread that called ComputeFileCrc (after each of its own
// blocks, and every few hundredths of a second while it waits for the other
// parts); false stops the pass.
using CrcProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// The CRC-32 of every byte of the file at `path` (as given, relative to the
// current directory), read to its end. Never throws.
FileCrcResult ComputeFileCrc(support::FileSystem& files, const char* path, const FileCrcOptions& options = {},
                             const CrcProgress& progress = {});

}  // namespace morvak::tic

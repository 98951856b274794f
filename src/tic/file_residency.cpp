#include "tic/file_residency.h"

namespace morvak::tic {

bool LooksResident(const support::RawFile& file, std::uint64_t size, unsigned probes) {
  if (size == 0) return true;
  const std::uint64_t last = size - 1;
  const unsigned steps = probes > 1 ? probes - 1 : 1;
  for (unsigned i = 0; i < probes; ++i) {
    // Evenly from the first byte to the last, without overflow at any size.
    const std::uint64_t offset = last / steps * i + last % steps * i / steps;
    if (!file.IsResidentAt(offset)) return false;
  }
  return true;
}

}  // namespace morvak::tic

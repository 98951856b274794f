#pragma once

#include <cstdint>

#include "support/raw_file.h"

namespace morvak::tic {

// One-byte probes spread over a file: enough to tell a file in the page
// cache from one on the device, and still well under a millisecond.
constexpr unsigned kResidencyProbes = 64;

// Whether the open file of `size` bytes looks wholly in memory: `probes`
// reads spread evenly from its first byte to its last each find their byte
// resident. Stops at the first miss, so that a file on the device costs it
// at most one read ahead, at the start, where a sequential pass begins
// anyway. False where the system cannot tell.
bool LooksResident(const support::RawFile& file, std::uint64_t size, unsigned probes = kResidencyProbes);

}  // namespace morvak::tic

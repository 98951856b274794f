#include "tic/file_crc.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "support/file_services.h"
#include "support/raw_file.h"
#include "tic/crc32.h"
#include "tic/file_residency.h"

namespace morvak::tic {

namespace {

constexpr std::uint64_t kToEndOfFile = std::numeric_limits<std::uint64_t>::max();

// How often the calling thread reports while it waits for the other parts.
constexpr auto kWaitReportInterval = std::chrono::milliseconds(20);

struct PartSum {
  bool Ok = false;
  std::uint32_t Crc = 0;
  std::uint64_t Length = 0;
};

// What the parts of one pass share: the bytes summed so far, and whether
// the pass is to stop.
struct PassState {
  std::atomic<std::uint64_t> done{0};
  std::atomic<bool> stop{false};
};

// Sums the bytes from `begin` up to `end` or the end of the file, whichever
// comes first, reading at positions so that parts share the open file.
// After each block `afterBlock` runs (when given) and may stop the pass.
PartSum SumPart(const support::RawFile& file, std::uint64_t begin, std::uint64_t end,
                std::size_t blockSize, PassState& pass, const std::function<void()>& afterBlock) {
  PartSum sum;
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[blockSize]);
  if (!block) {
    return sum;
  }
  std::uint64_t offset = begin;
  while (offset < end) {
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, end - offset));
    std::size_t got = 0;
    if (file.ReadAt(offset, block.get(), wanted, got) != support::kIoOk) {
      return sum;
    }
    sum.Crc = Crc32(sum.Crc, std::span<const std::uint8_t>(block.get(), got));
    offset += got;
    pass.done.fetch_add(got, std::memory_order_relaxed);
    if (afterBlock) {
      afterBlock();
    }
    if (pass.stop.load(std::memory_order_relaxed)) {
      return sum;
    }
    if (got < wanted) {
      break;
    }
  }
  sum.Ok = true;
  sum.Length = offset - begin;
  return sum;
}

unsigned PartCount(std::uint64_t size, const FileCrcOptions& options) {
  std::uint64_t bySize = options.MinPartLength == 0 ? size : size / options.MinPartLength;
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::uint64_t parts = std::min<std::uint64_t>({bySize, options.MaxParts, cores});
  return static_cast<unsigned>(std::max<std::uint64_t>(parts, 1));
}

// Invariant: parts cover [0, size) in order; the last one is open-ended so
// that bytes appended while the file is read are still summed.
FileCrcResult SumParts(const support::RawFile& file, std::uint64_t size,
                       const FileCrcOptions& options, const CrcProgress& progress) {
  unsigned count = PartCount(size, options);
  std::uint64_t partLength = size / count;
  std::vector<PartSum> sums(count);
  std::vector<CrcPart> parts(count);
  std::vector<std::thread> workers;
  PassState pass;
  std::atomic<unsigned> running{0};
  // Only the calling thread reports.
  const std::function<void()> report = [&pass, &progress, size] {
    if (pass.stop.load(std::memory_order_relaxed)) {
      return;
    }
    if (progress && !progress(pass.done.load(std::memory_order_relaxed), size)) {
      pass.stop.store(true, std::memory_order_relaxed);
    }
  };
  try {
    workers.reserve(count);
  } catch (...) {
  }
  for (unsigned i = 0; i < count; ++i) {
    std::uint64_t begin = i * partLength;
    std::uint64_t end = i + 1 == count ? kToEndOfFile : begin + partLength;
    if (i + 1 < count) {
      try {
        running.fetch_add(1);
        workers.emplace_back([&sums, i, &file, begin, end, &options, &pass, &running] {
          sums[i] = SumPart(file, begin, end, options.BlockSize, pass, {});
          running.fetch_sub(1);
        });
        continue;
      } catch (...) {
        // No thread to spare: sum this part here.
        running.fetch_sub(1);
      }
    }
    sums[i] = SumPart(file, begin, end, options.BlockSize, pass, progress ? report : nullptr);
  }
  if (progress) {
    while (running.load() > 0) {
      report();
      std::this_thread::sleep_for(kWaitReportInterval);
    }
  }
  for (auto& worker : workers) {
    worker.join();
  }

  FileCrcResult result;
  result.Parts = count;
  if (pass.stop.load()) {
    result.Status = FileCrcStatus::Cancelled;
    return result;
  }
  result.Status = FileCrcStatus::Ok;
  for (unsigned i = 0; i < count; ++i) {
    bool shrank = i + 1 < count && sums[i].Length != partLength;
    if (!sums[i].Ok || shrank) {
      result.Status = FileCrcStatus::ReadError;
      return result;
    }
    parts[i] = {sums[i].Crc, sums[i].Length};
    result.Length += sums[i].Length;
  }
  result.Crc = CombineCrc32(parts);
  return result;
}

}  // namespace

FileCrcResult ComputeFileCrc(support::FileSystem& files, const char* path, const FileCrcOptions& options,
                             const CrcProgress& progress) {
  FileCrcResult result;
  // Only a regular file opens: a FIFO given as the file to send must not hang.
  support::RawFile file(files);
  if (file.OpenRead(path) != support::kIoOk) {
    return result;
  }
  std::optional<std::uint64_t> size = file.Size();
  if (!size) {
    return result;
  }
  file.AdviseSequentialRead();
  FileCrcOptions sane = options;
  sane.BlockSize = std::max<std::size_t>(sane.BlockSize, 1);
  sane.MaxParts = std::max(sane.MaxParts, 1u);
  if (PartCount(*size, sane) > 1 && !LooksResident(file, *size)) sane.MaxParts = 1;
  result = SumParts(file, *size, sane, progress);
  if (file.Close() != support::kIoOk) {
    result.Status = FileCrcStatus::ReadError;
  }
  return result;
}

}  // namespace morvak::tic

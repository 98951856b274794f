#include "tic/description_file.h"

#include <cstdint>

#include "support/file_services.h"

namespace morvak::tic {

namespace {

constexpr char kEndOfFile = '\x1A';

// Collects lines from the bytes handed to it, as they are read.
class LineCollector {
 public:
  // False once no more lines are wanted.
  bool Take(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (bytes[i] == kEndOfFile) {
        Finish();
        return false;
      }
      if (bytes[i] == '\n') {
        EndLine();
        if (lines_.size() == kMaxDescriptionFileLines) {
          return false;
        }
      } else {
        pending_ = true;
        if (current_.size() <= kMaxDescriptionFileLineLength) {  // one more for a CR
          current_ += bytes[i];
        }
      }
    }
    return true;
  }

  // A last line without a line break still counts.
  void Finish() {
    if (pending_ && lines_.size() < kMaxDescriptionFileLines) {
      EndLine();
    }
  }

  std::vector<std::string> TakeLines() { return std::move(lines_); }

 private:
  void EndLine() {
    if (!current_.empty() && current_.back() == '\r') {
      current_.pop_back();
    }
    if (current_.size() > kMaxDescriptionFileLineLength) {
      current_.resize(kMaxDescriptionFileLineLength);
    }
    lines_.push_back(std::move(current_));
    current_.clear();
    pending_ = false;
  }

  std::vector<std::string> lines_;
  std::string current_;
  bool pending_ = false;
};

}  // namespace

std::optional<std::vector<std::string>> ReadDescriptionFile(const std::string& path) {
  support::FileVar file;
  if (!support::AssignFile(file, path) || !support::ResetRetry(file, 1, support::kOpenReadOnly)) {
    return std::nullopt;
  }
  LineCollector collector;
  char block[4096];
  for (;;) {
    std::uint16_t got = 0;
    if (!support::BlockReadRetry(file, block, sizeof block, got)) {
      return std::nullopt;
    }
    if (got == 0) {
      collector.Finish();
      break;
    }
    if (!collector.Take(block, got)) {
      break;
    }
  }
  support::CloseFile(file);
  return collector.TakeLines();
}

}  // namespace morvak::tic

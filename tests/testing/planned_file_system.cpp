#include "testing/planned_file_system.h"

#include <algorithm>
#include <vector>

namespace morvak::test {

using support::kIoOk;

namespace {

std::size_t Capped(std::size_t count, const std::optional<std::size_t>& maxBytes) {
  return maxBytes ? std::min(count, *maxBytes) : count;
}

}  // namespace

CallPlan::Verdict PlannedFileSystem::Follow(FileOperation operation, std::string_view path) {
  std::vector<Action> due;
  const Verdict verdict = Decide(operation, path, due);
  for (auto& action : due) action();
  return verdict;
}

CallPlan::Verdict PlannedFileSystem::Follow(FileOperation operation, support::FileHandle file) {
  const auto found = paths_.find(file);
  return Follow(operation, found == paths_.end() ? std::string_view() : std::string_view(found->second));
}

std::uint16_t PlannedFileSystem::Open(std::string_view path, const support::OpenOptions& options,
                                      support::OpenedFile& opened) {
  if (const Verdict verdict = Follow(FileOperation::Open, path); verdict.Code != kIoOk) return verdict.Code;
  const std::uint16_t code = inner_.Open(path, options, opened);
  if (code == kIoOk) paths_[opened.Handle] = std::string(path);
  return code;
}

std::uint16_t PlannedFileSystem::ReadAt(support::FileHandle file, std::uint64_t offset, void* buffer,
                                        std::size_t count, std::size_t& got) {
  got = 0;
  const Verdict verdict = Follow(FileOperation::ReadAt, file);
  if (verdict.Code != kIoOk) return verdict.Code;
  return inner_.ReadAt(file, offset, buffer, Capped(count, verdict.MaxBytes), got);
}

std::uint16_t PlannedFileSystem::WriteAt(support::FileHandle file, std::uint64_t offset, const void* bytes,
                                         std::size_t count, std::size_t& written) {
  written = 0;
  const Verdict verdict = Follow(FileOperation::WriteAt, file);
  if (verdict.Code != kIoOk) return verdict.Code;
  return inner_.WriteAt(file, offset, bytes, Capped(count, verdict.MaxBytes), written);
}

std::uint16_t PlannedFileSystem::Append(support::FileHandle file, const void* bytes, std::size_t count,
                                        std::size_t& written, std::uint64_t& at) {
  written = 0;
  at = 0;
  const Verdict verdict = Follow(FileOperation::Append, file);
  if (verdict.Code != kIoOk) return verdict.Code;
  return inner_.Append(file, bytes, Capped(count, verdict.MaxBytes), written, at);
}

std::uint16_t PlannedFileSystem::Size(support::FileHandle file, std::uint64_t& size) {
  size = 0;
  if (const Verdict verdict = Follow(FileOperation::Size, file); verdict.Code != kIoOk) return verdict.Code;
  return inner_.Size(file, size);
}

std::uint16_t PlannedFileSystem::Truncate(support::FileHandle file, std::uint64_t length) {
  if (const Verdict verdict = Follow(FileOperation::Truncate, file); verdict.Code != kIoOk) return verdict.Code;
  return inner_.Truncate(file, length);
}

// The file closes in every case, as a POSIX descriptor does.
std::uint16_t PlannedFileSystem::Close(support::FileHandle file) {
  const Verdict verdict = Follow(FileOperation::Close, file);
  paths_.erase(file);
  const std::uint16_t code = inner_.Close(file);
  return verdict.Code != kIoOk ? verdict.Code : code;
}

void PlannedFileSystem::AdviseSequentialRead(support::FileHandle file) { inner_.AdviseSequentialRead(file); }

std::uint16_t PlannedFileSystem::LockExclusive(support::FileHandle file) {
  if (const Verdict verdict = Follow(FileOperation::LockExclusive, file); verdict.Code != kIoOk) return verdict.Code;
  return inner_.LockExclusive(file);
}

bool PlannedFileSystem::IsResidentAt(support::FileHandle file, std::uint64_t offset) {
  return inner_.IsResidentAt(file, offset);
}

std::uint16_t PlannedFileSystem::Stat(std::string_view path, support::EntryStatus& status) {
  status = {};
  if (const Verdict verdict = Follow(FileOperation::Stat, path); verdict.Code != kIoOk) return verdict.Code;
  return inner_.Stat(path, status);
}

std::uint16_t PlannedFileSystem::LinkStatus(std::string_view path, support::EntryStatus& status) {
  status = {};
  if (const Verdict verdict = Follow(FileOperation::LinkStatus, path); verdict.Code != kIoOk) return verdict.Code;
  return inner_.LinkStatus(path, status);
}

bool PlannedFileSystem::CanEnter(std::string_view path) {
  return Follow(FileOperation::CanEnter, path).Code == kIoOk && inner_.CanEnter(path);
}

std::uint16_t PlannedFileSystem::ListDirectory(std::string_view path, const EntryVisitor& visit) {
  if (const Verdict verdict = Follow(FileOperation::ListDirectory, path); verdict.Code != kIoOk) return verdict.Code;
  return inner_.ListDirectory(path, visit);
}

std::uint16_t PlannedFileSystem::MakeDirectory(std::string_view path) {
  if (const Verdict verdict = Follow(FileOperation::MakeDirectory, path); verdict.Code != kIoOk) return verdict.Code;
  return inner_.MakeDirectory(path);
}

std::uint16_t PlannedFileSystem::Remove(std::string_view path) {
  if (const Verdict verdict = Follow(FileOperation::Remove, path); verdict.Code != kIoOk) return verdict.Code;
  return inner_.Remove(path);
}

std::uint16_t PlannedFileSystem::Rename(std::string_view from, std::string_view to) {
  if (const Verdict verdict = Follow(FileOperation::Rename, from); verdict.Code != kIoOk) return verdict.Code;
  return inner_.Rename(from, to);
}

std::uint16_t PlannedFileSystem::Exchange(std::string_view first, std::string_view second) {
  if (const Verdict verdict = Follow(FileOperation::Exchange, first); verdict.Code != kIoOk) return verdict.Code;
  return inner_.Exchange(first, second);
}

std::uint16_t PlannedFileSystem::CreateUnique(std::string_view prefix, std::uint16_t mode, std::string& path,
                                              support::OpenedFile& opened) {
  opened = {};
  path.clear();
  if (const Verdict verdict = Follow(FileOperation::CreateUnique, prefix); verdict.Code != kIoOk) return verdict.Code;
  const std::uint16_t code = inner_.CreateUnique(prefix, mode, path, opened);
  if (code == kIoOk) paths_[opened.Handle] = path;
  return code;
}

std::uint16_t PlannedFileSystem::CurrentDirectory(std::string& path) {
  path.clear();
  if (const Verdict verdict = Follow(FileOperation::CurrentDirectory, std::string_view()); verdict.Code != kIoOk) return verdict.Code;
  return inner_.CurrentDirectory(path);
}

std::uint16_t PlannedFileSystem::ReadLink(std::string_view path, std::string& target) {
  target.clear();
  if (const Verdict verdict = Follow(FileOperation::ReadLink, path); verdict.Code != kIoOk) return verdict.Code;
  return inner_.ReadLink(path, target);
}

}  // namespace morvak::test

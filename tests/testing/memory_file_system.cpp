#include "testing/memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <utility>

// A test double: coverage-guided fuzzing learns nothing from its own
// branches, whose counters and comparison hooks would cost the fuzz targets
// more than the code they test.
#if defined(__clang__) && __clang_major__ >= 13
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#endif

namespace morvak::test {

using support::EntryKind;
using support::EntryStatus;
using support::FileAccess;
using support::FileCreation;
using support::FileHandle;
using support::kIoAccessDenied;
using support::kIoDiskFull;
using support::kIoFileExists;
using support::kIoFileNotFound;
using support::kIoGeneralFailure;
using support::kIoInvalidHandle;
using support::kIoLockViolation;
using support::kIoOk;
using support::kIoPathNotFound;
using support::kNoFile;
using support::OpenedFile;
using support::OpenOptions;

namespace {

enum class NodeKind : std::uint8_t { File, Directory, Link, Special };

// Links followed in one resolution before it counts as a loop (ELOOP).
constexpr int kMaxLinkDepth = 40;

// The device number of every file here.
constexpr std::uint64_t kDevice = 1;

bool IsAtOrBelow(std::string_view path, std::string_view top) {
  if (top == "/") return true;
  return path == top || (path.size() > top.size() && path.starts_with(top) && path[top.size()] == '/');
}

std::string JoinAbsolute(std::string_view dir, std::string_view name) {
  std::string path(dir == "/" ? std::string_view() : dir);
  path += '/';
  path += name;
  return path;
}

// The path walk runs on every call. It takes a path apart with the helpers
// below rather than std::string_view's members, and the directories compare
// names with NameOrder: in the fuzz build every library function this file
// calls carries the coverage hooks that its own functions are spared.

// The offset of the first "/" at or after `from`; the size when there is none.
std::size_t SlashAt(std::string_view path, std::size_t from) {
  const char* bytes = path.data();
  while (from < path.size() && bytes[from] != '/') ++from;
  return from;
}

// The offset of the last "/"; 0 when there is none.
std::size_t LastSlash(std::string_view path) {
  const char* bytes = path.data();
  std::size_t at = path.size();
  while (at > 0 && bytes[at - 1] != '/') --at;
  return at == 0 ? 0 : at - 1;
}

std::string_view Part(std::string_view path, std::size_t begin, std::size_t end) {
  return {path.data() + begin, end - begin};
}

// Byte order, as std::string compares.
bool BytesBefore(std::string_view a, std::string_view b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a.data());
  const auto* y = reinterpret_cast<const unsigned char*>(b.data());
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    if (x[i] != y[i]) return x[i] < y[i];
  }
  return a.size() < b.size();
}

struct NameOrder {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return BytesBefore(a, b); }
};

// A plain path is absolute, without empty, "." or ".." parts and without a
// "/" at its end: it is walked as it stands.
bool IsPlainAbsolute(std::string_view path) {
  const char* bytes = path.data();
  const std::size_t size = path.size();
  if (size == 0 || bytes[0] != '/') return false;
  if (size == 1) return true;
  if (bytes[size - 1] == '/') return false;
  for (std::size_t at = 1; at <= size;) {
    const std::size_t end = SlashAt(path, at);
    const std::size_t length = end - at;
    if (length == 0 || (length <= 2 && bytes[at] == '.' && (length == 1 || bytes[at + 1] == '.'))) return false;
    at = end + 1;
  }
  return true;
}

}  // namespace

struct MemoryFileSystem::Node {
  NodeKind Kind = NodeKind::Directory;
  std::shared_ptr<std::string> Bytes;                                // File
  std::map<std::string, std::unique_ptr<Node>, NameOrder> Entries;  // Directory
  std::string Target;                                                // Link
  std::uint16_t Mode = 0777;
  std::uint64_t Number = 0;                                          // File: its identity
  std::int64_t Modified = 0;                                         // File: when it was made
};

// Where a path leads: the directory that holds (or would hold) the entry,
// the entry's name there and the entry itself (null when missing).
struct MemoryFileSystem::Place {
  Node* Parent = nullptr;
  std::string_view Name;
  Node* Entry = nullptr;
  std::string_view Path;  // absolute, through the links of the directories above
  std::string Owned;      // holds Path when it had to be made
};

struct MemoryFileSystem::Handle {
  std::shared_ptr<std::string> Bytes;
  FileAccess Access = FileAccess::Read;
  std::string Path;
  bool IsDirectory = false;
  bool InUse = false;
  bool Append = false;
  bool Locked = false;  // holds the file's exclusive lock
};

MemoryFileSystem::MemoryFileSystem()
    : CallPlan(&mutex_, [this](std::string_view path) { return AbsoluteLocked(path); }),
      root_(std::make_unique<Node>()) {}

MemoryFileSystem::~MemoryFileSystem() = default;

// The path made absolute against the current directory, with "." and ".."
// taken as written and no empty parts.
std::string MemoryFileSystem::AbsoluteLocked(std::string_view path, bool* trailingSlash) const {
  std::string full = path.starts_with('/') ? std::string(path) : JoinAbsolute(current_, path);
  if (trailingSlash != nullptr) *trailingSlash = full.size() > 1 && full.back() == '/';
  std::vector<std::string_view> parts;
  std::string_view rest(full);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string absolute;
  for (std::string_view part : parts) {
    absolute += '/';
    absolute += part;
  }
  return absolute.empty() ? std::string("/") : absolute;
}

std::uint16_t MemoryFileSystem::FindLocked(std::string_view path, bool followLast, Place& place) const {
  place.Parent = nullptr;
  place.Name = {};
  place.Entry = nullptr;
  place.Path = {};
  place.Owned.clear();
  if (path.empty()) return kIoFileNotFound;
  std::string_view absolute = path;
  bool trailingSlash = false;
  if (!IsPlainAbsolute(path)) {
    place.Owned = AbsoluteLocked(path, &trailingSlash);
    absolute = place.Owned;
  }
  followLast = followLast || trailingSlash;
  for (int depth = 0; depth <= kMaxLinkDepth; ++depth) {
    place.Path = absolute;
    if (absolute.size() == 1) {  // "/"
      place.Entry = root_.get();
      return kIoOk;
    }
    Node* dir = root_.get();
    std::size_t at = 1;  // where the next part begins
    bool restarted = false;
    while (!restarted) {
      const std::size_t slash = SlashAt(absolute, at);
      const bool last = slash == absolute.size();
      const std::string_view name = Part(absolute, at, slash);
      const auto found = dir->Entries.find(name);
      Node* entry = found == dir->Entries.end() ? nullptr : found->second.get();
      if (entry != nullptr && entry->Kind == NodeKind::Link && (!last || followLast)) {
        const std::string dirPath(at > 1 ? absolute.substr(0, at - 1) : std::string_view("/"));
        std::string target = entry->Target.starts_with('/') ? entry->Target : JoinAbsolute(dirPath, entry->Target);
        if (!last) target.append("/").append(absolute.substr(slash + 1));
        place.Owned = AbsoluteLocked(target);
        absolute = place.Owned;
        restarted = true;
        continue;
      }
      if (last) {
        if (trailingSlash && entry != nullptr && entry->Kind != NodeKind::Directory) return kIoPathNotFound;
        place.Parent = dir;
        place.Name = name;
        place.Entry = entry;
        return kIoOk;
      }
      if (entry == nullptr) return kIoFileNotFound;
      if (entry->Kind != NodeKind::Directory) return kIoPathNotFound;
      dir = entry;
      at = slash + 1;
    }
  }
  return kIoPathNotFound;  // too many links: a loop
}

MemoryFileSystem::Node* MemoryFileSystem::MakeParentsLocked(std::string_view absolute) {
  Node* dir = root_.get();
  for (std::size_t at = 1, slash = SlashAt(absolute, at); slash < absolute.size();
       at = slash + 1, slash = SlashAt(absolute, at)) {
    const std::string_view name = Part(absolute, at, slash);
    auto found = dir->Entries.find(name);
    if (found == dir->Entries.end() || found->second->Kind != NodeKind::Directory) {
      auto made = std::make_unique<Node>();
      Node* next = made.get();
      dir->Entries.insert_or_assign(std::string(name), std::move(made));
      dir = next;
    } else {
      dir = found->second.get();
    }
  }
  return dir;
}

std::optional<std::uint16_t> MemoryFileSystem::ProtectionLocked(std::string_view absolute) const {
  for (const auto& [top, code] : readOnly_) {
    if (IsAtOrBelow(absolute, top)) return code;
  }
  return std::nullopt;
}

MemoryFileSystem::Handle* MemoryFileSystem::HandleLocked(FileHandle file) {
  if (file < 0 || static_cast<std::size_t>(file) >= handles_.size() || !handles_[file].InUse) return nullptr;
  return &handles_[file];
}

// The lowest free number, as POSIX gives descriptors. A free slot keeps the
// room of its path from the handle before.
FileHandle MemoryFileSystem::AddHandleLocked(std::shared_ptr<std::string> bytes, FileAccess access,
                                             std::string_view path, bool isDirectory, bool append) {
  std::size_t number = 0;
  while (number < handles_.size() && handles_[number].InUse) ++number;
  if (number == handles_.size()) handles_.emplace_back();
  Handle& handle = handles_[number];
  handle.Bytes = std::move(bytes);
  handle.Access = access;
  handle.Path.assign(path);
  handle.IsDirectory = isDirectory;
  handle.InUse = true;
  handle.Append = append;
  handle.Locked = false;
  return static_cast<FileHandle>(number);
}

std::unique_ptr<MemoryFileSystem::Node> MemoryFileSystem::NewFileLocked(std::string_view bytes, std::uint16_t mode) {
  auto node = std::make_unique<Node>();
  node->Kind = NodeKind::File;
  node->Bytes = std::make_shared<std::string>(bytes);
  node->Mode = mode;
  node->Number = ++lastFileNumber_;
  node->Modified = static_cast<std::int64_t>(std::time(nullptr));
  return node;
}

void MemoryFileSystem::GiveRoomLocked(std::uint64_t bytes) {
  if (freeSpace_) *freeSpace_ += bytes;
}

// Counts the call and decides it by the plan, under `lock`; the actions due
// before the call run with the lock released, which is taken again
// afterwards. A call on an open file is matched by the path the file was
// opened by.
MemoryFileSystem::Verdict MemoryFileSystem::FollowPlan(std::unique_lock<std::mutex>& lock, FileOperation operation,
                                                  std::string_view path, FileHandle file) {
  std::string absolute;
  if (WantsPath()) {
    if (file != kNoFile) {
      if (const Handle* handle = HandleLocked(file)) absolute = handle->Path;
    } else if (!path.empty()) {
      absolute = AbsoluteLocked(path);
    }
  }
  std::vector<Action> due;
  const Verdict verdict = CallPlan::Decide(operation, absolute, due);
  if (!due.empty()) {
    lock.unlock();
    for (auto& action : due) action();
    lock.lock();
  }
  return verdict;
}

// A file that no open handle holds takes the new bytes in place, which no
// caller can tell from a new file; one held open keeps its bytes for its
// handles, as a replaced file does on POSIX.
void MemoryFileSystem::AddFile(std::string_view path, std::string_view bytes) {
  std::lock_guard lock(mutex_);
  std::string made;
  const std::string_view absolute = IsPlainAbsolute(path) ? path : std::string_view(made = AbsoluteLocked(path));
  Node* dir = MakeParentsLocked(absolute);
  const std::string_view name = Part(absolute, LastSlash(absolute) + 1, absolute.size());
  if (const auto found = dir->Entries.find(name); found != dir->Entries.end()) {
    Node& entry = *found->second;
    if (entry.Kind == NodeKind::File && entry.Bytes.use_count() == 1) {
      entry.Bytes->assign(bytes);
      entry.Mode = 0644;
      return;
    }
  }
  dir->Entries.insert_or_assign(std::string(name), NewFileLocked(bytes, 0644));
}

void MemoryFileSystem::AddDirectory(std::string_view path) {
  std::lock_guard lock(mutex_);
  const std::string absolute = IsPlainAbsolute(path) ? std::string(path) : AbsoluteLocked(path);
  if (absolute == "/") return;
  Node* dir = MakeParentsLocked(absolute);
  const std::string name = absolute.substr(absolute.rfind('/') + 1);
  const auto found = dir->Entries.find(name);
  if (found == dir->Entries.end() || found->second->Kind != NodeKind::Directory) {
    dir->Entries.insert_or_assign(name, std::make_unique<Node>());
  }
}

void MemoryFileSystem::AddLink(std::string_view path, std::string_view target) {
  std::lock_guard lock(mutex_);
  const std::string absolute = IsPlainAbsolute(path) ? std::string(path) : AbsoluteLocked(path);
  Node* dir = MakeParentsLocked(absolute);
  auto node = std::make_unique<Node>();
  node->Kind = NodeKind::Link;
  node->Target = std::string(target);
  dir->Entries.insert_or_assign(absolute.substr(absolute.rfind('/') + 1), std::move(node));
}

void MemoryFileSystem::AddSpecial(std::string_view path) {
  std::lock_guard lock(mutex_);
  const std::string absolute = IsPlainAbsolute(path) ? std::string(path) : AbsoluteLocked(path);
  Node* dir = MakeParentsLocked(absolute);
  auto node = std::make_unique<Node>();
  node->Kind = NodeKind::Special;
  dir->Entries.insert_or_assign(absolute.substr(absolute.rfind('/') + 1), std::move(node));
}

void MemoryFileSystem::RemoveEntry(std::string_view path) {
  std::lock_guard lock(mutex_);
  Place place;
  if (FindLocked(path, false, place) == kIoOk && place.Parent != nullptr && place.Entry != nullptr) {
    place.Parent->Entries.erase(place.Parent->Entries.find(place.Name));
  }
}

void MemoryFileSystem::SetCurrentDirectory(std::string_view path) {
  std::lock_guard lock(mutex_);
  current_ = AbsoluteLocked(path);
}

std::optional<std::string_view> MemoryFileSystem::BytesLocked(std::string_view path) const {
  Place place;
  if (FindLocked(path, true, place) != kIoOk || place.Entry == nullptr || place.Entry->Kind != NodeKind::File) {
    return std::nullopt;
  }
  return *place.Entry->Bytes;
}

std::optional<std::string> MemoryFileSystem::Bytes(std::string_view path) const {
  std::lock_guard lock(mutex_);
  const std::optional<std::string_view> bytes = BytesLocked(path);
  return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
}

EntryKind MemoryFileSystem::KindOf(std::string_view path) const {
  std::lock_guard lock(mutex_);
  Place place;
  if (FindLocked(path, true, place) != kIoOk || place.Entry == nullptr) return EntryKind::None;
  switch (place.Entry->Kind) {
    case NodeKind::File: return EntryKind::Regular;
    case NodeKind::Directory: return EntryKind::Directory;
    default: return EntryKind::Other;
  }
}

std::map<std::string, std::string> MemoryFileSystem::FilesIn(std::string_view dir) const {
  std::map<std::string, std::string> files;
  for (const std::string& name : NamesIn(dir)) {
    if (auto bytes = Bytes(std::string(dir) + "/" + name)) files.emplace(name, std::move(*bytes));
  }
  return files;
}

std::vector<std::string> MemoryFileSystem::NamesIn(std::string_view dir) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  Place place;
  if (FindLocked(dir, true, place) == kIoOk && place.Entry != nullptr) {
    for (const auto& entry : place.Entry->Entries) names.push_back(entry.first);
  }
  return names;
}

std::optional<std::uint16_t> MemoryFileSystem::CreationModeOf(std::string_view path) const {
  std::lock_guard lock(mutex_);
  Place place;
  if (FindLocked(path, false, place) != kIoOk || place.Entry == nullptr) return std::nullopt;
  return place.Entry->Mode;
}

std::size_t MemoryFileSystem::OpenHandles() const {
  std::lock_guard lock(mutex_);
  std::size_t open = 0;
  for (const Handle& handle : handles_) open += handle.InUse ? 1 : 0;
  return open;
}

void MemoryFileSystem::SetFreeSpace(std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  freeSpace_ = bytes;
}

void MemoryFileSystem::SetFileSizeLimit(std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  fileSizeLimit_ = bytes;
}

void MemoryFileSystem::MakeReadOnly(std::string_view path, std::uint16_t code) {
  std::lock_guard lock(mutex_);
  readOnly_.emplace_back(AbsoluteLocked(path), code);
}

std::uint16_t MemoryFileSystem::Open(std::string_view path, const OpenOptions& options, OpenedFile& opened) {
  opened = {};
  std::unique_lock lock(mutex_);
  if (const Verdict verdict = FollowPlan(lock, FileOperation::Open, path); verdict.Code != kIoOk) return verdict.Code;
  // An exclusive create looks at the name itself: a link there, even one
  // that leads nowhere, takes it. Other opens follow a last link unless
  // told not to; then a link there does not open (ELOOP).
  const bool exclusive = options.Creation == FileCreation::CreateExclusive;
  Place place;
  if (const std::uint16_t code = FindLocked(path, !exclusive && options.FollowLastLink, place); code != kIoOk) {
    return code;
  }
  const bool writes = options.Access != FileAccess::Read;
  if (Node* entry = place.Entry) {
    if (exclusive) return kIoFileExists;
    if (entry->Kind == NodeKind::Link) return kIoPathNotFound;
    if (entry->Kind != NodeKind::File) {
      if (options.RegularOnly || writes || options.Creation == FileCreation::CreateOrTruncate) return kIoAccessDenied;
      opened.Handle = AddHandleLocked(std::make_shared<std::string>(), options.Access, place.Path,
                                      entry->Kind == NodeKind::Directory);
      return kIoOk;
    }
    const bool truncates = options.Creation == FileCreation::CreateOrTruncate;
    if (writes || truncates) {
      if (const auto code = ProtectionLocked(place.Path)) return *code;
    }
    if (truncates) {
      GiveRoomLocked(entry->Bytes->size());
      entry->Bytes->clear();
    }
    opened.Handle = AddHandleLocked(entry->Bytes, options.Access, place.Path, false, options.Append);
    opened.Size = entry->Bytes->size();
    opened.Identity = {kDevice, entry->Number};
    opened.ModifiedSeconds = entry->Modified;
    return kIoOk;
  }
  if (options.Creation == FileCreation::OpenExisting) return kIoFileNotFound;
  if (place.Parent == nullptr) return kIoAccessDenied;
  if (const auto code = ProtectionLocked(place.Path)) return *code;
  auto node = NewFileLocked({}, options.CreationMode);
  opened.Handle = AddHandleLocked(node->Bytes, options.Access, place.Path, false, options.Append);
  opened.Identity = {kDevice, node->Number};
  opened.ModifiedSeconds = node->Modified;
  place.Parent->Entries.emplace(std::string(place.Name), std::move(node));
  return kIoOk;
}

std::uint16_t MemoryFileSystem::ReadAt(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count,
                                       std::size_t& got) {
  got = 0;
  std::unique_lock lock(mutex_);
  const Verdict verdict = FollowPlan(lock, FileOperation::ReadAt, {}, file);
  if (verdict.Code != kIoOk) return verdict.Code;
  const Handle* handle = HandleLocked(file);
  if (handle == nullptr || handle->Access == FileAccess::Write) return kIoInvalidHandle;
  if (handle->IsDirectory) return kIoAccessDenied;
  const std::string& bytes = *handle->Bytes;
  if (offset >= bytes.size()) return kIoOk;
  got = std::min<std::size_t>(count, bytes.size() - static_cast<std::size_t>(offset));
  if (verdict.MaxBytes) got = std::min(got, *verdict.MaxBytes);
  std::memcpy(buffer, bytes.data() + offset, got);
  return kIoOk;
}

std::uint16_t MemoryFileSystem::WriteLocked(std::string& content, std::uint64_t offset, const void* bytes,
                                            std::size_t count, const Verdict& verdict, std::size_t& written) {
  written = 0;
  if (count == 0) return kIoOk;
  std::uint64_t n = std::min<std::uint64_t>(count, verdict.MaxBytes.value_or(count));
  if (fileSizeLimit_) {
    if (offset >= *fileSizeLimit_) return kIoDiskFull;
    n = std::min(n, *fileSizeLimit_ - offset);
  }
  const std::uint64_t size = content.size();
  if (freeSpace_ && offset + n > size) {
    const std::uint64_t reachable = size + *freeSpace_;
    n = offset >= reachable ? 0 : std::min(n, reachable - offset);
    if (n == 0) return kIoDiskFull;
  }
  const std::uint64_t end = offset + n;
  if (end > size) {
    if (freeSpace_) *freeSpace_ -= end - size;
    content.resize(static_cast<std::size_t>(end), '\0');
  }
  std::memcpy(content.data() + offset, bytes, static_cast<std::size_t>(n));
  written = static_cast<std::size_t>(n);
  return kIoOk;
}

// On a file opened for appending, Linux writes at its end whatever the
// offset says; so does this.
std::uint16_t MemoryFileSystem::WriteAt(FileHandle file, std::uint64_t offset, const void* bytes, std::size_t count,
                                        std::size_t& written) {
  written = 0;
  std::unique_lock lock(mutex_);
  const Verdict verdict = FollowPlan(lock, FileOperation::WriteAt, {}, file);
  if (verdict.Code != kIoOk) return verdict.Code;
  Handle* handle = HandleLocked(file);
  if (handle == nullptr || handle->Access == FileAccess::Read) return kIoInvalidHandle;
  if (handle->IsDirectory) return kIoAccessDenied;
  std::string& content = *handle->Bytes;
  return WriteLocked(content, handle->Append ? content.size() : offset, bytes, count, verdict, written);
}

std::uint16_t MemoryFileSystem::Append(FileHandle file, const void* bytes, std::size_t count, std::size_t& written,
                                       std::uint64_t& at) {
  written = 0;
  at = 0;
  std::unique_lock lock(mutex_);
  const Verdict verdict = FollowPlan(lock, FileOperation::Append, {}, file);
  if (verdict.Code != kIoOk) return verdict.Code;
  Handle* handle = HandleLocked(file);
  if (handle == nullptr || handle->Access == FileAccess::Read || !handle->Append) return kIoInvalidHandle;
  if (handle->IsDirectory) return kIoAccessDenied;
  std::string& content = *handle->Bytes;
  at = content.size();
  return WriteLocked(content, at, bytes, count, verdict, written);
}

std::uint16_t MemoryFileSystem::Size(FileHandle file, std::uint64_t& size) {
  size = 0;
  std::unique_lock lock(mutex_);
  if (const Verdict verdict = FollowPlan(lock, FileOperation::Size, {}, file); verdict.Code != kIoOk) return verdict.Code;
  const Handle* handle = HandleLocked(file);
  if (handle == nullptr) return kIoInvalidHandle;
  size = handle->Bytes->size();
  return kIoOk;
}

// Growing a file makes a hole, which takes no room until it is written.
std::uint16_t MemoryFileSystem::Truncate(FileHandle file, std::uint64_t length) {
  std::unique_lock lock(mutex_);
  const Verdict verdict = FollowPlan(lock, FileOperation::Truncate, {}, file);
  if (verdict.Code != kIoOk) return verdict.Code;
  Handle* handle = HandleLocked(file);
  if (handle == nullptr || handle->Access == FileAccess::Read) return kIoInvalidHandle;
  if (handle->IsDirectory) return kIoAccessDenied;
  if (fileSizeLimit_ && length > *fileSizeLimit_) return kIoDiskFull;
  std::string& content = *handle->Bytes;
  if (length < content.size()) GiveRoomLocked(content.size() - length);
  content.resize(static_cast<std::size_t>(length), '\0');
  return kIoOk;
}

// The handle goes in every case, as a POSIX descriptor does.
std::uint16_t MemoryFileSystem::Close(FileHandle file) {
  std::unique_lock lock(mutex_);
  const Verdict verdict = FollowPlan(lock, FileOperation::Close, {}, file);
  Handle* handle = HandleLocked(file);
  if (handle == nullptr) return kIoInvalidHandle;
  handle->Bytes.reset();
  handle->Path.clear();
  handle->InUse = false;
  handle->Locked = false;
  return verdict.Code;
}

void MemoryFileSystem::AdviseSequentialRead(FileHandle) {}

std::uint16_t MemoryFileSystem::LockExclusive(FileHandle file) {
  std::unique_lock lock(mutex_);
  if (const Verdict verdict = FollowPlan(lock, FileOperation::LockExclusive, {}, file); verdict.Code != kIoOk) {
    return verdict.Code;
  }
  Handle* handle = HandleLocked(file);
  if (handle == nullptr || handle->IsDirectory) return kIoInvalidHandle;
  const bool held = std::any_of(handles_.begin(), handles_.end(), [&](const Handle& other) {
    return &other != handle && other.InUse && other.Locked && other.Bytes == handle->Bytes;
  });
  if (held) return kIoLockViolation;
  handle->Locked = true;
  return kIoOk;
}

bool MemoryFileSystem::IsResidentAt(FileHandle, std::uint64_t) { return true; }

std::uint16_t MemoryFileSystem::Stat(std::string_view path, EntryStatus& status) {
  return StatusOf(FileOperation::Stat, path, true, status);
}

std::uint16_t MemoryFileSystem::LinkStatus(std::string_view path, EntryStatus& status) {
  return StatusOf(FileOperation::LinkStatus, path, false, status);
}

// Stat and LinkStatus: with the last link followed, a link is never the
// entry found.
std::uint16_t MemoryFileSystem::StatusOf(FileOperation operation, std::string_view path, bool followLast,
                                         EntryStatus& status) {
  status = {};
  std::unique_lock lock(mutex_);
  if (const Verdict verdict = FollowPlan(lock, operation, path); verdict.Code != kIoOk) return verdict.Code;
  Place place;
  if (const std::uint16_t code = FindLocked(path, followLast, place); code != kIoOk) return code;
  if (place.Entry == nullptr) return kIoFileNotFound;
  switch (place.Entry->Kind) {
    case NodeKind::File:
      status.Kind = EntryKind::Regular;
      status.Size = place.Entry->Bytes->size();
      break;
    case NodeKind::Directory: status.Kind = EntryKind::Directory; break;
    case NodeKind::Link: status.Kind = EntryKind::Link; break;
    default: status.Kind = EntryKind::Other; break;
  }
  return kIoOk;
}

bool MemoryFileSystem::CanEnter(std::string_view path) {
  std::unique_lock lock(mutex_);
  if (FollowPlan(lock, FileOperation::CanEnter, path).Code != kIoOk) return false;
  Place place;
  return FindLocked(path, true, place) == kIoOk && place.Entry != nullptr &&
         place.Entry->Kind == NodeKind::Directory;
}

// The entries are taken first and visited afterwards, so that the visitor
// may call this file system.
std::uint16_t MemoryFileSystem::ListDirectory(std::string_view path, const EntryVisitor& visit) {
  std::unique_lock lock(mutex_);
  if (const Verdict verdict = FollowPlan(lock, FileOperation::ListDirectory, path); verdict.Code != kIoOk) {
    return verdict.Code;
  }
  std::vector<std::pair<std::string, EntryKind>> entries;
  {
    Place place;
    if (const std::uint16_t code = FindLocked(path, true, place); code != kIoOk) return code;
    if (place.Entry == nullptr) return kIoFileNotFound;
    if (place.Entry->Kind != NodeKind::Directory) return kIoPathNotFound;
    entries.reserve(place.Entry->Entries.size());
    for (const auto& [name, node] : place.Entry->Entries) {
      EntryKind kind = EntryKind::Other;
      if (node->Kind == NodeKind::File) kind = EntryKind::Regular;
      if (node->Kind == NodeKind::Directory) kind = EntryKind::Directory;
      if (node->Kind == NodeKind::Link) kind = EntryKind::Link;
      entries.emplace_back(name, kind);
    }
  }
  lock.unlock();
  for (const auto& [name, kind] : entries) visit(name, kind);
  return kIoOk;
}

std::uint16_t MemoryFileSystem::MakeDirectory(std::string_view path) {
  std::unique_lock lock(mutex_);
  const Verdict verdict = FollowPlan(lock, FileOperation::MakeDirectory, path);
  if (verdict.Code != kIoOk) return verdict.Code;
  Place place;
  if (const std::uint16_t code = FindLocked(path, false, place); code != kIoOk) return code;
  if (place.Entry != nullptr) return kIoAccessDenied;
  if (const auto code = ProtectionLocked(place.Path)) return *code;
  place.Parent->Entries.emplace(std::string(place.Name), std::make_unique<Node>());
  return kIoOk;
}

std::uint16_t MemoryFileSystem::Remove(std::string_view path) {
  std::unique_lock lock(mutex_);
  if (const Verdict verdict = FollowPlan(lock, FileOperation::Remove, path); verdict.Code != kIoOk) return verdict.Code;
  Place place;
  if (const std::uint16_t code = FindLocked(path, false, place); code != kIoOk) return code;
  if (place.Entry == nullptr) return kIoFileNotFound;
  if (place.Entry->Kind == NodeKind::Directory) return kIoAccessDenied;
  if (const auto code = ProtectionLocked(place.Path)) return *code;
  if (place.Entry->Kind == NodeKind::File) GiveRoomLocked(place.Entry->Bytes->size());
  place.Parent->Entries.erase(place.Parent->Entries.find(place.Name));
  return kIoOk;
}

std::uint16_t MemoryFileSystem::Rename(std::string_view from, std::string_view to) {
  std::unique_lock lock(mutex_);
  if (const Verdict verdict = FollowPlan(lock, FileOperation::Rename, from); verdict.Code != kIoOk) return verdict.Code;
  Place source;
  Place target;
  if (const std::uint16_t code = FindLocked(from, false, source); code != kIoOk) return code;
  if (source.Entry == nullptr) return kIoFileNotFound;
  if (source.Parent == nullptr) return kIoAccessDenied;
  if (const std::uint16_t code = FindLocked(to, false, target); code != kIoOk) return code;
  if (target.Entry != nullptr) return kIoFileExists;
  if (target.Parent == nullptr) return kIoAccessDenied;
  if (const auto code = ProtectionLocked(source.Path)) return *code;
  if (const auto code = ProtectionLocked(target.Path)) return *code;
  const auto found = source.Parent->Entries.find(source.Name);
  auto node = std::move(found->second);
  source.Parent->Entries.erase(found);
  target.Parent->Entries.emplace(std::string(target.Name), std::move(node));
  return kIoOk;
}

std::uint16_t MemoryFileSystem::Exchange(std::string_view first, std::string_view second) {
  std::unique_lock lock(mutex_);
  if (const Verdict verdict = FollowPlan(lock, FileOperation::Exchange, first); verdict.Code != kIoOk) return verdict.Code;
  Place one;
  Place other;
  if (const std::uint16_t code = FindLocked(first, false, one); code != kIoOk) return code;
  if (const std::uint16_t code = FindLocked(second, false, other); code != kIoOk) return code;
  if (one.Entry == nullptr || other.Entry == nullptr) return kIoFileNotFound;
  if (one.Parent == nullptr || other.Parent == nullptr) return kIoAccessDenied;
  if (const auto code = ProtectionLocked(one.Path)) return *code;
  if (const auto code = ProtectionLocked(other.Path)) return *code;
  std::swap(one.Parent->Entries.find(one.Name)->second, other.Parent->Entries.find(other.Name)->second);
  return kIoOk;
}

std::uint16_t MemoryFileSystem::CreateUnique(std::string_view prefix, std::uint16_t mode, std::string& path,
                                             OpenedFile& opened) {
  opened = {};
  path.clear();
  std::unique_lock lock(mutex_);
  if (const Verdict verdict = FollowPlan(lock, FileOperation::CreateUnique, prefix); verdict.Code != kIoOk) return verdict.Code;
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (;;) {
    std::string candidate(prefix);
    std::uint64_t number = ++uniqueCounter_;
    for (int i = 0; i < 6; ++i, number /= 36) candidate += kDigits[number % 36];
    Place place;
    if (const std::uint16_t code = FindLocked(candidate, false, place); code != kIoOk) return code;
    if (place.Entry != nullptr) continue;
    if (const auto code = ProtectionLocked(place.Path)) return *code;
    auto node = NewFileLocked({}, mode);
    opened.Handle = AddHandleLocked(node->Bytes, FileAccess::ReadWrite, place.Path, false);
    opened.Identity = {kDevice, node->Number};
    opened.ModifiedSeconds = node->Modified;
    place.Parent->Entries.emplace(std::string(place.Name), std::move(node));
    path = std::move(candidate);
    return kIoOk;
  }
}

// A current directory that was removed has no name any more.
std::uint16_t MemoryFileSystem::CurrentDirectory(std::string& path) {
  path.clear();
  std::unique_lock lock(mutex_);
  if (const Verdict verdict = FollowPlan(lock, FileOperation::CurrentDirectory, {}); verdict.Code != kIoOk) return verdict.Code;
  Place place;
  if (FindLocked(current_, true, place) != kIoOk || place.Entry == nullptr ||
      place.Entry->Kind != NodeKind::Directory) {
    return kIoFileNotFound;
  }
  path = current_;
  return kIoOk;
}

std::uint16_t MemoryFileSystem::ReadLink(std::string_view path, std::string& target) {
  target.clear();
  std::unique_lock lock(mutex_);
  if (const Verdict verdict = FollowPlan(lock, FileOperation::ReadLink, path); verdict.Code != kIoOk) return verdict.Code;
  Place place;
  if (const std::uint16_t code = FindLocked(path, false, place); code != kIoOk) return code;
  if (place.Entry == nullptr) return kIoFileNotFound;
  if (place.Entry->Kind != NodeKind::Link) return kIoGeneralFailure;  // EINVAL
  target = place.Entry->Target;
  return kIoOk;
}

}  // namespace morvak::test

#if defined(__clang__) && __clang_major__ >= 13
#pragma clang attribute pop
#endif

// MsgBase: the folder, its scan into the number map, stepping among the
// numbers, the search by recipient, deleting, and the read pointers.

#include <algorithm>
#include <array>
#include <cstdint>

#include "msgbase/message_name.h"
#include "msgbase/msg_base.h"
#include "msgbase/msg_header.h"
#include "support/file_services.h"
#include "support/directory_services.h"
#include "support/text_helpers.h"

namespace morvak::msgbase {
namespace {

constexpr std::size_t kFolderLength = 110;

// The byte offset of read-pointer slot `slot` and the file size that holds
// it; nothing for slots whose offsets do not fit in 32 bits.
struct SlotPlace {
  std::int32_t Offset;
  std::int32_t NeededSize;
};
std::optional<SlotPlace> PlaceOfSlot(std::int32_t slot) {
  if (slot < 0 || slot > INT32_MAX / 2 - 1) {
    return std::nullopt;
  }
  return SlotPlace{2 * slot, 2 * (slot + 1)};
}

}  // namespace

void MsgBase::SetFolder(std::string_view path) {
  std::string folder(path.substr(0, kFolderLength));
  if (!folder.empty() && folder.back() != '/') {
    folder.push_back('/');
  }
  work_->Folder = folder;
}

MsgOutcome MsgBase::OpenFolder() {
  RescanFolder();
  return FolderExists() ? MsgOutcome::Ok : MsgOutcome::FolderMissing;
}

MsgOutcome MsgBase::CreateFolder(std::uint32_t) {
  if (!work_->Folder.Empty()) {
    support::MakePath(*files_, work_->Folder.View());
  }
  return FolderExists() ? MsgOutcome::Ok : MsgOutcome::CreateFolderFailed;
}

// An empty folder is the current directory, which always exists.
bool MsgBase::FolderExists() {
  return support::DirExists(*files_, work_->Folder.Empty() ? std::string_view(".") : work_->Folder.View());
}

void MsgBase::RescanFolder() {
  work_->Numbers.Clear();
  const std::string_view folder = work_->Folder.View();
  // The map does not care for the order of the names.
  support::ForEachFileName(*files_, folder, [&](std::string_view name) {
    if (const auto number = MessageNumberOfName(name)) {
      work_->Numbers.Set(*number);
    }
  });
}

bool MsgBase::MessageExists(std::int32_t number) const {
  return number >= kFirstNumber && number <= kLastNumber && work_->Numbers.Test(number);
}

std::int32_t MsgBase::HighestNumber() { return work_->Numbers.Highest(); }

std::int32_t MsgBase::CountMessages() { return work_->Numbers.Count(); }

void MsgBase::SeekNumber(std::int32_t number) {
  work_->CurrentNumber = static_cast<std::int32_t>(static_cast<std::int64_t>(number) - 1 < INT32_MIN
                                                       ? INT32_MIN
                                                       : static_cast<std::int64_t>(number) - 1);
  NextMessage();
}

// Numbers below 1 never exist, so the walk starts at 1 at the earliest;
// the result is the same as counting up one by one.
void MsgBase::NextMessage() {
  const std::int64_t start = std::max<std::int64_t>(static_cast<std::int64_t>(work_->CurrentNumber) + 1, 1);
  for (std::int64_t number = start; number <= kLastNumber; ++number) {
    if (MessageExists(static_cast<std::int32_t>(number))) {
      work_->CurrentNumber = static_cast<std::int32_t>(number);
      return;
    }
  }
  work_->CurrentNumber = 0;
}

// Numbers above 31999 never exist, so the walk starts there at the latest.
void MsgBase::PreviousMessage() {
  const std::int64_t start =
      std::min<std::int64_t>(static_cast<std::int64_t>(work_->CurrentNumber) - 1, kLastNumber);
  for (std::int64_t number = start; number > 0; --number) {
    if (MessageExists(static_cast<std::int32_t>(number))) {
      work_->CurrentNumber = static_cast<std::int32_t>(number);
      return;
    }
  }
  work_->CurrentNumber = 0;
}

bool MsgBase::HasCurrent() { return work_->CurrentNumber != 0; }

std::int32_t MsgBase::GetCurrentNumber() { return work_->CurrentNumber; }

std::int32_t MsgBase::GetLocator() { return GetCurrentNumber(); }

void MsgBase::SetLocator(std::int32_t number) { work_->CurrentNumber = number; }

bool MsgBase::CurrentMissing() { return !FindMessageFile(work_->CurrentNumber).has_value(); }

// Numbers outside the map name no message of this folder: nothing is deleted.
void MsgBase::DeleteCurrent() {
  CloseOpenMessage();
  const std::int32_t number = work_->CurrentNumber;
  if (number < 1 || number > NumberMap::kLastBit) {
    return;
  }
  if (const auto path = FindMessageFile(number)) {
    support::EraseFile(*files_, *path);
  }
  work_->Numbers.Reset(number);
}

void MsgBase::FindFirstAddressed(std::string_view name1, std::string_view name2) {
  work_->SearchName1 = support::UpperStr(name1);
  work_->SearchName2 = support::UpperStr(name2);
  work_->CurrentNumber = 0;
  FindNextAddressed();
}

void MsgBase::FindNextAddressed() {
  bool found = false;
  SeekNumber(work_->CurrentNumber + (work_->CurrentNumber < INT32_MAX ? 1 : 0));
  while (work_->CurrentNumber != 0 && !found) {
    OpenMessage();
    const std::string to = support::UpperStr(GetToName());
    found = to == work_->SearchName1.View() || to == work_->SearchName2.View();
    if (IsReceived()) {
      found = false;
    }
    if (!found) {
      NextMessage();
      if (!HasCurrent()) {
        break;
      }
    }
  }
}

bool MsgBase::FoundAddressed() { return HasCurrent(); }

std::string MsgBase::LastReadPath() const {
  const std::string_view folder = work_->Folder.View();
  const auto existing = support::FindFileIgnoreCase(*files_, folder, kLastReadName);
  return std::string(folder) + (existing ? *existing : std::string(kLastReadName));
}

std::int32_t MsgBase::GetLastRead(std::int32_t slot) {
  const auto place = PlaceOfSlot(slot);
  const std::string path = LastReadPath();
  if (!place || support::FileSizeOf(*files_, path) < place->NeededSize) {
    return 0;
  }
  std::array<std::uint8_t, 2> word{};
  if (support::ReadBlockAt(*files_, path, word.data(), 2, place->Offset) != support::kIoOk) {
    return 0;
  }
  return word[0] | word[1] << 8;
}

void MsgBase::SetLastRead(std::int32_t slot, std::int32_t number) {
  const auto place = PlaceOfSlot(slot);
  if (!place) {
    return;
  }
  const std::string path = LastReadPath();
  if (support::FileSizeOf(*files_, path) < place->NeededSize) {
    support::ExtendFile(*files_, path, place->NeededSize);
  }
  std::array<std::uint8_t, 2> word{};
  if (support::ReadBlockAt(*files_, path, word.data(), 2, place->Offset) != support::kIoOk) {
    return;
  }
  const auto value = static_cast<std::uint16_t>(static_cast<std::uint32_t>(number) & 0xFFFF);
  word = {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
  support::WriteBlockAt(*files_, path, word.data(), 2, place->Offset);
}

}  // namespace morvak::msgbase

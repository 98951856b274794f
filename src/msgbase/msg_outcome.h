#pragma once

#include <cstdint>

namespace morvak::msgbase {

// Outcome codes of OpenFolder, CreateFolder, OpenMessage and CreateMessage
// (the last two keep theirs in MsgBaseWork::OpenError).
enum class MsgOutcome : std::uint16_t {
  Ok = 0,
  CreateFolderFailed = 1,
  MessageMissing = 200,
  FolderMissing = 500,
  OpenFailed = 1000,
  NoUniqueName = 1001,
  CreateFailed = 1002,
};

}  // namespace morvak::msgbase

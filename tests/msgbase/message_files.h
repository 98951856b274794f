#pragma once

// Small real folders and message files for the message-base tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "msgbase/msg_header.h"

namespace morvak::msgbase::testing {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The folder as the message base takes it, ending in "/".
  std::string Text() const { return path_.string() + "/"; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The bytes of a message file: the encoded header, then `text` as it is.
std::string MessageBytes(const MsgHeader& header, std::string_view text);

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFileBytes(const std::filesystem::path& path);

// Writes `name` in `folder` with `header` and `text`.
void WriteMessage(const TempFolder& folder, std::string_view name, const MsgHeader& header,
                  std::string_view text);

// A header with names, subject, date text and nets/nodes set.
MsgHeader SampleHeader();

}  // namespace morvak::msgbase::testing

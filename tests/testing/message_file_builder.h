#pragma once

// Stored messages (*.MSG files) as the tests write them.

#include <filesystem>
#include <string>
#include <string_view>

#include "msgbase/msg_header.h"

namespace morvak::test {

// The bytes of a message file: the encoded header, then `text` as it is.
std::string MessageBytes(const msgbase::MsgHeader& header, std::string_view text);

// Writes the message file `path` with `header` and `text`; false when that
// failed.
bool WriteMessageFile(const std::filesystem::path& path, const msgbase::MsgHeader& header, std::string_view text);

// A header with names, subject, date text and nets/nodes set.
msgbase::MsgHeader SampleHeader();

}  // namespace morvak::test

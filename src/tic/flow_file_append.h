#pragma once

#include <string>
#include <string_view>

#include "support/file_system.h"

namespace morvak::tic {

// Adds one line to the flow file at `path`, creating the file when it is
// missing. A flow file ends at its first end-of-file character (1Ah) when one
// stands in its last 128 bytes; the line takes its place and nothing follows
// the line. A last line without its line break gets one first, so that the
// two lines stay apart.
// Pre: `line` ends in its line break; the caller holds the node's busy file.
// The file is never truncated below its old content: when writing fails, it
// is put back as it was and false is returned.
bool AppendFlowLine(support::FileSystem& files, const std::string& path, std::string_view line);

}  // namespace morvak::tic

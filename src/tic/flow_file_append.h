#pragma once

#include <string>
#include <string_view>

#include "support/file_system.h"

namespace morvak::tic {

// Adds one line to the flow file at `path`, creating the file when it is
// missing; a flow file that is a symbolic link is never written. A flow file
// ends at its first end-of-file character (1Ah) when one stands in its last
// 128 bytes; it is cut there and the line takes its place. A last line
// without its line break gets one first, so that the two lines stay apart.
// The line is appended in one write to the end of the file as it is at that
// moment (O_APPEND), so that no line another program appends without the
// busy file is lost or overwritten.
// Pre: `line` ends in its line break; the caller holds the node's busy file.
// The file is never truncated below its old content: when writing fails,
// what was cut and written is put back as it was, as long as nothing was
// appended after it, and false is returned.
bool AppendFlowLine(support::FileSystem& files, const std::string& path, std::string_view line);

}  // namespace morvak::tic

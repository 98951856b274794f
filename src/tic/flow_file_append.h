#pragma once

#include <string>
#include <string_view>

#include "support/file_system.h"

namespace morvak::tic {

// Adds one line to the flow file at `path`, creating the file when it is
// missing; a flow file that is a symbolic link is never written. Each
// end-of-file character (1Ah) in the last 128 bytes is overwritten in place
// with a line feed, so that a reader that stops at it sees every line; the
// file is never cut there. A last line without its line break gets one
// first, so that the two lines stay apart. The line is appended in one
// write to the end of the file as it is at that moment (O_APPEND), so that
// no line another program appends without the busy file is lost or
// overwritten.
// Pre: `line` ends in its line break; the caller holds the node's busy file.
// When writing fails, what of our line got in is taken back while nothing
// was appended after it, the end-of-file characters are put back, and
// false is returned.
bool AppendFlowLine(support::FileSystem& files, const std::string& path, std::string_view line);

}  // namespace morvak::tic

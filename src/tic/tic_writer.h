#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/clock.h"
#include "support/file_system.h"
#include "tic/file_crc.h"
#include "tic/hatch_form.h"
#include "tic/node_busy_lock.h"
#include "tic/show_error.h"

namespace morvak::tic {

// What WriteTic did: no field (kTicWritten) when the TIC file was written
// and entered in the flow file; else the HatchField where the operator goes
// on after a failure: FileName (0) or Description (2), or the field of a
// value refused for a control byte.
using TicResult = std::optional<HatchField>;
inline constexpr TicResult kTicWritten = std::nullopt;

// Hatches the file the form names: computes its CRC-32, writes a new TIC file
// describing it into OutboundDir and enters that in the recipient's crash
// flow file. The description comes from `descriptions` when it holds lines,
// else from the file Description names, else from the Description text.
// Failures are shown through `showError` (code page 437 texts). A TIC file is
// complete or absent: none is made when the description file cannot be
// read, and the one placed is removed again when the flow file step fails
// (a busy node that stayed busy, a flow file that could not be written),
// since no flow file names it. Before anything is placed, the temporaries
// that runs ended without removing them left in the outbound and the flow
// file's directory are removed (outbound_temporaries.h), their age judged
// by `clock`. `progress` follows the CRC pass; when it stops the pass, the hatch
// fails as a read error does, before any file is written.
// A signal that ends the run from outside (SIGTERM, SIGHUP, SIGINT) takes
// effect at once in the CRC pass, which leaves the outbound untouched, and
// waits for the end of the step that places the TIC file and enters it in
// the flow file (with the busy file held meanwhile): a wait for a busy node
// within it ends at once, as if it had run out, and the TIC file is removed
// again before the run ends. So a run so ended leaves its TIC file entered
// in the flow file or none at all, and no temporary or busy file of ours.
// Reads the form and the list and changes neither. A file name holding CR,
// LF, NUL or 1Ah is refused; every other value, and every description line,
// is taken up to such a byte. Any other byte below 20h or 7Fh is refused in
// the file name, the replaced name, both addresses, the file area and the
// password (on that field, with its message), and written as a blank in the
// description lines.
TicResult WriteTic(const HatchForm& form, const DescriptionList& descriptions, support::Clock& clock,
                   support::FileSystem& files, const ShowError& showError, const BusyWait& busyWait = {},
                   const CrcProgress& progress = {});

// The message of a CRC pass the operator cancelled.
std::string CrcCancelledText(std::string_view fileName);

}  // namespace morvak::tic

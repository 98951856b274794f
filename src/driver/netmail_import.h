#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "driver/configuration.h"
#include "driver/exported_serial.h"
#include "msgbase/msg_base.h"
#include "tic/hatch_form.h"

namespace morvak::driver {

// Width at which the netmail text is read into description lines.
inline constexpr std::uint16_t kDescriptionWidth = 79;

// Whether the open message of `base` carries the MSGID `wanted`: the same
// serial bit for bit and, when `wanted` names an address, that address
// (zone, net, node and point alike). A serial alone decides only where
// `wanted` names no address: another system's netmail may carry the same
// serial.
bool CarriesMsgId(msgbase::MsgBase& base, const NetmailMsgId& wanted);

// Steps through the scanned folder from `chosenNumber` (or from 1 when it is
// 0) upward, opening each message, and stops on the first one taken: with a
// number chosen the first message visited, otherwise the first that
// CarriesMsgId `wanted`. True when a message was taken; it is then the open
// current message. False leaves no current message.
bool TakeNetmail(msgbase::MsgBase& base, const NetmailMsgId& wanted, std::int32_t chosenNumber);

// The same for a serial alone.
bool TakeNetmail(msgbase::MsgBase& base, std::int32_t wantedSerial, std::int32_t chosenNumber);

// Reads the open message's text from its start with lines of at most 79
// characters, up to and including the first line that begins with "---",
// or to the end of the text. Every line before that which is neither empty
// nor a kludge line (01h first) goes to `onLine`. The text position is left
// right after the "---" line, where saving the message ends its text.
void ReadTextToTearLine(msgbase::MsgBase& base,
                        const std::function<void(std::string_view)>& onLine);

// Copies names, addresses (as text) and subject of the open message into
// the form and its text lines into `lines`; once a line was imported the
// form's Description names the import. Values are cut to the form's fields.
// False when memory for a line ran out (what was imported stays).
bool ImportNetmail(msgbase::MsgBase& base, tic::HatchForm& form, tic::DescriptionList& lines);

// Completes the form from the first section whose address is exactly the
// form's RecipientAddress: its name when not empty, its password and file
// area even when empty. Without such a section the form stays as it is.
void CompleteFromBoss(const BossList& bosses, tic::HatchForm& form);

}  // namespace morvak::driver

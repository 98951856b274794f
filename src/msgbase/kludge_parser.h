#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "support/net_address.h"

namespace morvak::msgbase {

// What the kludge lines of a message text set: both addresses (completed
// from the header's nets and nodes and the default zone before the first
// line), the MSGID serial and the address the MSGID line names.
struct KludgeFields {
  support::NetAddress DestAddress{};
  support::NetAddress OrigAddress{};
  std::int32_t MsgIdSerial = 0;
  std::optional<support::NetAddress> MsgIdAddress;  // none: no MSGID, or no full address in it
};

// Word `number` (counting from 1) of `text`, words being the runs of
// characters between blanks; empty when there are fewer words.
std::string_view KludgeWord(std::string_view text, int number);

// Splits `word` at runs of blank, ".", "/" and ":" and stores the first four
// parts, in order, as zone, net, node and point (low 16 bits). A missing
// part, or one that is not completely a number, leaves its field as it was:
// "2:240/100" keeps the point, "2:240/100@fidonet" sets only zone and net.
void ParseAddressWord(std::string_view word, support::NetAddress& address);

// INTL (word 2 destination, word 3 origin), MSGID (word 2 origin, and as
// MsgIdAddress when it is a full address, support::ParseFullAddress; word 3
// serial in hexadecimal, 0 unless it is 1 to 8 significant hexadecimal
// digits) and REPLY (word 2 destination). The keyword is matched at the
// start of the line without regard to a-z case, so "MSGID:" matches too.
// Pre: the 0x01 of the kludge line is already removed.
void ParseAddressKludge(std::string_view line, KludgeFields& fields);

// TOPT (destination point) and FMPT (origin point), each from word 2 when
// it is a number.
void ParsePointKludge(std::string_view line, KludgeFields& fields);

// The line without one leading 0x0A and then one leading 0x01.
std::string_view StripKludgeStart(std::string_view line);

// One kludge line as read from the text: stripped, then passed to
// ParseAddressKludge and ParsePointKludge. A later line overwrites what an
// earlier one set.
void HandleKludgeLine(std::string_view line, KludgeFields& fields);

}  // namespace morvak::msgbase

#include "msgbase/msg_area_base.h"

namespace morvak::msgbase {

bool MsgAreaBase::ReservedFlag6() { return false; }

bool MsgAreaBase::ReservedFlag7() { return false; }

void MsgAreaBase::AppendLine(std::string_view text) { WriteLine(text); }

// Kludge lines are passed over; an empty line stops the skipping, and at the
// end of the text the last line read is returned whatever it is.
void MsgAreaBase::ReadTextLine(std::string& line, std::uint16_t maxLength) {
  ReadLine(line, maxLength);
  while (!line.empty() && line.front() == '\x01' && !AtEndOfText()) {
    ReadLine(line, maxLength);
  }
}

std::int32_t MsgAreaBase::ReservedNumber47() { return 0; }

void MsgAreaBase::ReservedSet48(std::int32_t) {}

void MsgAreaBase::ReservedSet82(std::uint16_t) {}

std::int32_t MsgAreaBase::GetNumberAlias() { return GetCurrentNumber(); }

std::int32_t MsgAreaBase::SeekLast() {
  SeekNumber(HighestNumber());
  if (!HasCurrent()) {
    PreviousMessage();
  }
  return HasCurrent() ? GetCurrentNumber() : 0;
}

}  // namespace morvak::msgbase

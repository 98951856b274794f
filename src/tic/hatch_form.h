#pragma once

#include <cstdint>
#include <vector>

#include "support/bounded_text.h"

namespace morvak::tic {

// The ten texts of one hatch, as the entry screen shows and edits them and
// the TIC writer reads them. Owned by the driver for the whole run; the
// member order is the field number (see HatchField).
struct HatchForm {
  support::BoundedText<79> FileName;          // path of the file to send
  support::BoundedText<13> Replaces;          // optional: the file this one replaces
  support::BoundedText<254> Description;      // one line, or the name of a description file
  support::BoundedText<30> RecipientName;
  support::BoundedText<20> RecipientAddress;  // address text, zone:net/node[.point]
  support::BoundedText<79> FileArea;
  support::BoundedText<30> SenderName;
  support::BoundedText<20> SenderAddress;
  support::BoundedText<30> TicPassword;
  support::BoundedText<79> OutboundDir;       // where the TIC and flow files go

  friend bool operator==(const HatchForm&, const HatchForm&) = default;
};

// Field numbers of HatchForm, used by the entry screen, its validation and
// the result of WriteTic.
enum class HatchField : std::int16_t {
  FileName = 0,
  Replaces = 1,
  Description = 2,
  RecipientName = 3,
  RecipientAddress = 4,
  FileArea = 5,
  SenderName = 6,
  SenderAddress = 7,
  TicPassword = 8,
  OutboundDir = 9,
};

// One description line imported from the netmail text.
using DescriptionLine = support::BoundedText<79>;

// The description lines in the order of the netmail text; written into the
// TIC file as "Desc" and "LDesc" lines. Owned by the driver.
using DescriptionList = std::vector<DescriptionLine>;

}  // namespace morvak::tic

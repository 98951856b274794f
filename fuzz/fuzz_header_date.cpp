// Header date texts of arbitrary bytes: a recognised date is always
// "MM-DD-YY" and "HH:MM" in length and without blanks, only the 20 bytes
// before the first NUL count, and a "MM-DD-YY" date with a month from 00 to 12 reads
// back the same after it has been written into a header.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/date_text.h"
#include "testing/fuzz_check.h"

namespace {

using morvak::msgbase::ParseDateText;
using morvak::test::Check;

// A "MM-DD-YY" text whose month SetDateText can write as a month name
// (00 stands for an unknown month).
bool IsWritableDate(std::string_view dateText) {
  if (dateText[2] != '-' || dateText[5] != '-') {
    return false;
  }
  const char tens = dateText[0];
  const char ones = dateText[1];
  if (tens < '0' || tens > '1' || ones < '0' || ones > '9') {
    return false;
  }
  return (tens - '0') * 10 + (ones - '0') <= 12;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto date = ParseDateText(text);

  const std::string_view significant = text.substr(0, std::min<std::size_t>(text.find('\0'), 20));
  Check(ParseDateText(significant) == date);
  if (!date) {
    return 0;
  }
  Check(date->DateText.size() == 8 && date->TimeText.size() == 5);
  Check(date->DateText.find(' ') == std::string::npos && date->TimeText.find(' ') == std::string::npos);

  if (IsWritableDate(date->DateText)) {
    const std::string written = morvak::msgbase::ComposeDateBytes(date->DateText) +
                                morvak::msgbase::ComposeTimeBytes(date->TimeText);
    Check(ParseDateText(written) == date);
  }
  (void)morvak::msgbase::PackMessageDate(date->DateText, date->TimeText);
  return 0;
}

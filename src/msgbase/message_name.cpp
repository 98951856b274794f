/*
 * Maps a directory entry's name to its message number and a number back to the one spelling used
 * for new files.
 */
#include "msgbase/message_name.h"

#include "msgbase/integer_text.h"
#include "support/text_helpers.h"

namespace morvak::msgbase {
namespace {

bool IsMsgExtension(std::string_view extension) {
  // Bit 0x20 folds upper case to lower: 'M' is 0x4D and becomes 0x6D, 'm'.
  return extension.size() == 3 && (extension[0] | 0x20) == 'm' && (extension[1] | 0x20) == 's' &&
         (extension[2] | 0x20) == 'g';
}

}  // namespace

std::optional<std::int32_t> MessageNumberOfName(std::string_view name) {
  const std::size_t dot = name.find('.');
  // "7.old.msg" fails here: its extension is "old.msg".
  if (dot == 0 || dot == std::string_view::npos || !IsMsgExtension(name.substr(dot + 1))) {
    return std::nullopt;
  }
  const auto number = ConvertInteger(name.substr(0, dot));
  if (!number || *number < 1 || *number > 31999) {
    return std::nullopt;
  }
  return number;
}

std::string MessageFileName(std::int32_t number) { return support::LongToStr(number) + ".msg"; }

}  // namespace morvak::msgbase

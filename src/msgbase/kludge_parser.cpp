#include "msgbase/kludge_parser.h"

#include <string>

#include "msgbase/integer_text.h"

namespace morvak::msgbase {
namespace {

// Whether `line` begins with `keyword` (upper case), comparing a-z as A-Z.
bool BeginsWith(std::string_view line, std::string_view keyword) {
  // Only the beginning is compared, so "MSGID:" matches "MSGID"; the size test keeps the index
  // below within the line.
  if (line.size() < keyword.size()) {
    return false;
  }
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    const char c = line[i];
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    if (upper != keyword[i]) {
      return false;
    }
  }
  return true;
}

bool IsAddressSeparator(char c) { return c == ' ' || c == '.' || c == '/' || c == ':'; }

// A part that is not a number leaves the field as it was; a larger value keeps its low 16 bits, so
// 65537 is stored as 1.
void StoreIfNumber(std::string_view part, std::uint16_t& field) {
  if (const auto value = ConvertInteger(part)) {
    field = static_cast<std::uint16_t>(static_cast<std::uint32_t>(*value) & 0xFFFF);
  }
}

// The added "$" selects hexadecimal reading. A missing or invalid word gives 0, and "ffffffff"
// gives -1.
std::int32_t HexSerial(std::string_view word) {
  std::string text = "$";
  text.append(word);
  return ConvertInteger(text).value_or(0);
}

}  // namespace

// Counts from 1 and includes the keyword, so a line's first argument is word 2; the result points
// into `text`.
std::string_view KludgeWord(std::string_view text, int number) {
  std::size_t at = 0;
  for (int word = 1;; ++word) {
    while (at < text.size() && text[at] == ' ') {
      ++at;
    }
    if (at >= text.size()) {
      return {};
    }
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    if (word == number) {
      return text.substr(at, end - at);
    }
    at = end;
  }
}

// Parts are assigned by position, whichever separator stands between them: "2:240/5" sets Zone 2,
// Net 240 and Node 5, and leaves Point untouched. As "@" is no separator, the last part of
// "2:240/5.1@x" is "1@x", which is no number, so Point stays as it was there too.
void ParseAddressWord(std::string_view word, support::NetAddress& address) {
  std::uint16_t* const fields[] = {&address.Zone, &address.Net, &address.Node, &address.Point};
  std::size_t at = 0;
  for (std::uint16_t* field : fields) {
    while (at < word.size() && IsAddressSeparator(word[at])) {
      ++at;
    }
    if (at >= word.size()) {
      return;
    }
    std::size_t end = at;
    while (end < word.size() && !IsAddressSeparator(word[end])) {
      ++end;
    }
    StoreIfNumber(word.substr(at, end - at), *field);
    at = end;
  }
}

void ParseAddressKludge(std::string_view line, KludgeFields& fields) {
  if (BeginsWith(line, "INTL")) {
    ParseAddressWord(KludgeWord(line, 2), fields.DestAddress);
    ParseAddressWord(KludgeWord(line, 3), fields.OrigAddress);
  } else if (BeginsWith(line, "MSGID")) {
    ParseAddressWord(KludgeWord(line, 2), fields.OrigAddress);
    fields.MsgIdSerial = HexSerial(KludgeWord(line, 3));
    fields.MsgIdAddress = support::ParseFullAddress(KludgeWord(line, 2));
  } else if (BeginsWith(line, "REPLY")) {
    ParseAddressWord(KludgeWord(line, 2), fields.DestAddress);
  }
}

// Sets only the point, so an INTL address without one, before or after this line, does not disturb
// it.
void ParsePointKludge(std::string_view line, KludgeFields& fields) {
  if (BeginsWith(line, "TOPT")) {
    StoreIfNumber(KludgeWord(line, 2), fields.DestAddress.Point);
  }
  if (BeginsWith(line, "FMPT")) {
    StoreIfNumber(KludgeWord(line, 2), fields.OrigAddress.Point);
  }
}

// Removes at most one LF and then one 01h, in that order; an LF behind the 01h stays and would
// keep the keywords from matching.
std::string_view StripKludgeStart(std::string_view line) {
  if (!line.empty() && line.front() == '\n') {
    line.remove_prefix(1);
  }
  if (!line.empty() && line.front() == '\x01') {
    line.remove_prefix(1);
  }
  return line;
}

void HandleKludgeLine(std::string_view line, KludgeFields& fields) {
  const std::string_view rest = StripKludgeStart(line);
  ParseAddressKludge(rest, fields);
  ParsePointKludge(rest, fields);
}

}  // namespace morvak::msgbase

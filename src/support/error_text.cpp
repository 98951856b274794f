/*
 * Turns a toolkit error code into one line of text. The code is split into a class and a number:
 * the class picks a heading by index, and the number is looked up by binary search in a constant
 * table. The order that this search depends on is checked at compile time. A number without a row
 * still gives a line, one that names the number.
 */
#include "support/error_text.h"

#include <algorithm>
#include <ostream>
#include <string_view>

#include "support/text_helpers.h"

namespace morvak::support {
namespace {

// One number and its text. Number is a code without its class, so it must stay below 10000: a row
// for 10002 would not be found, because the lookup searches for 2. Text views a string literal, so
// the table owns no memory.
struct ErrorRow {
  std::uint16_t Number;
  std::string_view Text;
};

// The toolkit's texts exactly as it shows them, odd blanks, spelling and the
// grave accents for apostrophes included. Sorted by number.
constexpr ErrorRow kErrorRows[] = {
    {2, "file not found"},
    {3, "path not found"},
    {4, "too many open files"},
    {5, "file access denied"},
    {6, "invalid file handle"},
    {8, "insufficient memory"},
    {15, "invalid drive"},
    {18, "no more files"},
    {100, "attempt to read beyond end of file"},
    {101, "disk is full"},
    {102, "file not Assign-ed"},
    {103, "file not open"},
    {104, "file not open for input"},
    {105, "file not open for output"},
    {106, "invalid format for packed window"},
    {150, "disk is write-protected"},
    {151, "unknown disk unit"},
    {152, "drive is not ready"},
    {153, "unknown command"},
    {154, "data error"},
    {155, "bad request structure length"},
    {156, "seek error"},
    {157, "unknown media type"},
    {158, "disk sector not found"},
    {159, "printer is out of paper"},
    {160, "device write error"},
    {161, "device read error"},
    {162, "general failure"},
    {211, "call to an abstract method"},
    {1000, "file is empty"},
    {1101, "unknown object id read from stream"},
    {1102, "load constructor failed within Get or GetPtr"},
    {1103, "attempt to read/write bad data"},
    {1200, "cant add entry if name is blank "},
    {1201, " error packing OpLibrary "},
    {1202, " bad signature in directory "},
    {2000, " queue is full.New element rejected "},
    {2001, " queue is empty.no element returned "},
    {2002, " String array from Text file exceeds 64K "},
    {2020, " directory full- -cant add entry"},
    {2050, "cannot add command due to partial match"},
    {2051, "cannot add command due to full key table"},
    {2100, "insufficient EMS memory to allocate"},
    {2101, "error allocating EMS page"},
    {2102, "EMS operation failed because no EMS available"},
    {2103, "error mapping EMS page"},
    {2104, "cannot deallocate EMS handle"},
    {2110, "error moving memory to/from XMS"},
    {2111, "insufficient XMS memory to allocate"},
    {2112, "unable to free XMS handle"},
    {2113, "no XMS memory present"},
    {2114, "element size is not even"},
    {2200, "too many files to fit into directory buffer"},
    {7000, "field is required"},
    {7001, "bad format (number/date/time, etc."},
    {7002, "value entered is out of range"},
    {7003, "field contains blanks"},
    {7004, "field contains a partial entry"},
    {7005, "field contains an illegal character"},
    {7100, "search string not found"},
    {7101, "cannot write output to screen"},
    {7102, "invalid number entered"},
    {7110, "edit buffer is full"},
    {7111, "line too long, CRLF inserted"},
    {7112, "max line limit would be exceeded"},
    {7113, "max line limit already exceeded"},
    {7114, "file truncated"},
    {7115, "file too large to fit in buffer"},
    {7116, "block not marked or hidden"},
    {7117, "marker not set"},
    {7200, "divide overflow"},
    {7201, "error returned by 80x87 coprocessor"},
    {7300, "no pick selection made"},
    {7400, "name already in use"},
    {7401, "OpLibrary entry not found"},
    {8000, "string is already in string set"},
    {8010, "user object not registered with stream"},
    {8011, "attempt to register duplicate object id"},
    {8012, "user pointer not registered with stream"},
    {8050, "element size is zero"},
    {8051, "incorrect dimensions for disk file"},
    {8052, "specified row is out of range"},
    {8053, "specified column is out of range"},
    {8054, "specified file is not a OpLarray file"},
    {8055, "Element size is too big"},
    {8056, "an invalid dimension was specified"},
    {8057, "less than one page in RAM"},
    {8058, "error flushing large array file"},
    {8100, "bad coordinates specified for a window"},
    {8101, "window must be active for this operation"},
    {8102, "window must be current for this operation"},
    {8103, "window must be inactive for this operation"},
    {8104, "stacked window not accessible"},
    {8105, "zoomed window cannot be zoomed again"},
    {8106, "invalid header or hot spot index"},
    {8107, "window must be sizeable for this operation"},
    {8108, "no command processor is available"},
    {8109, "operation is not valid on a child window"},
    {8200, "attempt to pick from empty list"},
    {8201, "invalid pick orientation"},
    {8202, "invalid pick command handler"},
    {8220, "invalid help file format"},
    {8221, "no help for specified topic"},
    {8222, "pointer for bound-in help not registered"},
    {8300, "too many fields in a selector/entry screen"},
    {8301, "bad coordinates for a field"},
    {8302, "virtual screen not allocated"},
    {8303, "selector/entry screen has no fields"},
    {8305, "attempt to position cursor on non-existent field"},
    {8306, "can`t add window field to ScrollingEntryScreen"},
    {8307, "child window already has parent or is active"},
    {8400, "specified Printer type is invalid"},
    {8401, "printer position out of range"},
    {8402, "no printer position routine specified"},
    {8403, "stack overflow in font stack"},
    {8404, "stack underflow in font stack"},
    {8405, "stack overflow in a byte stack"},
    {8406, "no BasePrinterPtr specified for Printer"},
    {8420, "page to be printed has no active fields"},
    {8421, "attempt to add field when no block defined"},
    {8422, "FieldID represents non-existent field"},
    {8423, "diagonal lines not allowed"},
    {8500, "nil pointer where there shouldn`t be one"},
    {8501, "bad parameter to a procedure"},
    {9000, "prompt for line number"},
    {9001, "prompt for search options"},
    {9002, "prompt for file to write marked block to"},
    {9003, "prompt for file to read in as marked block"},
    {9004, "prompt for new file name"},
    {9005, "prompt for a right margin"},
    {9006, "prompt for an indent level"},
    {9007, "prompt for a tab size"},
    {9008, "\"file modified--save it?\" prompt"},
    {9009, "new name for a file"},
    {9010, "prompt for a search string"},
    {9011, "prompt for a replacement string"},
    {9012, "prompt to confirm a replacement"},
};

// Compares each row with the one before it. Equal numbers fail as well as falling ones, so a
// number cannot have two texts, of which the lookup would show only the first.
constexpr bool IsSortedByNumber() {
  for (std::size_t i = 1; i < std::size(kErrorRows); ++i) {
    if (kErrorRows[i - 1].Number >= kErrorRows[i].Number) return false;
  }
  return true;
}
// A row added in the wrong place stops the build here. Without this check the binary search could
// miss rows that are in the table, and their numbers would be reported as undocumented.
static_assert(IsSortedByNumber(), "the lookup needs the rows in ascending order");

// Indexed by the class part of a code, so the order must follow the values of ErrorClass. There
// are seven entries for five named classes because a 16-bit code divided by 10000 can reach 6, as
// 65535 does; the last two serve the codes from 50000 up and keep the index inside the array.
constexpr std::string_view kClassHeadings[] = {
    "fatal errors:",
    "non-fatal I/O errors:",
    "warnings, user input errors, etc.:",
    "simple messages:",
    "no error:",
    "unknow error:",
    "unknow error:",
};

}  // namespace

// Code() is written out because streaming the error object itself would select this same operator
// again and never end.
std::ostream& operator<<(std::ostream& out, ToolkitError error) { return out << error.Code(); }

// Code 27000 splits into class 2 and number 7000 and gives "warnings, user input errors, etc.: -
// field is required". The same number in another class changes only the heading.
std::string ErrorText(std::uint16_t code) {
  // Only the code 0 itself is silent. A code such as 20000 also has the number 0 but goes on,
  // finds no row and ends as "Undocument Error 0" under the heading of its class.
  if (code == 0) return {};
  const ToolkitError error(code);
  const std::uint16_t number = error.Number();
  // The class may be 5 or 6 here, values that ErrorClass does not name. It can hold them because
  // its underlying type is fixed, and the array has a heading for both.
  std::string text(kClassHeadings[static_cast<std::size_t>(error.Class())]);
  text += " - ";
  // Finds the first row whose number is not below the wanted one, which need not be an equal one:
  // 7 lands on the row of 8, and 9999 lands on the end.
  const auto* row = std::lower_bound(std::begin(kErrorRows), std::end(kErrorRows), number,
                                     [](const ErrorRow& r, std::uint16_t n) { return r.Number < n; });
  // The test for the end must come first, since there is no row to read there. The comparison then
  // rejects a mere neighbour.
  if (row != std::end(kErrorRows) && row->Number == number) {
    text += row->Text;
  } else {
    text += "Undocument Error ";
    // Shows the number without its class, which the heading already tells: 30007 ends in
    // "Undocument Error 7".
    text += LongToStr(number);
  }
  return text;
}

}  // namespace morvak::support

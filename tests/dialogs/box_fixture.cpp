#include "box_fixture.h"

#include <sstream>

#include "support/cp437.h"

namespace morvak::dialogs::testing {

namespace {

// Splits by code point, since a frame glyph takes several bytes in UTF-8 but one column. A last
// row without a line feed is dropped, and decoding ends at the first invalid sequence.
std::vector<std::u32string> Rows(const std::string& screenText) {
  std::vector<std::u32string> rows;
  std::u32string row;
  std::string_view rest = screenText;
  while (!rest.empty()) {
    const auto decoded = support::DecodeUtf8(rest);
    if (!decoded) break;
    rest.remove_prefix(decoded->Length);
    if (decoded->CodePoint == U'\n') {
      rows.push_back(row);
      row.clear();
    } else {
      row += decoded->CodePoint;
    }
  }
  return rows;
}

}  // namespace

std::string Region(const std::string& screenText, int x1, int y1, int x2, int y2) {
  const std::vector<std::u32string> rows = Rows(screenText);
  std::string region;
  for (int y = y1; y <= y2; ++y) {
    const std::u32string row = y - 1 < static_cast<int>(rows.size()) ? rows[y - 1] : U"";
    for (int x = x1; x <= x2; ++x) {
      support::AppendUtf8(region, x - 1 < static_cast<int>(row.size()) ? row[x - 1] : U' ');
    }
    region += '\n';
  }
  return region;
}

std::uint8_t AttrAt(const Snapshot& snapshot, int column, int row) {
  // Two hex digits a cell and the '\n', on a screen of any width.
  const std::size_t rowLength = snapshot.Attributes.find('\n') + 1;
  const std::size_t at = static_cast<std::size_t>(row - 1) * rowLength + (column - 1) * 2;
  return static_cast<std::uint8_t>(std::stoi(snapshot.Attributes.substr(at, 2), nullptr, 16));
}

std::string GlyphAt(const Snapshot& snapshot, int column, int row) {
  const std::string cell = Region(snapshot.Text, column, row, column, row);
  return cell.substr(0, cell.size() - 1);
}

tui::MouseEvent Press(int column, int row) {
  return {tui::MouseAction::Press, tui::kLeftButton, column, row, false};
}
tui::MouseEvent Release(int column, int row) {
  return {tui::MouseAction::Release, tui::kLeftButton, column, row, false};
}
tui::MouseEvent MoveTo(int column, int row) { return {tui::MouseAction::Move, 0, column, row, false}; }
tui::KeyEvent Key(tui::KeyCode code, bool shift) { return {code, shift}; }

std::string BoxTest::FinalText() const { return backend.Snapshots().empty() ? "" : backend.Snapshots().back().Text; }

}  // namespace morvak::dialogs::testing

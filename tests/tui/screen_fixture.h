#pragma once

#include <string>
#include <vector>

#include "testing/scripted_backend.h"
#include "support/cp437.h"
#include "support/interval_timer.h"
#include "support/text_helpers.h"
#include "tui/views/toolkit.h"

namespace morvak::tui::testing {

// A toolkit on the scripted backend whose animation delays are recorded
// instead of slept.
struct ScreenFixture {
  explicit ScreenFixture(test::ScriptedBackend::Options options = {}) : backend(options), toolkit(backend, timer) {
    toolkit.SetDelay([this](unsigned ms) { delays.push_back(ms); });
  }

  // The presented cells of a rectangle: glyphs as UTF-8, one line per row.
  std::vector<std::string> TextOf(const Rect& area) {
    toolkit.Flush();
    std::vector<std::string> lines;
    for (int row = area.Y1; row <= area.Y2; ++row) {
      std::string line;
      for (int column = area.X1; column <= area.X2; ++column) {
        const char32_t glyph = support::Cp437ToUnicode(backend.At(column, row).Char);
        support::AppendUtf8(line, glyph == 0 ? U' ' : glyph);
      }
      lines.push_back(line);
    }
    return lines;
  }

  // The presented attributes of a rectangle: two hex digits a cell.
  std::vector<std::string> AttrsOf(const Rect& area) {
    toolkit.Flush();
    std::vector<std::string> lines;
    for (int row = area.Y1; row <= area.Y2; ++row) {
      std::string line;
      for (int column = area.X1; column <= area.X2; ++column) {
        line += support::HexByte(backend.At(column, row).Attr);
      }
      lines.push_back(line);
    }
    return lines;
  }

  static std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char ch : text) {
      if (ch == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += ch;
      }
    }
    return lines;
  }

  support::ManualTimer timer;
  test::ScriptedBackend backend;
  Toolkit toolkit;
  std::vector<unsigned> delays;
};

}  // namespace morvak::tui::testing

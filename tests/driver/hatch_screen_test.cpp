/*
 * Compares the drawn hatch screen with its expected glyphs and colours, cell by cell, and tries
 * the build on terminals of several sizes. The fixture fills a form, builds the screen over it and
 * draws it on a scripted terminal, from whose cells the tests read characters and attributes. The
 * hooks are not installed here, so nothing checks the values and the paths in the form need not
 * exist.
 */
#include "driver/hatch_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/scripted_backend.h"
#include "driver/run_texts.h"
#include "support/cp437.h"
#include "support/interval_timer.h"
#include "support/text_helpers.h"
#include "tui/views/toolkit.h"

namespace morvak::driver {
namespace {

// The hatch screen as the run shows it: built, protected, on the B0h fill.
class HatchScreenLayout : public ::testing::Test {
 protected:
  HatchScreenLayout() {
    form_.FileName = "/srv/files/NODEDIFF.A12";
    form_.Description = kImportedDescription;
    form_.RecipientName = "Hans Muster";
    form_.RecipientAddress = "2:240/100";
    form_.FileArea = "NODEDIFF";
    form_.SenderName = "Klaus Beispiel";
    form_.SenderAddress = "2:240/5.7";
    form_.TicPassword = "GEHEIM";
    form_.OutboundDir = "/srv/outbound";
  }

  // The order matters: fields are protected before anything is drawn, since protection changes
  // their colours, and the shade is laid down before the window opens over it. Flush comes last
  // because the tests read the terminal's cells, not the toolkit's screen. A failing ASSERT leaves
  // this function but not the calling test.
  void Show(bool imported) {
    ASSERT_EQ(BuildEntryScreen(screen_, toolkit_, form_, HatchScreenColors()), 0);
    ProtectHatchFields(*screen_, imported);
    toolkit_.GetScreen().Fill(kBackgroundFill.Char, kBackgroundFill.Attr);
    ASSERT_TRUE(screen_->GetWindow().Open());
    ASSERT_TRUE(screen_->Start());
    screen_->Redraw();
    toolkit_.Flush();
  }

  // Columns `from` to `to` of a screen row as UTF-8 glyphs.
  std::string Cells(int row, int from = 1, int to = 80) const {
    std::string bytes;
    // Collects one byte per column and converts at the end. In UTF-8 a frame glyph takes several
    // bytes, so the result is fit for comparing but not for counting columns.
    for (int column = from; column <= to; ++column) bytes += static_cast<char>(backend_.At(column, row).Char);
    return support::Cp437ToUtf8(bytes);
  }

  // Takes the column first, whereas Cells takes the row first.
  std::uint8_t AttrAt(int column, int row) const { return backend_.At(column, row).Attr; }

  tic::HatchForm form_;
  test::ScriptedBackend backend_;
  support::ManualTimer timer_;
  tui::Toolkit toolkit_{backend_, timer_};
  // Declared after the toolkit it is built on, so it is destroyed before it.
  std::unique_ptr<tui::EntryScreen> screen_;
};

TEST_F(HatchScreenLayout, FrameTextsPromptsAndFieldsStandAtTheirPlaces) {
  Show(true);
  const std::vector<std::string> expected = {
      "┌ MORVAK v1.0 ──────────────────────────────────────────────────────────┐",
      "│                                                                       │",
      "│  Name der zu verschickenden Datei                                     │",
      "│  /srv/files/NODEDIFF.A12                                              │",
      "│  Ersatz für Datei (optional)                                          │",
      "│                                                                       │",
      "│  Beschreibung der Datei oder Dateiname die diese beinhaltet           │",
      "│  Beschreibung wurde aus dem Mailtext importiert                       │",
      "│                                                                       │",
      "│  Empfänger    Hans Muster                                             │",
      "│  Adresse      2:240/100                                               │",
      "│  FileArea     NODEDIFF                                                │",
      "│                                                                       │",
      "│  Absender     Klaus Beispiel                                          │",
      "│  Adresse      2:240/5.7                                               │",
      "│  TIC-Passwort ******                                                  │",
      "│  Outbound     /srv/outbound                                           │",
      "│                                                                       │",
      "└─────── <ENTER> Eingaben ok, TIC-File erstellen  <ESC> Abbruch ────────┘",
  };
  for (int row = 3; row <= 21; ++row) {
    EXPECT_EQ(Cells(row, 4, 76), expected[static_cast<std::size_t>(row - 3)]) << "row " << row;
  }
  // The light shade fills everything around the window.
  for (int row : {1, 2, 22, 25}) EXPECT_EQ(Cells(row), support::Cp437ToUtf8(std::string(80, '\xB0')));
  // Three columns to the left of the window and four to its right make the seven shaded cells.
  EXPECT_EQ(Cells(3, 1, 3) + Cells(3, 77, 80), support::Cp437ToUtf8(std::string(7, '\xB0')));
}

TEST_F(HatchScreenLayout, ColorsShowTheRolesOfFieldsAndPrompts) {
  Show(true);
  struct Expect {
    const char* what;
    int column;
    int row;
    std::uint8_t attr;
  };
  // The high digit of an attribute is the background, the low one the text colour. Editable fields
  // stand on blue, 1Fh for the current one and 1Bh for the others, while read-only values are 0Bh
  // on black. The current field is sampled at columns 7 and 73 to show that its colour covers the
  // full width of 67.
  const Expect expected[] = {
      {"frame", 4, 3, 0x07},
      {"title", 5, 3, 0x0F},
      {"footer", 12, 21, 0x0F},
      {"window text", 6, 4, 0x0B},
      {"prompt of the current field", 7, 5, 0x0E},
      {"current field", 7, 6, 0x1F},
      {"end of the current field", 73, 6, 0x1F},
      {"prompt", 7, 7, 0x03},
      {"field", 7, 8, 0x1B},
      {"invisible description prompt", 7, 9, 0x00},
      {"imported description", 7, 10, 0x0B},
      {"recipient field", 20, 12, 0x1B},
      {"read-only prompt", 7, 13, 0x08},
      {"read-only address", 20, 13, 0x0B},
      {"read-only sender", 20, 16, 0x0B},
      {"password field", 20, 18, 0x1B},
      {"background", 1, 1, 0x07},
  };
  for (const Expect& e : expected) EXPECT_EQ(AttrAt(e.column, e.row), e.attr) << e.what;
}

TEST_F(HatchScreenLayout, WithoutImportedLinesTheDescriptionIsAnOrdinaryField) {
  form_.Description = kDefaultDescription;
  // The counterpart to the imported case: the prompt in row 9 is now visible in 03h instead of
  // 00h, and the value below it has the 1Bh of an editable field instead of 0Bh.
  Show(false);
  EXPECT_EQ(Cells(9, 7, 64), "Beschreibung der Datei oder Dateiname die diese beinhaltet");
  EXPECT_EQ(AttrAt(7, 9), 0x03);
  EXPECT_EQ(Cells(10, 7, 35), "Keine Beschreibung verfuegbar");
  EXPECT_EQ(AttrAt(7, 10), 0x1B);
}

TEST_F(HatchScreenLayout, LongValuesScrollInsideTheirVisibleWidth) {
  form_.FileName = std::string(79, 'f');
  form_.FileArea = std::string(79, 'a');
  Show(true);
  // Of the 79 characters 67 are visible, in columns 7 to 73; the blank in column 74 shows that
  // nothing runs over. The file area starts at column 20 and ends at the same edge, which leaves
  // 54.
  EXPECT_EQ(Cells(6, 7, 74), std::string(67, 'f') + " ");
  EXPECT_EQ(Cells(14, 20, 74), std::string(54, 'a') + " ");
}

TEST_F(HatchScreenLayout, WithoutATerminalTheScreenCannotBeBuilt) {
  test::ScriptedBackend none({.Columns = 0, .Rows = 0});
  tui::Toolkit toolkit(none, timer_);
  std::unique_ptr<tui::EntryScreen> screen;
  // The same number that the run prints when its entry screen cannot be opened.
  EXPECT_EQ(BuildEntryScreen(screen, toolkit, form_, HatchScreenColors()), 8100);
}

TEST_F(HatchScreenLayout, EveryTerminalFromEightyByTwentyFourAndATooSmallOneBuildIt) {
  // The last two sizes are too small to show the window, at 79 columns and at 60x20, but building
  // must succeed there too. The run depends on this: it shows a notice and continues once the
  // terminal has grown.
  for (const auto& [columns, rows] : {std::pair{80, 24}, {132, 43}, {79, 25}, {60, 20}}) {
    test::ScriptedBackend terminal({.Columns = columns, .Rows = rows});
    tui::Toolkit toolkit(terminal, timer_);
    std::unique_ptr<tui::EntryScreen> screen;
    EXPECT_EQ(BuildEntryScreen(screen, toolkit, form_, HatchScreenColors()), 0) << columns << "x" << rows;
  }
}

}  // namespace
}  // namespace morvak::driver

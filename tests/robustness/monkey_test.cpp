// Thousands of random keys and mouse gestures, seeded and reproducible,
// into every box and into the hatch entry screen on the scripted backend.
// Nothing crashes, every box and the screen end once input ends, each puts
// back exactly what was under it, and the fields the operator may not
// change stay as they were.

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/frame_click.h"
#include "dialogs/message_box.h"
#include "dialogs/prompt_number.h"
#include "driver/hatch_screen.h"
#include "robustness/hatch_scene.h"
#include "robustness/monkey.h"
#include "robustness/watchdog.h"
#include "support/cp437.h"
#include "support/interval_timer.h"
#include "tui/views/toolkit.h"

namespace morvak::robustness {
namespace {

using Cells = std::array<std::array<tui::Cell, tui::kScreenWidth>, tui::kScreenRows>;

Cells CellsOf(const tui::Screen& screen) {
  Cells cells;
  for (int row = 1; row <= tui::kScreenRows; ++row) {
    for (int column = 1; column <= tui::kScreenWidth; ++column) {
      cells[row - 1][column - 1] = screen.At(column, row);
    }
  }
  return cells;
}

// The first cell where two screens differ, as text; empty when equal.
std::string FirstDifference(const Cells& expected, const Cells& actual) {
  for (int row = 0; row < tui::kScreenRows; ++row) {
    for (int column = 0; column < tui::kScreenWidth; ++column) {
      const tui::Cell a = expected[row][column];
      const tui::Cell b = actual[row][column];
      if (!(a == b)) {
        return "column " + std::to_string(column + 1) + ", row " + std::to_string(row + 1) + ": was " +
               std::to_string(a.Char) + "/" + std::to_string(a.Attr) + ", now " + std::to_string(b.Char) + "/" +
               std::to_string(b.Attr);
      }
    }
  }
  return {};
}

// A screen of random characters in random colors, so that any cell a box
// fails to put back shows.
void PaintRandomly(tui::Screen& screen, std::uint32_t seed) {
  std::mt19937 random(seed * 7919u + 1u);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int row = 1; row <= tui::kScreenRows; ++row) {
    for (int column = 1; column <= tui::kScreenWidth; ++column) {
      screen.Put(column, row, {static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random))});
    }
  }
}

// One toolkit on a backend fed by a monkey for one session.
struct MonkeySession {
  MonkeySession(std::uint32_t seed, int budget, MonkeyArea area)
      : monkey(backend, seed, budget, area), timer(0, 1193182 / 50), toolkit(backend, timer) {
    toolkit.SetDelay({});
    dialogs::LastClickTime = 0;
  }

  std::string Name(std::string_view what) const {
    return std::string(what) + " with monkey seed " + std::to_string(monkey.Seed());
  }

  test::ScriptedBackend backend;
  Monkey monkey;
  support::ManualTimer timer;
  tui::Toolkit toolkit;
};

const std::vector<std::string>& BoxTexts() {
  static const std::vector<std::string> texts = {
      "Kurz",
      std::string("Kann /var/spool/ftn/out/00F00064.CLO nicht öffnen"_cp437),
      std::string("Es muss eine Empfängername angegeben werden"_cp437),
      "Eine sehr lange Meldung, die auf mehrere Zeilen umbrochen werden muss, weil sie nicht in "
      "eine einzige Zeile eines Kastens passt, und noch ein wenig mehr Text dazu.",
      "Zwei\nZeilen",
      "",
  };
  return texts;
}

struct NumberRange {
  dialogs::NumberKind kind;
  std::int32_t lo;
  std::int32_t hi;
};

constexpr std::array<NumberRange, 5> kRanges = {{
    {dialogs::NumberKind::Signed32, 1, 31999},
    {dialogs::NumberKind::Signed16, -5, 5},
    {dialogs::NumberKind::Signed8, -128, 127},
    {dialogs::NumberKind::Unsigned8, 0, 255},
    {dialogs::NumberKind::Unsigned16, 100, 65535},
}};

enum class Box { Message, Error, Number };

// Opens the box on the session's toolkit and runs it until it closes.
void RunBox(MonkeySession& session, Box box, std::uint32_t seed) {
  const std::string& text = BoxTexts()[seed % BoxTexts().size()];
  switch (box) {
    case Box::Message:
      dialogs::MessageBox(session.toolkit, "Hinweis", text);
      break;
    case Box::Error:
      dialogs::ErrorBox(session.toolkit, text);
      break;
    case Box::Number: {
      const NumberRange& range = kRanges[seed % kRanges.size()];
      std::int32_t value = range.lo;
      const dialogs::PromptAnswer answer =
          dialogs::PromptNumber(session.toolkit, text, 0, range.kind, range.lo, range.hi, value);
      if (answer == dialogs::PromptAnswer::Confirmed) {
        EXPECT_GE(value, range.lo);
        EXPECT_LE(value, range.hi);
      }
      break;
    }
  }
}

TEST(MonkeyOnBoxes, EveryBoxEndsAndPutsBackTheScreen) {
  // Boxes close on many keys and clicks, so each kind gets new sessions,
  // one seed after the other, until thousands of events went into it.
  constexpr long kEventsPerBox = 4000;
  const struct {
    Box box;
    const char* name;
  } boxes[] = {{Box::Message, "message box"}, {Box::Error, "error box"}, {Box::Number, "number prompt"}};
  for (const auto& [box, boxName] : boxes) {
    long events = 0;
    for (std::uint32_t seed = 1; events < kEventsPerBox; ++seed) {
      MonkeySession session(seed, 20 + static_cast<int>(seed * 37 % 180), {20, 7, 60, 18});
      const std::string name = session.Name(boxName);
      SCOPED_TRACE(name);
      Watchdog watchdog(120, name);
      tui::Screen& screen = session.toolkit.GetScreen();
      PaintRandomly(screen, seed);
      const Cells before = CellsOf(screen);
      RunBox(session, box, seed);
      ASSERT_EQ(FirstDifference(before, CellsOf(screen)), "");
      events += session.monkey.Delivered();
    }
  }
}

// The form as the import fills it from a netmail.
tic::HatchForm ImportedForm(const HatchScene& scene) {
  tic::HatchForm form = scene.Form();
  form.FileName = scene.FileToSend();
  return form;
}

TEST(MonkeyOnEntryScreen, EndsAndKeepsTheProtectedFieldsAndTheScreen) {
  constexpr long kEvents = 8000;
  long events = 0;
  for (std::uint32_t seed = 1; events < kEvents; ++seed) {
    MonkeySession session(1000 + seed, 150 + static_cast<int>(seed * 53 % 400), {4, 3, 76, 21});
    const std::string name = session.Name("entry screen");
    SCOPED_TRACE(name);
    Watchdog watchdog(180, name);
    tui::Toolkit& toolkit = session.toolkit;
    HatchScene scene;
    tic::HatchForm form = ImportedForm(scene);
    const bool imported = seed % 2 == 0;
    if (imported) {
      form.Description = "Beschreibung wurde aus dem Mailtext importiert";
    }
    const tic::HatchForm original = form;

    // Every error box puts back the entry screen under it.
    const auto showError = [&](std::string_view text) {
      const Cells under = CellsOf(toolkit.GetScreen());
      dialogs::ErrorBox(toolkit, text);
      EXPECT_EQ(FirstDifference(under, CellsOf(toolkit.GetScreen())), "") << "error box " << text;
    };
    std::unique_ptr<tui::EntryScreen> screen;
    ASSERT_EQ(driver::BuildEntryScreen(screen, toolkit, form, driver::HatchScreenColors()), 0);
    driver::HatchScreenHooks hooks(form, scene.Files(), showError, [&] { toolkit.Bell(); });
    hooks.InstallOn(*screen);
    screen->Commands().AddCommand(driver::kConfirmCommand, tui::kKeyEnter);
    screen->Commands().EnableMouse(true);
    driver::ProtectHatchFields(*screen, imported);
    toolkit.GetScreen().Fill(driver::kBackgroundFill.Char, driver::kBackgroundFill.Attr);
    const Cells background = CellsOf(toolkit.GetScreen());

    // The confirmation loop of a run; a complete form takes the screen off
    // and brings it back, as after a failed hatch.
    for (int runs = 0;; ++runs) {
      ASSERT_LE(runs, session.monkey.Budget() + 1) << "the screen ends without reading input";
      toolkit.GetMouse().Show();
      const tui::Command command = screen->Run();
      toolkit.GetMouse().Hide();
      if (session.backend.IsInputEnded()) {
        break;
      }
      if (command != driver::kConfirmCommand) {
        continue;
      }
      if (const auto missing = driver::FindMissingField(form)) {
        showError(missing->Message);
        screen->SetNextField(static_cast<int>(missing->Field));
        continue;
      }
      screen->Erase();
      EXPECT_EQ(FirstDifference(background, CellsOf(toolkit.GetScreen())), "") << "after a confirmation";
    }
    screen->Erase();
    EXPECT_EQ(FirstDifference(background, CellsOf(toolkit.GetScreen())), "");
    EXPECT_EQ(form.RecipientAddress, original.RecipientAddress);
    EXPECT_EQ(form.SenderName, original.SenderName);
    EXPECT_EQ(form.SenderAddress, original.SenderAddress);
    if (imported) {
      EXPECT_EQ(form.Description, original.Description);
    }
    events += session.monkey.Delivered();
  }
}

}  // namespace
}  // namespace morvak::robustness

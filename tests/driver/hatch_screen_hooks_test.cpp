#include "driver/hatch_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/file_bytes.h"
#include "testing/scripted_backend.h"
#include "testing/temp_dir.h"
#include "support/file_system_posix.h"
#include "support/cp437.h"
#include "support/interval_timer.h"
#include "tui/views/commands.h"
#include "tui/views/toolkit.h"

namespace morvak::driver {
namespace {

// Ends the run when the current field accepts its value, unlike the moving commands, after which
// the run stays open.
constexpr tui::Command kConfirm{201};

// The value after the command is the typed character, as in the Char input further down; a bare
// command carries none.
tui::EntryInput Cmd(tui::Command command) { return {command, 0, 0, 0}; }

// The hatch fields on a bare entry screen, with the hooks installed and the
// error box and beep recorded.
class HatchScreenHooksTest : public ::testing::Test {
 protected:
  // File and directory are real, so the untouched form passes each check and a test spoils just
  // the value it is about. The build is asserted because the next line dereferences the screen; a
  // fatal failure here also keeps the test body from running.
  void SetUp() override {
    std::filesystem::create_directory(dir_.Path() / "out");
    file_ = dir_.Write("FILE.ZIP", "data");
    form_.FileName = file_;
    form_.OutboundDir = (dir_.Path() / "out").string();
    form_.TicPassword = "GEHEIM";
    ASSERT_EQ(BuildEntryScreen(built_, toolkit_, form_, HatchScreenColors()), 0);
    hooks_.InstallOn(*built_);
  }

  // Starts a run on `field` and plays the commands; the command that ended
  // the run, or None.
  tui::Command Play(int field, const std::vector<tui::Command>& commands) {
    // Has to precede Start, which takes the starting field from it.
    built_->SetNextField(field);
    EXPECT_TRUE(built_->Start());
    for (tui::Command command : commands) {
      // Stops at the first command that ends the run; any left in the list are not played.
      if (const auto ended = built_->Process(Cmd(command))) return *ended;
    }
    return tui::Command::None;
  }

  test::TempDir dir_;
  support::PosixFileSystem files_;
  std::string file_;
  tic::HatchForm form_;
  test::ScriptedBackend backend_;
  support::ManualTimer timer_;
  tui::Toolkit toolkit_{backend_, timer_};
  std::unique_ptr<tui::EntryScreen> built_;
  std::vector<std::string> errors_;
  int beeps_ = 0;
  // Stands after the form, the file system and the two records because it is given references to
  // them.
  HatchScreenHooks hooks_{form_, files_, [this](std::string_view text) { errors_.emplace_back(text); },
                          [this] { ++beeps_; }};
};

TEST_F(HatchScreenHooksTest, CursorSkipsTheProtectedFieldsAndWraps) {
  // Without an imported description the protected fields are 4, 6 and 7: recipient address, sender
  // name and sender address. So the field after 3 is 5, Down from 5 passes over 6 and 7 to 8, and
  // the ends 9 and 0 lead to each other.
  ProtectHatchFields(*built_, false);
  struct Case {
    int from;
    tui::Command command;
    int to;
  };
  using tui::Command;
  for (const Case c : {Case{3, Command::NextField, 5}, Case{5, Command::PrevField, 3},
                       Case{5, Command::Down, 8}, Case{9, Command::Down, 0}, Case{0, Command::Up, 9},
                       Case{1, Command::NextField, 2}}) {
    EXPECT_EQ(Play(c.from, {c.command}), tui::Command::None);
    EXPECT_EQ(built_->CurrentField(), c.to) << "from " << c.from;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(HatchScreenHooksTest, ImportedDescriptionIsNeverEntered) {
  ProtectHatchFields(*built_, true);
  Play(1, {tui::Command::NextField});
  EXPECT_EQ(built_->CurrentField(), 3);
  Play(3, {tui::Command::PrevField});
  EXPECT_EQ(built_->CurrentField(), 1);
  // Black on black: the prompt of the imported description is still there but cannot be seen.
  EXPECT_EQ(built_->Field(2).ReadOnlyPromptColor(), (tui::ColorPair{0x00, 0x00}));
  EXPECT_FALSE(built_->Field(1).IsReadOnly());
}

// Spoil changes the form after the screen has been built, and `field` is the one whose check must
// then refuse.
struct RefusalCase {
  const char* name;
  int field;
  void (*Spoil)(tic::HatchForm&, const std::filesystem::path&);
  std::string message;  // with @ for the spoiled value
};

class Refusal : public HatchScreenHooksTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, KeepsTheCursorOnItsFieldForEveryLeavingCommand) {
  const RefusalCase& c = GetParam();
  c.Spoil(form_, dir_.Path());
  // The cases concern either field 0, the file name, or field 9, the outbound.
  const std::string value = c.field == 0 ? form_.FileName.Str() : form_.OutboundDir.Str();
  std::string message = c.message;
  // For the empty file name, @ is replaced by nothing, so the expected text keeps two blanks in a
  // row.
  message.replace(message.find('@'), 1, value);
  using tui::Command;
  for (Command command : {Command::NextField, Command::PrevField, Command::Down, kConfirm, Command::DoneKey}) {
    // Cleared for each command, so that every attempt to leave has to report the error again,
    // exactly once.
    errors_.clear();
    EXPECT_EQ(Play(c.field, {command}), tui::Command::None) << command;
    EXPECT_EQ(built_->CurrentField(), c.field) << command;
    EXPECT_EQ(errors_, std::vector<std::string>{message}) << command;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, Refusal,
    ::testing::Values(
        RefusalCase{"MissingFile", 0,
                    [](tic::HatchForm& f, const std::filesystem::path& d) { f.FileName = (d / "NONE.ZIP").string(); },
                    std::string("Kann @ nicht finden"_cp437)},
        RefusalCase{"DirectoryAsFile", 0,
                    [](tic::HatchForm& f, const std::filesystem::path& d) { f.FileName = (d / "out").string(); },
                    std::string("Kann @ nicht finden"_cp437)},
        RefusalCase{"EmptyFileName", 0, [](tic::HatchForm& f, const std::filesystem::path&) { f.FileName.Clear(); },
                    std::string("Kann @ nicht finden"_cp437)},
        // The subject names "Übersicht.txt" in code page 437; the file
        // was stored under its UTF-8 name.
        RefusalCase{"FileStoredUnderItsUtf8Name", 0,
                    [](tic::HatchForm& f, const std::filesystem::path& d) {
                      test::WriteFile((d / "Übersicht.txt").string(), "data");
                      f.FileName = (d / "\x9A" "bersicht.txt").string();
                    },
                    std::string("Kann @ nicht finden\nDer Dateiname ist dort in UTF-8 gespeichert"_cp437)},
        RefusalCase{"MissingOutbound", 9,
                    [](tic::HatchForm& f, const std::filesystem::path& d) { f.OutboundDir = (d / "gone").string(); },
                    "@ existiert nicht"},
        RefusalCase{"FileAsOutbound", 9,
                    [](tic::HatchForm& f, const std::filesystem::path& d) { f.OutboundDir = (d / "FILE.ZIP").string(); },
                    "@ existiert nicht"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HatchScreenHooksTest, EscapeLeavesAFieldThatWouldBeRefused) {
  form_.FileName = (dir_.Path() / "NONE.ZIP").string();
  // Cancel passes the check by; otherwise a user could not get out before entering a valid file
  // name.
  EXPECT_EQ(Play(0, {tui::Command::Cancel}), tui::Command::Cancel);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(HatchScreenHooksTest, ValidFieldsAreLeftFreely) {
  form_.OutboundDir = (dir_.Path() / "out/").string();  // a trailing slash is fine
  EXPECT_EQ(Play(0, {tui::Command::NextField}), tui::Command::None);
  EXPECT_EQ(built_->CurrentField(), 1);
  EXPECT_EQ(Play(9, {kConfirm}), kConfirm);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(HatchScreenHooksTest, AFileNamedWithARawCp437ByteIsFoundByItsBytes) {
  form_.FileName = dir_.Write("\x9A" "bersicht.txt", "data");
  EXPECT_EQ(Play(0, {kConfirm}), kConfirm);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(HatchScreenHooksTest, ConfirmingOnAnotherFieldDoesNotCheckTheFileName) {
  form_.FileName = (dir_.Path() / "NONE.ZIP").string();
  // The check belongs to the field being left. Field 3 is left here, so the wrong name in field 0
  // goes unnoticed by the hooks.
  EXPECT_EQ(Play(3, {kConfirm}), kConfirm);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(HatchScreenHooksTest, InputErrorsOnlyBeepAndHelpDoesNothing) {
  Play(1, {});
  // The fourteenth A finds the field full: it is dropped with one beep and opens no error box.
  for (int i = 0; i < 14; ++i) built_->Process({tui::Command::Char, 'A', 0, 0});  // 13 fit
  EXPECT_EQ(form_.Replaces, "AAAAAAAAAAAAA");
  EXPECT_EQ(beeps_, 1);
  EXPECT_FALSE(built_->Process(Cmd(tui::Command::Help)));
  EXPECT_EQ(built_->CurrentField(), 1);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(HatchScreenHooksTest, PasswordIsShownMasked) {
  // Six asterisks for the six letters of the password, then a blank. The file name beside it stays
  // readable, so masking applies to the one field and not to the screen.
  EXPECT_EQ(built_->Field(8).Shown().substr(0, 7), "****** ");
  EXPECT_EQ(built_->Field(0).Shown().substr(0, file_.size()), file_);
}

}  // namespace
}  // namespace morvak::driver

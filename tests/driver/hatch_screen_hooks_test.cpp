#include "driver/hatch_screen_hooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "support/file_system_posix.h"
#include "driver/hatch_entry_fields.h"
#include "driver/hatch_screen.h"
#include "driver/hatch_screen_layout.h"
#include "support/cp437.h"
#include "support/interval_timer.h"
#include "tui/commands.h"
#include "tui/headless_backend.h"
#include "tui/toolkit.h"

namespace morvak::driver {
namespace {

constexpr std::uint16_t kConfirm = 201;

tui::EntryInput Cmd(std::uint16_t command) { return {command, 0, 0, 0}; }

// The hatch fields on a bare entry screen, with the hooks installed and the
// error box and beep recorded.
class HatchScreenHooksTest : public ::testing::Test {
 protected:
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
  // the run, or 0.
  std::uint16_t Play(int field, const std::vector<std::uint16_t>& commands) {
    built_->SetNextField(field);
    EXPECT_TRUE(built_->Start());
    for (std::uint16_t command : commands) {
      if (const auto ended = built_->Process(Cmd(command))) return *ended;
    }
    return 0;
  }

  test::TempDir dir_;
  support::PosixFileSystem files_;
  std::string file_;
  tic::HatchForm form_;
  tui::HeadlessBackend backend_;
  support::ManualTimer timer_;
  tui::Toolkit toolkit_{backend_, timer_};
  std::unique_ptr<tui::EntryScreen> built_;
  std::vector<std::string> errors_;
  int beeps_ = 0;
  HatchScreenHooks hooks_{form_, files_, [this](std::string_view text) { errors_.emplace_back(text); },
                          [this] { ++beeps_; }};
};

TEST_F(HatchScreenHooksTest, CursorSkipsTheProtectedFieldsAndWraps) {
  ProtectHatchFields(*built_, false);
  struct Case {
    int from;
    std::uint16_t command;
    int to;
  };
  for (const Case c : {Case{3, tui::kCmdNextField, 5}, Case{5, tui::kCmdPrevField, 3},
                       Case{5, tui::kCmdDown, 8}, Case{9, tui::kCmdDown, 0}, Case{0, tui::kCmdUp, 9},
                       Case{1, tui::kCmdNextField, 2}}) {
    EXPECT_EQ(Play(c.from, {c.command}), 0);
    EXPECT_EQ(built_->CurrentField(), c.to) << "from " << c.from;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(HatchScreenHooksTest, ImportedDescriptionIsNeverEntered) {
  ProtectHatchFields(*built_, true);
  Play(1, {tui::kCmdNextField});
  EXPECT_EQ(built_->CurrentField(), 3);
  Play(3, {tui::kCmdPrevField});
  EXPECT_EQ(built_->CurrentField(), 1);
  EXPECT_EQ(built_->Field(2).ReadOnlyPromptColor(), (tui::ColorPair{0x00, 0x00}));
  EXPECT_FALSE(built_->Field(1).IsReadOnly());
}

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
  const std::string value = c.field == 0 ? form_.FileName.Str() : form_.OutboundDir.Str();
  std::string message = c.message;
  message.replace(message.find('@'), 1, value);
  for (std::uint16_t command : {tui::kCmdNextField, tui::kCmdPrevField, tui::kCmdDown, kConfirm, tui::kCmdDone}) {
    errors_.clear();
    EXPECT_EQ(Play(c.field, {command}), 0) << command;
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
        RefusalCase{"MissingOutbound", 9,
                    [](tic::HatchForm& f, const std::filesystem::path& d) { f.OutboundDir = (d / "gone").string(); },
                    "@ existiert nicht"},
        RefusalCase{"FileAsOutbound", 9,
                    [](tic::HatchForm& f, const std::filesystem::path& d) { f.OutboundDir = (d / "FILE.ZIP").string(); },
                    "@ existiert nicht"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HatchScreenHooksTest, EscapeLeavesAFieldThatWouldBeRefused) {
  form_.FileName = (dir_.Path() / "NONE.ZIP").string();
  EXPECT_EQ(Play(0, {tui::kCmdCancel}), tui::kCmdCancel);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(HatchScreenHooksTest, ValidFieldsAreLeftFreely) {
  form_.OutboundDir = (dir_.Path() / "out/").string();  // a trailing slash is fine
  EXPECT_EQ(Play(0, {tui::kCmdNextField}), 0);
  EXPECT_EQ(built_->CurrentField(), 1);
  EXPECT_EQ(Play(9, {kConfirm}), kConfirm);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(HatchScreenHooksTest, ConfirmingOnAnotherFieldDoesNotCheckTheFileName) {
  form_.FileName = (dir_.Path() / "NONE.ZIP").string();
  EXPECT_EQ(Play(3, {kConfirm}), kConfirm);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(HatchScreenHooksTest, InputErrorsOnlyBeepAndHelpDoesNothing) {
  Play(1, {});
  for (int i = 0; i < 14; ++i) built_->Process({tui::kCmdChar, 'A', 0, 0});  // 13 fit
  EXPECT_EQ(form_.Replaces, "AAAAAAAAAAAAA");
  EXPECT_EQ(beeps_, 1);
  EXPECT_FALSE(built_->Process(Cmd(tui::kCmdHelp)));
  EXPECT_EQ(built_->CurrentField(), 1);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(HatchScreenHooksTest, PasswordIsShownMasked) {
  EXPECT_EQ(built_->Field(8).Shown().substr(0, 7), "****** ");
  EXPECT_EQ(built_->Field(0).Shown().substr(0, file_.size()), file_);
}

}  // namespace
}  // namespace morvak::driver

#include "driver/hatch_run.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "dialogs/message_box.h"
#include "dialogs/progress_box.h"
#include "dialogs/prompt_number.h"
#include "dialogs/waiting_box.h"
#include "driver/exported_serial.h"
#include "driver/hatch_screen.h"
#include "driver/netmail_import.h"
#include "driver/netmail_rewrite.h"
#include "driver/run_texts.h"
#include "support/cp437.h"
#include "support/net_address.h"
#include "support/text_breaks.h"
#include "support/text_helpers.h"
#include "tic/flow_entry.h"
#include "tic/tic_writer.h"
#include "tui/screen/key_codes.h"

namespace morvak::driver {
namespace {

// Error-box texts of the commit when the netmail cannot be rewritten, code
// page 437. No TIC file is made after either.

// The netmail's message file `path` could not be written.
std::string RewriteFailedText(std::string_view path) {
  return std::string("Fehler beim Schreiben von "_cp437).append(path);
}

// Message `number`, the netmail taken, is gone or another netmail now, and
// its serial finds it nowhere else.
std::string NetmailLostText(std::int32_t number) {
  return std::string("Kann "_cp437).append(support::LongToStr(number)).append(".MSG nicht wiederfinden"_cp437);
}

// The texts of the box while a hatch waits for a busy node.
std::string BusyWaitText(std::string_view node) { return "Node " + std::string(node) + " ist belegt"; }

std::string SecondsLeftText(long long seconds) {
  return "Warte noch " + std::to_string(seconds) + (seconds == 1 ? " Sekunde..." : " Sekunden...");
}

// Tells the operator, while a hatch waits for another program's busy file,
// which node it waits for and how many seconds the wait may still last.
// Owned by the commit step for one hatch; closing or destroying it puts
// back the screen under its box.
class BusyWaitNotice {
 public:
  // Pre: toolkit outlives the notice.
  BusyWaitNotice(tui::Toolkit& toolkit, std::string_view recipientAddress)
      : toolkit_(toolkit), node_(tic::FlowNodeName(support::ParseNetAddress(support::CutAtTextBreak(recipientAddress)))) {}

  // Called before each pause of the wait; the box comes up on the first
  // call and shows the whole seconds left, rounded up.
  void Update(std::chrono::milliseconds left) {
    const long long seconds = (left.count() + 999) / 1000;
    if (!box_) {
      box_ = std::make_unique<dialogs::WaitingBox>(toolkit_, kBusyWaitTitle, BusyWaitText(node_),
                                                   SecondsLeftText(seconds));
    } else if (seconds != shownSeconds_) {
      box_->SetStatus(SecondsLeftText(seconds));
    }
    shownSeconds_ = seconds;
  }
  void Close() { box_.reset(); }

 private:
  tui::Toolkit& toolkit_;
  std::string node_;
  long long shownSeconds_ = -1;
  std::unique_ptr<dialogs::WaitingBox> box_;
};

}  // namespace

HatchRun::HatchRun(tui::Toolkit& toolkit, support::Clock& clock, support::FileSystem& files,
                   RunArguments arguments, tic::BusyWait busyWait)
    : toolkit_(toolkit),
      clock_(clock),
      files_(files),
      arguments_(std::move(arguments)),
      busyWait_(std::move(busyWait)) {}

HatchRun::~HatchRun() = default;

int HatchRun::Run() {
  if (auto end = StartUp()) return *end;
  if (auto end = OpenNetmailFolder()) return *end;
  bool taken = wanted_.Serial != 0 && TakeNetmail(*base_, wanted_, 0);
  // An export that names its address takes only the netmail with that very
  // MSGID; without one the operator picks the netmail by number.
  if (!taken && (wanted_.Serial == 0 || wanted_.Address)) {
    if (auto end = ChooseByNumber()) return *end;
    taken = TakeNetmail(*base_, wanted_, chosenNumber_);
  }
  if (auto end = ImportTakenNetmail(taken)) return *end;
  return EditAndCommit();
}

std::optional<int> HatchRun::StartUp() {
  for (std::string_view line : kBanner) toolkit_.WriteConsoleLine(line);
  if (!arguments_.ExportedNetmail) {
    for (std::string_view line : kUsage) toolkit_.WriteConsoleLine(line);
  }
  form_ = {};
  form_.Description = kDefaultDescription;
  descriptions_.clear();

  const ConfigurationStatus status = ReadConfiguration(files_, arguments_.ConfigPath, config_);
  if (status == ConfigurationStatus::OutOfMemory) return FatalMessage(kNoMemory);
  if (status == ConfigurationStatus::CannotOpen) {
    toolkit_.WriteConsoleLine(ConfigurationFailureText(status, arguments_.ConfigPath));
  }
  form_.OutboundDir = config_.OutboundDir;
  return std::nullopt;
}

std::optional<int> HatchRun::OpenNetmailFolder() {
  wanted_ = ReadExportedMsgId(files_, arguments_.ExportedNetmail.value_or(std::string{}));
  chosenNumber_ = 0;
  base_ = msgbase::MsgBase::Init(clock_, files_);
  if (!base_) return FatalMessage(kNoMemory);
  base_->SetFolder(config_.NetmailDir);
  if (base_->OpenFolder() != msgbase::MsgOutcome::Ok) {
    return FatalMessage("Kann Netmailverzeichnis \"" + config_.NetmailDir.Str() + "\" nicht finden");
  }
  return std::nullopt;
}

std::optional<int> HatchRun::ImportTakenNetmail(bool taken) {
  if (taken) {
    if (!ImportNetmail(*base_, form_, descriptions_)) return FatalMessage(kNoMemory);
    // A message that did not open gives an empty form and no netmail to rewrite.
    if (base_->Work()->MsgOpen) taken_ = DescribeTaken(*base_);
  }
  CompleteFromBoss(config_.BossList, form_);
  return std::nullopt;
}

std::optional<int> HatchRun::ChooseByNumber() {
  if (base_->CountMessages() == 0) return FatalMessage(kNoNetmails);
  const std::string prompt = support::CenterVisible("Kann Mail nicht auswerten.", 45) +
                             "\nBitte die Nummer des MSG-Files eingeben";
  if (dialogs::PromptNumber(toolkit_, prompt, 0, dialogs::NumberKind::Signed32, 1, base_->HighestNumber(),
                            chosenNumber_) == dialogs::PromptAnswer::Cancelled) {
    return kExitDone;
  }
  if (!base_->MessageExists(chosenNumber_)) {
    return FatalMessage("Kann " + support::LongToStr(chosenNumber_) + ".MSG nicht finden");
  }
  return std::nullopt;
}

int HatchRun::EditAndCommit() {
  const tui::ColorSet colors = HatchScreenColors();
  tui::Mouse& mouse = toolkit_.GetMouse();
  mouse.SetCursor({kMouseCursorChar, colors.Attr(tui::ColorRole::MouseCursor, toolkit_.IsMonochrome())});
  const tui::ToolkitError status = BuildEntryScreen(screen_, toolkit_, form_, colors);
  if (status != tui::ToolkitError{}) {
    toolkit_.WriteConsoleLine("Error initializing entry screen: " + support::LongToStr(status.Code()));
    return FatalMessage("");
  }
  HatchScreenHooks hooks(
      form_, files_, [this](std::string_view text) { ShowError(text); }, [this] { toolkit_.Bell(); });
  hooks.InstallOn(*screen_);
  screen_->Commands().AddCommand(kConfirmCommand, tui::kKeyEnter);
  screen_->Commands().EnableMouse(mouse.IsPresent());
  ProtectHatchFields(*screen_, !descriptions_.empty());
  toolkit_.GetScreen().Fill(kBackgroundFill.Char, kBackgroundFill.Attr);

  for (;;) {
    if (mouse.IsPresent()) mouse.Show();
    const tui::Command command = screen_->Run();
    mouse.Hide();
    if (command != kConfirmCommand) break;
    auto refusal = FindMissingField(form_);
    if (!refusal) refusal = FindUnsendableValue(form_);
    if (!refusal) refusal = FindFileNameTooLong(form_);
    if (refusal) {
      ShowError(refusal->Message);
      screen_->SetNextField(static_cast<int>(refusal->Field));
      continue;
    }
    screen_->Erase();
    // The netmail that attaches the file and the TIC file never disagree:
    // without the rewrite no TIC file is made.
    if (!CommitNetmail()) {
      screen_->SetNextField(static_cast<int>(tic::HatchField::FileName));
      continue;
    }
    const tic::TicResult result = HatchFile();
    if (result == tic::kTicWritten) break;
    screen_->SetNextField(static_cast<int>(*result));
  }
  screen_.reset();
  toolkit_.GetScreen().Fill(' ', tui::kNormalAttr);
  toolkit_.Flush();
  return kExitDone;
}

bool HatchRun::CommitNetmail() {
  if (taken_.Number == 0) {
    // No netmail was taken: there is none to rewrite.
    base_.reset();
    return true;
  }
  // Another program may have saved, deleted or cut the netmail while the
  // form was shown: each confirmation opens the folder anew and rewrites
  // the netmail only where it still is the one imported, or found again by
  // its MSGID. base_ keeps the file last read open to compare with.
  const RewriteResult result = RewriteTakenNetmail(clock_, files_, config_.NetmailDir, taken_, base_, form_);
  switch (result.Status) {
    case RewriteStatus::Written:
      NoteRewritten(taken_, form_);
      return true;
    case RewriteStatus::Failed:
      // What reached the disk is not known: either texts may stand there now.
      NoteRewritten(taken_, form_);
      ShowError(RewriteFailedText(result.Path));
      return false;
    case RewriteStatus::NotFound:
      break;
  }
  ShowError(NetmailLostText(taken_.Number));
  return false;
}

tic::TicResult HatchRun::HatchFile() {
  dialogs::ProgressBox progress(toolkit_, form_.FileName.View());
  BusyWaitNotice notice(toolkit_, form_.RecipientAddress);
  tic::BusyWait wait = busyWait_;
  wait.Waiting = [&notice](const std::string&, std::chrono::milliseconds left) { notice.Update(left); };
  // The boxes go before an error box comes up, and before the run clears
  // the screen.
  const auto showError = [&](std::string_view text) {
    progress.Close();
    notice.Close();
    ShowError(text);
  };
  const auto report = [&progress](std::uint64_t done, std::uint64_t total) { return progress.Report(done, total); };
  return tic::WriteTic(form_, descriptions_, clock_, files_, showError, wait, report);
}

void HatchRun::ShowError(std::string_view text) { dialogs::ErrorBox(toolkit_, text); }

int HatchRun::FatalMessage(std::string_view text) {
  if (!text.empty()) toolkit_.WriteConsoleLine(text);
  toolkit_.WriteConsoleLine("");
  toolkit_.WriteConsole(kPressAnyKey);
  toolkit_.WaitForKey();
  toolkit_.WriteConsoleLine("");
  return kExitFatal;
}

}  // namespace morvak::driver

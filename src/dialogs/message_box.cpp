#include "dialogs/message_box.h"

#include <variant>

#include "dialogs/box_colors.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/error_text_rules.h"
#include "dialogs/frame_click.h"
#include "dialogs/move_resize.h"
#include "dialogs/window_decoration.h"
#include "tui/screen/key_codes.h"
#include "tui/views/button_release.h"
#include "tui/views/toolkit.h"
#include "tui/views/toolkit_errors.h"

namespace morvak::dialogs {

namespace {

// A move or zoom that could not save the screen is reported as the toolkit's
// memory error in the non-fatal class.
constexpr tui::ToolkitError kNoMemoryInDialog = tui::kErrNoMemory.InClass(support::ErrorClass::NonFatalIo);

// Keys of the boxes beyond the toolkit's dialog set: F5 zooms, Ctrl-F5 starts
// moving or sizing by keyboard.
void BindWindowKeys(tui::CommandProcessor& commands) {
  commands.AddCommand(ZoomCommand, tui::FunctionKey(5));
  commands.AddCommand(MoveResizeCommand, tui::CtrlFunctionKey(5));
}

// One run of a box: processing passes of the box, each followed by what the
// command that ended it asks for (a click on the frame, a keyboard move, a
// zoom), all fed by the one event loop of Run. What a frame click or a
// keyboard move leaves to be done takes the events until it is done; a click
// is followed up to the release of the mouse buttons.
class BoxRun {
 public:
  explicit BoxRun(tui::DialogBox& box)
      : box_(box),
        window_(box.GetWindow()),
        toolkit_(window_.GetToolkit()),
        target_{window_, box.Commands()} {}

  tui::Command Run() {
    BeginPass();
    while (phase_ != Phase::Over) Feed(toolkit_.NextEvent());
    // A drag or a zoom may have put the mouse cursor where the pointer is
    // not; the screen after the box shows it where the pointer is.
    toolkit_.GetMouse().FollowPointer();
    return command_;
  }

 private:
  enum class Phase : std::uint8_t {
    Processing,    // a pass of the box takes the events
    Following,     // what a key left (a keyboard move); another pass comes after
    AfterClick,    // what a click on the frame left; another pass comes after
    ClosingClick,  // the release of a click that ends the run
    Over,
  };

  void BeginPass() {
    if (box_.BeginPass()) {
      phase_ = Phase::Processing;
      return;
    }
    // A box whose window could not open ends at once.
    command_ = tui::Command::None;
    phase_ = Phase::Over;
  }

  void Feed(const tui::Event& event) {
    if (phase_ != Phase::Processing) {
      if (target_.Follow->Feed(event) == tui::GestureState::Done) FollowEnded();
      return;
    }
    const auto ended = box_.Feed(event);
    if (!ended) return;
    if (const auto* press = std::get_if<tui::MouseEvent>(&event)) target_.Press = *press;
    PassEnded(*ended);
  }

  void PassEnded(tui::Command command) {
    command_ = command;
    target_.LastCommand = command;
    if (tui::IsMouseClick(command)) {
      ClickEnded();
    } else if (command == MoveResizeCommand) {
      if (!KeyboardMoveResize(target_)) window_.ReportError(kNoMemoryInDialog);
      phase_ = Phase::Following;
    } else if (command == ZoomCommand) {
      if (window_.HasOption(tui::kWinResizable) && !ToggleZoom(window_)) {
        window_.ReportError(kNoMemoryInDialog);
      }
      phase_ = Phase::Following;
    } else {
      phase_ = Phase::Over;
      return;
    }
    if (!target_.Follow || target_.Follow->IsOver()) FollowEnded();
  }

  void ClickEnded() {
    const FrameClickResult hit = HandleFrameClick(target_);
    if (hit == FrameClickResult::CloseBox) {
      command_ = tui::Command::Cancel;
      phase_ = Phase::ClosingClick;
    } else if (IsFrameGesture(hit)) {
      command_ = tui::Command::None;
      phase_ = Phase::AfterClick;
    } else {
      command_ = tui::Command::Accept;
      phase_ = Phase::ClosingClick;
    }
    // What a click leaves ends with the buttons released; a click that
    // leaves nothing is followed by that wait alone.
    if (!target_.Follow) target_.Follow = std::make_unique<tui::ButtonRelease>(toolkit_);
  }

  void FollowEnded() {
    target_.Follow.reset();
    const bool clicked = phase_ == Phase::AfterClick || phase_ == Phase::ClosingClick;
    if (clicked) toolkit_.DiscardMouseEvents();
    if (phase_ == Phase::ClosingClick || !window_.IsOpen()) {
      phase_ = Phase::Over;
      return;
    }
    BeginPass();
  }

  tui::DialogBox& box_;
  tui::Window& window_;
  tui::Toolkit& toolkit_;
  FrameTarget target_;
  Phase phase_ = Phase::Processing;
  tui::Command command_ = tui::Command::None;
};

}  // namespace

std::unique_ptr<tui::DialogBox> BuildDialogBox(tui::Toolkit& toolkit, const BoxRequest& request,
                                               std::uint16_t& errorCode) {
  errorCode = 0;
  // A box waits for a terminal large enough to show it, and is centred on
  // the screen as it is then.
  toolkit.WaitForRoom();
  const tui::Screen& screen = toolkit.GetScreen();
  // The boxes' command processors get no help routine, so no help button.
  const BoxLayout layout = LayoutDialogBox(request, screen.Columns(), screen.Rows(), false);
  const tui::Rect inner{layout.Inner.X1, layout.Inner.Y1, layout.Inner.X2, layout.Inner.Y2};
  auto box = std::make_unique<tui::DialogBox>(toolkit, inner, BoxColors, kBoxOptions, BoxControlColors);
  if (box->ErrorStatus() != 0) {
    errorCode = box->ErrorStatus();
    return nullptr;
  }

  DecorateWindow(box->GetWindow(), request.Title, BoxColors);
  for (const TextPlace& text : layout.TextRows) box->AddStaticText(text.Row, text.Column, text.Text);
  for (const ButtonPlace& button : layout.Buttons) {
    box->AddButton(button.Label, button.Column, button.Row, button.Width, button.Command,
                   request.HelpIndex, button.IsDefault);
  }
  tui::CommandProcessor& commands = box->Commands();
  BindWindowKeys(commands);
  commands.EnableMouse(true);

  if (box->ErrorStatus() != 0) {
    errorCode = box->ErrorStatus();
    return nullptr;
  }
  return box;
}

std::unique_ptr<tui::DialogBox> BuildDialogBox(tui::Toolkit& toolkit, const BoxRequest& request) {
  std::uint16_t errorCode = 0;
  return BuildDialogBox(toolkit, request, errorCode);
}

void RunDialogBox(tui::DialogBox* box, tui::Command& command) {
  if (box == nullptr) return;
  command = BoxRun(*box).Run();
}

BoxRequest MessageBoxRequest(std::string_view title, std::string_view text,
                             std::uint16_t helpIndex) {
  BoxRequest request;
  request.Text = text;
  request.Title = title;
  request.Labels = "&Ok";
  request.Commands = kMessageBoxCommands;
  request.CommandCount = 1;
  request.DefaultButton = 1;
  request.ExtraRows = 0;
  request.HelpIndex = helpIndex;
  return request;
}

void MessageBox(tui::Toolkit& toolkit, std::string_view title, std::string_view text,
                std::uint16_t helpIndex) {
  const BoxRequest request =
      MessageBoxRequest(title, text, helpIndex == 0 ? kMessageBoxHelpIndex : helpIndex);
  std::unique_ptr<tui::DialogBox> box = BuildDialogBox(toolkit, request);
  tui::Command command = tui::Command::None;
  RunDialogBox(box.get(), command);
}

void ErrorBox(tui::Toolkit& toolkit, std::string_view text, std::uint16_t helpIndex) {
  MessageBox(toolkit, kErrorBoxTitle, ErrorBoxText(text),
             helpIndex == 0 ? kErrorBoxHelpIndex : helpIndex);
}

}  // namespace morvak::dialogs

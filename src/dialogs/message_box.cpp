#include "dialogs/message_box.h"

#include "dialogs/box_colors.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/error_text_rules.h"
#include "dialogs/frame_click.h"
#include "dialogs/move_resize.h"
#include "dialogs/window_decoration.h"
#include "tui/screen/key_codes.h"

namespace morvak::dialogs {

namespace {

constexpr std::uint16_t kNoMemoryInDialog = 10008;

// Keys of the boxes beyond the toolkit's dialog set: F5 zooms, Ctrl-F5 starts
// moving or sizing by keyboard.
void BindWindowKeys(tui::CommandProcessor& commands) {
  commands.AddCommand(ZoomCommand, tui::FunctionKey(5));
  commands.AddCommand(MoveResizeCommand, tui::CtrlFunctionKey(5));
}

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
  auto box = std::make_unique<tui::DialogBox>(toolkit, inner, BoxColors, BoxOptions, BoxControlColors);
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

void RunDialogBox(tui::DialogBox* box, std::uint16_t& command) {
  if (box == nullptr) return;
  tui::Window& window = box->GetWindow();
  tui::Toolkit& toolkit = window.GetToolkit();
  tui::Mouse& mouse = toolkit.GetMouse();
  int mouseColumn = mouse.Column();
  int mouseRow = mouse.Row();
  for (bool done = false; !done;) {
    mouseColumn = mouse.Column();
    mouseRow = mouse.Row();
    command = box->Run();
    done = true;
    if (IsMouseClickCommand(command)) {
      FrameTarget target{window, box->Commands(), command};
      const FrameClickResult hit = HandleFrameClick(target);
      if (hit == CloseBox) {
        command = CancelCommand;
      } else if (hit == MoveRegion || hit == SizeCorner || hit == ZoomClick) {
        command = 0;
        done = false;
      } else {
        command = AcceptCommand;
      }
      toolkit.WaitForButtonsReleased();
      toolkit.DiscardMouseEvents();
    } else if (command == MoveResizeCommand) {
      FrameTarget target{window, box->Commands(), command};
      if (!KeyboardMoveResize(target)) window.ReportError(kNoMemoryInDialog);
      done = false;
    } else if (command == ZoomCommand) {
      if (window.HasOption(tui::kWinResizable) && !ToggleZoom(window)) {
        window.ReportError(kNoMemoryInDialog);
      }
      done = false;
    }
    // A box whose window could not open ends at once.
    if (!window.IsOpen()) done = true;
  }
  mouse.MoveTo(mouseColumn, mouseRow);
}

BoxRequest MessageBoxRequest(std::string_view title, std::string_view text,
                             std::uint16_t helpIndex) {
  BoxRequest request;
  request.Text = text;
  request.Title = title;
  request.Labels = "&Ok";
  request.Commands = MessageBoxCommands;
  request.CommandCount = 1;
  request.DefaultButton = 1;
  request.ExtraRows = 0;
  request.HelpIndex = helpIndex;
  return request;
}

void MessageBox(tui::Toolkit& toolkit, std::string_view title, std::string_view text,
                std::uint16_t helpIndex) {
  const BoxRequest request =
      MessageBoxRequest(title, text, helpIndex == 0 ? MessageBoxHelpIndex : helpIndex);
  std::unique_ptr<tui::DialogBox> box = BuildDialogBox(toolkit, request);
  std::uint16_t command = 0;
  RunDialogBox(box.get(), command);
}

void ErrorBox(tui::Toolkit& toolkit, std::string_view text, std::uint16_t helpIndex) {
  MessageBox(toolkit, ErrorBoxTitle, ErrorBoxText(text),
             helpIndex == 0 ? ErrorBoxHelpIndex : helpIndex);
}

}  // namespace morvak::dialogs

#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "dialogs/box_layout.h"
#include "tui/views/dialog_box.h"
#include "tui/views/toolkit.h"

namespace morvak::dialogs {

// Window options of every box: framed, cleared, opening and closing with
// the outline animation, putting back the screen under it, resizable and
// zoomable by the user, and a look of its own while not active.
inline constexpr tui::WindowOptions kBoxOptions = tui::kWinFramed | tui::kWinClear | tui::kWinExplode |
                                            tui::kWinSaveUnder | tui::kWinResizable |
                                            tui::kWinZoomable | tui::kWinAltFrame;

// Builds a decorated dialog box centred on the screen with the request's
// text, title and buttons. None when the box cannot be made (a screen too
// small, a control that does not fit); errorCode then holds the toolkit's
// error code. The caller owns the box, runs it with RunDialogBox and
// destroys it, which puts back the screen under it.
std::unique_ptr<tui::DialogBox> BuildDialogBox(tui::Toolkit& toolkit, const BoxRequest& request,
                                               std::uint16_t& errorCode);
std::unique_ptr<tui::DialogBox> BuildDialogBox(tui::Toolkit& toolkit, const BoxRequest& request);

// Runs the box until a command ends it and gives that command: a click on the
// close box gives Cancel, a click elsewhere that no control takes gives
// Accept; moving, sizing and zooming keep the box running. Nothing when
// box is none.
void RunDialogBox(tui::DialogBox* box, tui::Command& command);

// What a message box is built from: the text, the title and the one default
// button "&Ok" with command 3. The help index is taken as given.
BoxRequest MessageBoxRequest(std::string_view title, std::string_view text,
                             std::uint16_t helpIndex = 0);

// A box with a title, a text and the one button "&Ok"; returns once it is
// closed. Help index 0 means 110.
void MessageBox(tui::Toolkit& toolkit, std::string_view title, std::string_view text,
                std::uint16_t helpIndex = 0);

// The message box "Fehlermeldung" with text, " !" appended when the text has
// no "!". Help index 0 means 111.
void ErrorBox(tui::Toolkit& toolkit, std::string_view text, std::uint16_t helpIndex = 0);

}  // namespace morvak::dialogs

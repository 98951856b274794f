#include "driver/hatch_screen.h"

#include "driver/hatch_entry_fields.h"
#include "driver/hatch_screen_layout.h"

namespace morvak::driver {

std::uint16_t BuildEntryScreen(std::unique_ptr<tui::EntryScreen>& screen, tui::Toolkit& toolkit,
                               tic::HatchForm& form, const tui::ColorSet& colors) {
  screen = std::make_unique<tui::EntryScreen>(toolkit, kHatchWindowInner, tui::kSingleFrame, colors,
                                              kHatchWindowOptions);
  tui::Window& window = screen->GetWindow();
  if (window.InitStatus() != 0) {
    return window.InitStatus();
  }
  window.ActiveFrame().AddText(kHatchFooter, tui::FramePlace::BottomCentre);
  window.ActiveFrame().AddText(kHatchTitle, tui::FramePlace::TopLeft);
  screen->SetWrapMode(true);
  AddHatchFields(*screen, form);
  return screen->ErrorStatus();
}

}  // namespace morvak::driver

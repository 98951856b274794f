/*
 * Supplies the hatch screen's colors, starting from one default pair for all roles and then
 * replacing those the screen uses.
 */
#include "driver/hatch_screen_layout.h"

namespace morvak::driver {

tui::ColorSet HatchScreenColors() {
  using tui::ColorRole;
  tui::ColorSet set;
  // Pairs this screen does not show keep a quiet grey on blue.
  set.Pairs.fill({0x17, 0x07});
  // The first value is the color attribute, background in the high digit; the second serves
  // monochrome. These lines must follow the fill, which would otherwise undo them.
  set[ColorRole::Text] = {0x0B, 0x0F};
  set[ColorRole::Control] = {0x1E, 0x0F};
  set[ColorRole::Frame] = {0x07, 0x07};
  set[ColorRole::Header] = {0x0F, 0x70};
  set[ColorRole::Shadow] = {0x08, 0x0F};
  set[ColorRole::Highlight] = {0x4F, 0x70};
  set[ColorRole::Prompt] = {0x03, 0x07};
  set[ColorRole::SelectedPrompt] = {0x0E, 0x07};
  set[ColorRole::ProtectedPrompt] = {0x08, 0x07};
  set[ColorRole::Field] = {0x1B, 0x07};
  set[ColorRole::SelectedField] = {0x1F, 0x0F};
  set[ColorRole::ProtectedField] = {0x0B, 0x07};
  set[ColorRole::ScrollBar] = {0x13, 0x07};
  set[ColorRole::Slider] = {0x1F, 0x0F};
  set[ColorRole::HotSpot] = {0x71, 0x0F};
  set[ColorRole::MouseCursor] = {0x4F, 0x70};
  return set;
}

}  // namespace morvak::driver

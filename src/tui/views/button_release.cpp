#include "tui/views/button_release.h"

#include <variant>

#include "tui/views/toolkit.h"

namespace morvak::tui {

bool ButtonRelease::IsOver() const { return !toolkit_->GetMouse().IsAnyButtonHeld(); }

GestureState ButtonRelease::Feed(const Event& event) {
  if (std::holds_alternative<KeyEvent>(event)) {
    toolkit_->PushBack(event);
    toolkit_->GetMouse().ReleaseAll();
    return GestureState::Done;
  }
  return IsOver() ? GestureState::Done : GestureState::Going;
}

}  // namespace morvak::tui

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "support/bounded_text.h"

namespace morvak::tui {

// Where the text of a field lives outside the toolkit: read when the field
// starts editing and written back after every change, so that the caller's
// record always holds what the operator typed.
struct TextBinding {
  std::function<std::string()> Load;
  std::function<void(std::string_view)> Store;

  // Pre: `text` outlives the binding.
  static TextBinding To(std::string& text) {
    return {[&text] { return text; }, [&text](std::string_view value) { text.assign(value); }};
  }

  // Pre: `text` outlives the binding.
  template <std::size_t N>
  static TextBinding To(support::BoundedText<N>& text) {
    return {[&text] { return text.Str(); }, [&text](std::string_view value) { text = value; }};
  }
};

}  // namespace morvak::tui

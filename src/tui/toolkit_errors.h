#pragma once

#include "support/error_text.h"

namespace morvak::tui {

using support::ErrorClass;
using support::ToolkitError;

// The error codes the toolkit reports (their English texts are support's
// ErrorText), one name each.
inline constexpr ToolkitError kErrNoMemory{ErrorClass::Fatal, 8};
inline constexpr ToolkitError kErrPartialMatch{ErrorClass::Fatal, 2050};     // key sequence clashes with another
inline constexpr ToolkitError kErrBadCoordinates{ErrorClass::Fatal, 8100};   // window outside the screen or its limits
inline constexpr ToolkitError kErrZoomedTwice{ErrorClass::Fatal, 8105};      // zoom of a zoomed window
inline constexpr ToolkitError kErrNotSizeable{ErrorClass::Fatal, 8107};      // zoom of a window that may not zoom
inline constexpr ToolkitError kErrTooManyFields{ErrorClass::Fatal, 8300};    // a second edit field in a dialog box
inline constexpr ToolkitError kErrBadFieldCoordinates{ErrorClass::Fatal, 8301};  // a control outside its window
inline constexpr ToolkitError kErrNoFields{ErrorClass::Fatal, 8303};         // an entry screen run without fields
inline constexpr ToolkitError kErrInvalidCharacter{ErrorClass::Warning, 7005};  // a field left with a character its picture refuses
inline constexpr ToolkitError kErrFieldFull{ErrorClass::Warning, 7110};      // a field's text would outgrow its picture

}  // namespace morvak::tui

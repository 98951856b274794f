#pragma once

#include "support/error_text.h"

namespace morvak::tui {

using support::ErrorClass;
using support::ToolkitError;

// The error codes the toolkit reports, one name each (their English texts
// are support's ErrorText). Failures to build or show a window or control
// are fatal; what the operator typed is a user input error.

// No memory to save the screen or to add a control.
inline constexpr ToolkitError kErrNoMemory{ErrorClass::Fatal, 8};
// A key sequence clashes with a binding of one of its keys.
inline constexpr ToolkitError kErrPartialMatch{ErrorClass::Fatal, 2050};
// A window outside the screen or its limits, or a terminal too small.
inline constexpr ToolkitError kErrBadCoordinates{ErrorClass::Fatal, 8100};
// Zooming a zoomed window; zooming one that may not zoom.
inline constexpr ToolkitError kErrZoomedTwice{ErrorClass::Fatal, 8105};
inline constexpr ToolkitError kErrNotSizeable{ErrorClass::Fatal, 8107};
// A second edit field in a dialog box; a field or control outside its
// window; an entry screen run without fields.
inline constexpr ToolkitError kErrTooManyFields{ErrorClass::Fatal, 8300};
inline constexpr ToolkitError kErrBadFieldCoordinates{ErrorClass::Fatal, 8301};
inline constexpr ToolkitError kErrNoFields{ErrorClass::Fatal, 8303};
// A field left with a character its picture refuses; a field whose text
// would outgrow its picture.
inline constexpr ToolkitError kErrInvalidCharacter{ErrorClass::Warning, 7005};
inline constexpr ToolkitError kErrFieldFull{ErrorClass::Warning, 7110};

}  // namespace morvak::tui

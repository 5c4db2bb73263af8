#pragma once
// The settings window's context help: the popup topic of a control (the title bar's "?" button
// or F1) and the "What's This?" menu of a right click, from the compiled help file beside the
// programs. Without the file, or without the help viewer, nothing is shown.
#include <windows.h>

#include "platform/shell.h"

namespace wisket::win32 {

// Shows the popup topic of `control` (or of the nearest container with a help id) at `at`.
void ShowHelpPopup(Shell& shell, HWND window, HWND control, POINT at);
// Shows the "What's This?" menu for `control`, whose choice shows its popup topic.
void ShowHelpMenu(Shell& shell, HWND window, HWND control);

}  // namespace wisket::win32

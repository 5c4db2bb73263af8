#pragma once
// How frmSetting's window names its controls to the system: the window class and the control
// ids. Programs that drive the window from outside (the GUI tests) find controls by these.
#include <windows.h>

#include "platform/setting_view.h"

namespace wisket::win32 {

inline constexpr wchar_t kSettingsWindowClass[] = L"WisketSettings";
inline constexpr wchar_t kFrameClass[] = L"WisketFrame";

// OK and Cancel carry the ids the dialog keys send (Enter, Escape); every other control
// 100 + its place in Ctl.
// The line that shows how far a long OK is, made when it is first needed.
inline constexpr int kSavingProgressId = 99;
constexpr int ControlId(Ctl c) {
  return c == Ctl::cmdOk ? IDOK : c == Ctl::cmdCancel ? IDCANCEL : 100 + static_cast<int>(c);
}

}  // namespace wisket::win32

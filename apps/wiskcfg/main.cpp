// Wiskcfg: the settings program. One window; it ends when the window closes.
#include <windows.h>

#include <commctrl.h>

#include "apps/wiskcfg/frm_setting_window.h"
#include "platform/win32/dll_search.h"
#include "platform/win32/win32_platform.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Before the first call into comctl32.dll, which loads it.
  wisket::win32::RestrictDllSearchToSystem();
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);
  // Owns the single-instance claim for the life of the program.
  wisket::win32::Win32Platform platform;
  wisket::win32::FrmSettingWindow window(instance, platform);
  return window.Run();
}

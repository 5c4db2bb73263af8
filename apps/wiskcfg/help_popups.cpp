#include "apps/wiskcfg/help_popups.h"

#include <htmlhelp.h>

#include <string>

#include "platform/text_ids.h"
#include "platform/win32/dll_search.h"
#include "settings/frm_setting.h"
#include "support/settings_file.h"

namespace wisket::win32 {
namespace {

// HtmlHelpW from hhctrl.ocx, loaded on first use so that a system without it still runs the
// program; null when it is not there.
using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
HtmlHelpFn HtmlHelpEntry() {
  static HtmlHelpFn entry = [] {
    HMODULE module = LoadSystemLibrary(L"hhctrl.ocx");
    return module ? reinterpret_cast<HtmlHelpFn>(
                        reinterpret_cast<void*>(GetProcAddress(module, "HtmlHelpW")))
                  : nullptr;
  }();
  return entry;
}

std::wstring HelpPath(Shell& shell) {
  const std::wstring folder = AppFolder(shell);
  // Without the help file there is nothing to show; the help viewer would only complain.
  if (GetFileAttributesW((folder + kHelpFileName).c_str()) == INVALID_FILE_ATTRIBUTES) return {};
  if (!HtmlHelpEntry()) return {};
  // The topics in the language of the window's texts, from the same string table.
  return folder + shell.LoadText(IDS_HELP_POPUP_TOPICS);
}

// The help id of a control, or of the nearest container that has one.
DWORD HelpIdOf(HWND hwnd, HWND top) {
  for (; hwnd && hwnd != top; hwnd = GetParent(hwnd))
    if (DWORD id = GetWindowContextHelpId(hwnd)) return id;
  return 0;
}

}  // namespace

void ShowHelpPopup(Shell& shell, HWND window, HWND control, POINT at) {
  const DWORD id = HelpIdOf(control, window);
  if (!id) return;
  const std::wstring path = HelpPath(shell);
  if (path.empty()) return;
  HH_POPUP popup = {};
  popup.cbStruct = sizeof popup;
  popup.idString = id;
  popup.pt = at;
  popup.clrForeground = static_cast<COLORREF>(-1);
  popup.clrBackground = static_cast<COLORREF>(-1);
  popup.rcMargins = RECT{-1, -1, -1, -1};
  HtmlHelpEntry()(window, path.c_str(), HH_DISPLAY_TEXT_POPUP, reinterpret_cast<DWORD_PTR>(&popup));
}

void ShowHelpMenu(Shell& shell, HWND window, HWND control) {
  const DWORD id = HelpIdOf(control, window);
  if (!id) return;
  const std::wstring path = HelpPath(shell);
  if (path.empty()) return;
  DWORD ids[] = {static_cast<DWORD>(GetDlgCtrlID(control)), id, 0, 0};
  HtmlHelpEntry()(control, path.c_str(), HH_TP_HELP_CONTEXTMENU, reinterpret_cast<DWORD_PTR>(ids));
}

}  // namespace wisket::win32

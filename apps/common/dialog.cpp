#include "apps/common/dialog.h"

#include <algorithm>
#include <utility>

namespace wisket::win32 {

void DialogBehaviour::SetButtons(std::vector<HWND> buttons) {
  buttons_ = std::move(buttons);
  default_ = buttons_.empty() ? nullptr : buttons_.front();
}

// As in a dialog: a push button that has the focus is the default (Enter presses it) and looks
// it; otherwise the first is.
void DialogBehaviour::FocusMoved(HWND control) {
  if (buttons_.empty()) return;
  const bool isButton = std::find(buttons_.begin(), buttons_.end(), control) != buttons_.end();
  default_ = isButton ? control : buttons_.front();
  for (HWND button : buttons_)
    SendMessageW(button, BM_SETSTYLE, button == default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

int DialogBehaviour::DefaultId() const { return default_ ? GetDlgCtrlID(default_) : IDOK; }

bool DialogBehaviour::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             LRESULT& result) {
  switch (message) {
    case DM_GETDEFID:
      result = MAKELRESULT(DefaultId(), DC_HASDEFID);
      return true;
    case WM_NEXTDLGCTL: {
      // The dialog keys (Tab, a label's access key) ask the window for this, as a dialog
      // would answer it: the given control, or the next or previous one in the Tab order.
      result = 0;
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(window, GetFocus(), wParam != 0);
      if (!target) return true;
      SetFocus(target);
      if (GetFocus() == target && (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessageW(target, EM_SETSEL, 0, -1);
      return true;
    }
    case WM_ACTIVATE:
      // The focus goes back to the control that had it.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) lastFocus_ = focus;
      } else if (lastFocus_ && IsWindow(lastFocus_)) {
        SetFocus(lastFocus_);
      }
      result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace wisket::win32

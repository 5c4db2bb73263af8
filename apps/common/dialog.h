#pragma once
// What a dialog does for its controls, for a top-level window that is not one (its own class,
// its own message loop with IsDialogMessage): the default button that Enter presses and that
// follows the focus among the push buttons, WM_NEXTDLGCTL for Tab and the access keys, and the
// focus given back to the control that had it when the window is activated again.
#include <windows.h>

#include <vector>

namespace wisket::win32 {

class DialogBehaviour {
 public:
  // `buttons`: the window's push buttons; the first is the default unless another has the
  // focus.
  void SetButtons(std::vector<HWND> buttons);
  // The control that gets the focus when the window is first activated.
  void SetFirstFocus(HWND control) { lastFocus_ = control; }
  // The focus moved into `control`: the default button follows.
  void FocusMoved(HWND control);
  // The id of the default button, as DM_GETDEFID answers.
  int DefaultId() const;
  // Answers the messages of a dialog's behaviour (DM_GETDEFID, WM_NEXTDLGCTL, WM_ACTIVATE) for
  // `window`; true when it did, with the result in `result`.
  bool Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  std::vector<HWND> buttons_;
  HWND default_ = nullptr;
  HWND lastFocus_ = nullptr;
};

}  // namespace wisket::win32

#pragma once
// The cleaner's progress window as the run drives it.
#include <string>

#include "platform/canvas.h"

namespace wisket {

class RunView {
 public:
  virtual ~RunView() = default;
  virtual void SetCaption(const std::wstring& text) = 0;
  virtual void SetCancelCaption(const std::wstring& text) = 0;
  virtual void SetLabel(const std::wstring& text) = 0;
  // Shows the window, not modal; returns at once.
  virtual void Show() = 0;
  // Repaints the whole window at once (background, label, then the bar through Form_Paint).
  virtual void RepaintNow() = 0;
  // Lets the window handle what is waiting: repaints and a press of the cancel button.
  virtual void ProcessPendingEvents() = 0;
  // Warning box: text, title, exclamation icon, one OK button ; waits for OK.
  virtual void ShowWarning(const std::wstring& text, const std::wstring& title) = 0;
  // The window's own private device context, valid for the life of the window.
  virtual Canvas& DeviceContext() = 0;
};

}  // namespace wisket

#pragma once
// The cleaner's progress window as the run drives it, and the device context the bar paints on.
#include <cstdint>
#include <string>

namespace wisket {

struct Rect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const Rect& a, const Rect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
  }
};

constexpr unsigned kBdrSunkenOuter = 2;
constexpr unsigned kBfRect = 15;

class Canvas {
 public:
  virtual ~Canvas() = default;
  // FillRect with a system colour given as colour index + 1.
  virtual void FillRect(const Rect& rect, std::int32_t systemColorPlusOne) = 0;
  virtual void DrawEdge(const Rect& rect, unsigned edge, unsigned flags) = 0;
  // The screen's twips per pixel, fractional (1440 / dots per inch).
  virtual double TwipsPerPixelX() = 0;
  virtual double TwipsPerPixelY() = 0;
};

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
  // Warning box: text, title, exclamation icon, one OK button (style 48); waits for OK.
  virtual void ShowWarning(const std::wstring& text, const std::wstring& title) = 0;
  // The window's own private device context, valid for the life of the window.
  virtual Canvas& DeviceContext() = 0;
};

}  // namespace wisket

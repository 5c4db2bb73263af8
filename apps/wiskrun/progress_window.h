#pragma once
// The cleaner's progress window over a real top-level window: the RunView the run drives and
// the Canvas its bar paints on. Laid out in twips from one table and converted with the
// screen's DPI, and again with a monitor's when the window moves to one of another DPI; the window
// class has a private device context (CS_OWNDC), so the bar may draw outside paint events for the
// life of the window.
#include <windows.h>

#include <functional>
#include <string>

#include "apps/common/drawing.h"
#include "apps/common/exit_codes.h"
#include "apps/common/window.h"
#include "platform/run_view.h"

namespace wisket::win32 {

inline constexpr wchar_t kProgressWindowClass[] = L"frmDialog";

class ProgressWindow final : public RunView, public Canvas, private Window {
 public:
  // Creates the window hidden, centred on the screen, with its label and button.
  explicit ProgressWindow(HINSTANCE instance);
  ~ProgressWindow() override;
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  HWND hwnd() const { return window_; }
  // The window's paint event (frmDialog::Form_Paint); runs after the background is painted.
  void OnPaint(std::function<void()> handler) { onPaint_ = std::move(handler); }
  // Closes the window without any handler of closing running.
  void Close();

  // RunView
  void SetCaption(const std::wstring& text) override;
  void SetCancelCaption(const std::wstring& text) override;
  void SetLabel(const std::wstring& text) override;
  void Show() override;
  void RepaintNow() override;
  void ProcessPendingEvents() override;
  void ShowWarning(const std::wstring& text, const std::wstring& title) override;
  Canvas& DeviceContext() override { return *this; }

  // Canvas
  void FillRect(const Rect& rect, SystemBrush brush) override;
  void DrawEdge(const Rect& rect, EdgeStyle edge, EdgeSides sides) override;
  double TwipsPerPixelX() override;
  double TwipsPerPixelY() override;

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // cmdCancel_Click: ends the process at once, wherever the run stands.
  [[noreturn]] void cmdCancel_Click();
  void FitLabel();
  void ReportLayout() const;
  void ReportBar() const;
  void OnDpiChanged(Dpi dpi, const RECT& suggested);
  GdiFont NewFont() const;

  HWND lblProgress_ = nullptr;
  HWND cmdCancel_ = nullptr;
  HDC hdc_ = nullptr;  // the class's private DC, owned by the window
  GdiFont font_;
  RECT barFrame_{};  // where the bar's frame was last drawn
  Dpi dpi_;
  std::function<void()> onPaint_;
};

}  // namespace wisket::win32

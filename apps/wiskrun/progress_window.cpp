#include "apps/wiskrun/progress_window.h"

#include <string>
#include <utility>

#include "apps/common/drawing.h"
#include "apps/common/resource.h"

namespace wisket::win32 {
namespace {

// The window's client area, in twips.
constexpr int kClientWidth = 4905, kClientHeight = 1440;
// A single fixed border (WS_CAPTION carries WS_BORDER, no sizing frame) and no maximise box.
// Not WS_EX_DLGMODALFRAME: that is a double frame, and Windows shows no caption icon with it.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = 0;
constexpr int kLabelId = 100;
// The size of the window's font where the system's message font cannot be read.
constexpr int kFontPoints = 9;

// The controls, in twips on the client area. The button takes IDCANCEL, so that Esc (through
// IsDialogMessage) presses it like a click; the window names it as its default button too,
// so that Enter does the same.
struct ControlRow {
  const wchar_t* name;
  const wchar_t* windowClass;
  DWORD style;
  int id;
  int left, top, width, height;  // width and height 0: sized to the text
};
constexpr ControlRow kLayout[] = {
    {L"lblProgress", L"STATIC", SS_LEFT | SS_NOPREFIX, kLabelId, 240, 225, 0, 0},
    {L"cmdCancel", L"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, IDCANCEL, 1680, 990, 1575, 320},
};

RECT ToRect(const Rect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

}  // namespace

ProgressWindow::ProgressWindow(HINSTANCE instance) {
  dpi_ = ScreenDpi();
  // A private DC: the bar keeps drawing on it between paint events, for the window's life.
  RegisterWindowClass(instance, kProgressWindowClass, Procedure, CS_OWNDC, true);
  // WM_NCCREATE stores the handle in window_; a failed creation leaves it null, and the run
  // then goes on without a window to show.
  if (!CreateCentred(instance, kProgressWindowClass, L"", kStyle, kExStyle,
                     SIZE{dpi_.Px(kClientWidth), dpi_.Py(kClientHeight)})) {
    window_ = nullptr;
    return;
  }
  hdc_ = GetDC(window_);  // the private DC; CS_OWNDC makes releasing it unnecessary

  font_ = NewFont();

  for (const ControlRow& row : kLayout) {
    HWND control = CreateWindowExW(
        0, row.windowClass, L"", WS_CHILD | WS_VISIBLE | row.style, dpi_.Px(row.left),
        dpi_.Py(row.top), dpi_.Px(row.width), dpi_.Py(row.height), window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    if (row.id == kLabelId) lblProgress_ = control;
    if (row.id == IDCANCEL) cmdCancel_ = control;
  }
}

ProgressWindow::~ProgressWindow() { Close(); }

// The system's message font at the window's DPI, as the shell's own dialogs use it.
GdiFont ProgressWindow::NewFont() const {
  return WindowFont(dpi_, L"", kFontPoints, DEFAULT_CHARSET);
}

void ProgressWindow::Close() {
  if (!window_) return;
  HWND window = window_;
  window_ = nullptr;
  hdc_ = nullptr;
  onPaint_ = nullptr;
  DestroyWindow(window);
}

LRESULT ProgressWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window_, &ps);
      if (onPaint_) onPaint_();
      EndPaint(window_, &ps);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      // The label is transparent: its text lies straight on the window's background.
      if (reinterpret_cast<HWND>(lParam) == lblProgress_) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      }
      break;
    case WM_DPICHANGED:
      OnDpiChanged(Dpi{LOWORD(wParam), HIWORD(wParam)}, *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case DM_GETDEFID:
      return MAKELRESULT(IDCANCEL, DC_HASDEFID);
    case WM_COMMAND:
      // Click, Enter and Esc all arrive as IDCANCEL.
      if (LOWORD(wParam) == IDCANCEL) cmdCancel_Click();
      return 0;
    case WM_CLOSE:
      // The close box (and Alt+F4) acts as the cancel button; Main closes the window itself
      // with Close(), which does not come here.
      cmdCancel_Click();
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// The window moved to a monitor of another DPI: the controls go back to their places in the
// table at the new DPI with a font of its size, the window takes the rectangle Windows
// suggests, and the bar, which converts its twips at every drawing, is drawn again.
void ProgressWindow::OnDpiChanged(Dpi dpi, const RECT& suggested) {
  dpi_ = dpi;
  // The old font stays alive until both controls have the new one.
  const GdiFont old = std::exchange(font_, NewFont());
  for (const ControlRow& row : kLayout) {
    HWND control = row.id == kLabelId ? lblProgress_ : cmdCancel_;
    SetWindowPos(control, nullptr, dpi_.Px(row.left), dpi_.Py(row.top), dpi_.Px(row.width),
                 dpi_.Py(row.height), SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  }
  FitLabel();
  SetIconsForDpi(GetModuleHandleW(nullptr), dpi.X);
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void ProgressWindow::cmdCancel_Click() { ExitProcess(kExitCancelled); }

void ProgressWindow::SetCaption(const std::wstring& text) { SetWindowTextW(window_, text.c_str()); }

void ProgressWindow::SetCancelCaption(const std::wstring& text) {
  SetWindowTextW(cmdCancel_, text.c_str());
  ReportLayout();
}

// For the layout tests: when WISKET_LAYOUT_REPORT names a file, a line for each text shown,
// "<control> <what its text needs, wide and high> <its room, wide and high> <dpi>": the label
// has the client area right of its left edge, the button its own size.
void ProgressWindow::ReportLayout() const {
  const std::wstring path = LayoutReportPath();
  if (path.empty()) return;
  RECT client, label, button;
  GetClientRect(window_, &client);
  GetWindowRect(lblProgress_, &label);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&label), 2);
  GetClientRect(cmdCancel_, &button);
  std::string lines;
  for (HWND control : {lblProgress_, cmdCancel_}) {
    const SIZE need = TextExtent(control, font_.get(), WindowText(control), {0, false});
    const bool isLabel = control == lblProgress_;
    const long roomWidth = isLabel ? client.right - label.left : button.right;
    const long roomHeight = isLabel ? client.bottom - label.top : button.bottom;
    lines += std::string(isLabel ? "label " : "button ") +
             ReportLine({need.cx, need.cy, roomWidth, roomHeight, dpi_.X}) + "\n";
  }
  WriteLayoutReport(path, lines, ReportWrite::Append);
}

void ProgressWindow::SetLabel(const std::wstring& text) {
  RECT before = {};
  GetWindowRect(lblProgress_, &before);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&before), 2);
  SetWindowTextW(lblProgress_, text.c_str());
  FitLabel();
  ReportLayout();
  // A transparent label does not paint over its old text; the window's background under the
  // old and the new extent must be painted again first. Painting is not event processing: no
  // click is handled here.
  RECT after = {};
  GetWindowRect(lblProgress_, &after);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&after), 2);
  RECT both = {};
  UnionRect(&both, &before, &after);
  RedrawWindow(window_, &both, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void ProgressWindow::FitLabel() {
  const std::wstring text = WindowText(lblProgress_);
  // An empty label keeps a line's height.
  const SIZE extent = TextExtent(lblProgress_, font_.get(), text.empty() ? L" " : text, {0, false});
  SetWindowPos(lblProgress_, nullptr, 0, 0, text.empty() ? 0 : extent.cx, extent.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ProgressWindow::Show() {
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  SetFocus(cmdCancel_);
  UpdateWindow(window_);
}

void ProgressWindow::RepaintNow() {
  RedrawWindow(window_, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void ProgressWindow::ProcessPendingEvents() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The run has its own end; a quit request is kept for nobody and dropped.
    if (msg.message == WM_QUIT) continue;
    if (window_ && IsDialogMessageW(window_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void ProgressWindow::ShowWarning(const std::wstring& text, const std::wstring& title) {
  MessageBoxW(window_, text.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// The canvas's numbers are the platform's own.
static_assert(static_cast<int>(SystemBrush::ActiveCaption) == COLOR_ACTIVECAPTION + 1);
static_assert(static_cast<int>(SystemBrush::InactiveBorder) == COLOR_INACTIVEBORDER + 1);
static_assert(static_cast<UINT>(EdgeStyle::SunkenOuter) == BDR_SUNKENOUTER);
static_assert(static_cast<UINT>(EdgeSides::All) == BF_RECT);

void ProgressWindow::FillRect(const Rect& rect, SystemBrush brush) {
  if (!hdc_) return;
  RECT rc = ToRect(rect);
  // A system colour index + 1 in place of a brush handle selects that colour's brush.
  ::FillRect(hdc_, &rc, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(brush)));
}

void ProgressWindow::DrawEdge(const Rect& rect, EdgeStyle edge, EdgeSides sides) {
  if (!hdc_) return;
  RECT rc = ToRect(rect);
  ::DrawEdge(hdc_, &rc, static_cast<UINT>(edge), static_cast<UINT>(sides));
  // The bar's frame, for the layout report, each time it is drawn at a new place.
  if (rc.left != barFrame_.left || rc.right != barFrame_.right || rc.top != barFrame_.top ||
      rc.bottom != barFrame_.bottom) {
    barFrame_ = rc;
    ReportBar();
  }
}

// For the layout tests: "bar <left> <top> <right> <bottom> <client width> <client height> <dpi>"
// when WISKET_LAYOUT_REPORT names a file.
void ProgressWindow::ReportBar() const {
  const std::wstring path = LayoutReportPath();
  if (path.empty()) return;
  RECT client;
  GetClientRect(window_, &client);
  WriteLayoutReport(path,
                    "bar " +
                        ReportLine({barFrame_.left, barFrame_.top, barFrame_.right,
                                    barFrame_.bottom, client.right, client.bottom, dpi_.X}) +
                        "\n",
                    ReportWrite::Append);
}

double ProgressWindow::TwipsPerPixelX() { return 1440.0 / dpi_.X; }
double ProgressWindow::TwipsPerPixelY() { return 1440.0 / dpi_.Y; }

}  // namespace wisket::win32

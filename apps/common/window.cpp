#include "apps/common/window.h"

#include "apps/common/resource.h"

namespace wisket::win32 {

Dpi ScreenDpi() {
  Dpi dpi;
  WindowDc screen(nullptr);
  dpi.X = GetDeviceCaps(screen.get(), LOGPIXELSX);
  dpi.Y = GetDeviceCaps(screen.get(), LOGPIXELSY);
  return dpi;
}

int SystemMetricForDpi(int metric, int dpi) {
  using ForDpi = int(WINAPI*)(int, UINT);
  static const auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
  // Scaling example: a 16-pixel metric on a 96 DPI screen, asked for at 144, gives 16 * 144 / 96 =
  // 24.
  if (forDpi) return forDpi(metric, static_cast<UINT>(dpi));
  const int screen = ScreenDpi().X;
  return MulDiv(GetSystemMetrics(metric), dpi, screen > 0 ? screen : 96);
}

Window::~Window() {
  // Only the icons are freed here; destroying the window is left to the derived class.
  for (HICON icon : icons_)
    if (icon) DestroyIcon(icon);
}

void Window::SetIconsForDpi(HINSTANCE instance, int dpi) {
  const struct {
    WPARAM kind;
    int metric;
  } sizes[] = {{ICON_SMALL, SM_CXSMICON}, {ICON_BIG, SM_CXICON}};
  for (int i = 0; i < 2; ++i) {
    const int size = SystemMetricForDpi(sizes[i].metric, dpi);
    HICON icon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON, size, size, 0));
    // A size that fails to load keeps the icon it had.
    if (!icon) continue;
    // The window gets the new icon before the old one is destroyed, so it never refers to a dead
    // handle.
    SendMessageW(window_, WM_SETICON, sizes[i].kind, reinterpret_cast<LPARAM>(icon));
    if (icons_[i]) DestroyIcon(icons_[i]);
    icons_[i] = icon;
  }
}

ATOM RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, UINT style,
                         bool programIcon) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  if (programIcon) {
    const auto icon = [&](int width, int height) {
      return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON,
                                           GetSystemMetrics(width), GetSystemMetrics(height), 0));
    };
    wc.hIcon = icon(SM_CXICON, SM_CYICON);
    wc.hIconSm = icon(SM_CXSMICON, SM_CYSMICON);
  }
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = name;
  return RegisterClassExW(&wc);
}

POINT CentredOnScreen(SIZE frame) {
  return POINT{(GetSystemMetrics(SM_CXSCREEN) - frame.cx) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - frame.cy) / 2};
}

SIZE FrameFor(SIZE client, DWORD style, DWORD exStyle) {
  RECT frame{0, 0, client.cx, client.cy};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

HWND Window::CreateCentred(HINSTANCE instance, const wchar_t* className, const wchar_t* title,
                           DWORD style, DWORD exStyle, SIZE client) {
  const SIZE frame = FrameFor(client, style, exStyle);
  const POINT at = CentredOnScreen(frame);
  // The creation parameter is this base, whatever else the object derives from.
  return CreateWindowExW(exStyle, className, title, style, at.x, at.y, frame.cx, frame.cy, nullptr,
                         nullptr, instance, static_cast<Window*>(this));
}

void Window::SetClientSize(SIZE client, const POINT* topLeft) {
  const SIZE frame = FrameFor(client, static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)),
                              static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE)));
  const POINT at = topLeft ? *topLeft : CentredOnScreen(frame);
  SetWindowPos(window_, nullptr, at.x, at.y, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages that arrive before WM_NCCREATE find no object, and an object that has cleared window_
  // gets no more; both cases take the default handling.
  if (!self || self->window_ != hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

// The system's message font for `dpi`: Windows 10 gives it for any DPI; before, the font for
// the screen's DPI is scaled.
GdiFont MessageFont(Dpi dpi) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  using ForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
  static const auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
  if (forDpi &&
      forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi.Y)))
    return GdiFont(CreateFontIndirectW(&metrics.lfMessageFont));
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return {};
  const Dpi screen = ScreenDpi();
  if (screen.Y != dpi.Y)
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi.Y, screen.Y);
  return GdiFont(CreateFontIndirectW(&metrics.lfMessageFont));
}

GdiFont WindowFont(Dpi dpi, const std::wstring& face, int points, BYTE charset) {
  if (!face.empty()) {
    GdiFont font = NewFont(face, points, dpi.Y, charset);
    if (font && _wcsicmp(ChosenFace(font.get()).c_str(), face.c_str()) == 0) return font;
  }
  if (GdiFont message = MessageFont(dpi)) return message;
  return NewFont(L"", points, dpi.Y);
}

}  // namespace wisket::win32

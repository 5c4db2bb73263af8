/*
 * Creates a top-level window for an object and routes the window's messages back to it, with
 * helpers that size icons and fonts for a DPI. CreateCentred passes the object as the creation
 * parameter; Procedure stores it in the window's user data at WM_NCCREATE and finds it there for
 * later messages. The DPI helpers look up the newer user32 functions once, at run time, and scale
 * the screen's values when those are absent.
 */
#include "apps/common/window.h"

#include "apps/common/resource.h"

namespace wisket::win32 {

Dpi ScreenDpi() {
  Dpi dpi;
  HDC screen = GetDC(nullptr);
  dpi.X = GetDeviceCaps(screen, LOGPIXELSX);
  dpi.Y = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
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

HWND Window::CreateCentred(HINSTANCE instance, const wchar_t* className, const wchar_t* title,
                           DWORD style, DWORD exStyle, SIZE client) {
  RECT frame{0, 0, client.cx, client.cy};
  // The adjusted left and top are usually negative, so the outer size is the difference of the
  // edges, not right and bottom alone.
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // The creation parameter is this base, whatever else the object derives from.
  return CreateWindowExW(exStyle, className, title, style, x, y, width, height, nullptr, nullptr,
                         instance, static_cast<Window*>(this));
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
HFONT MessageFont(Dpi dpi) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  using ForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
  static const auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
  if (forDpi &&
      forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi.Y)))
    return CreateFontIndirectW(&metrics.lfMessageFont);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  const Dpi screen = ScreenDpi();
  // lfHeight is usually negative, and MulDiv keeps the sign: -12 at 96 DPI becomes -18 at 144.
  if (screen.Y != dpi.Y)
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi.Y, screen.Y);
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace wisket::win32

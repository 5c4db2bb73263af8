#include "apps/common/window.h"

namespace wisket::win32 {

Dpi ScreenDpi() {
  Dpi dpi;
  HDC screen = GetDC(nullptr);
  dpi.X = GetDeviceCaps(screen, LOGPIXELSX);
  dpi.Y = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

HWND Window::CreateCentred(HINSTANCE instance, const wchar_t* className, const wchar_t* title,
                           DWORD style, DWORD exStyle, SIZE client) {
  RECT frame{0, 0, client.cx, client.cy};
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
  if (!self || self->window_ != hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

}  // namespace wisket::win32

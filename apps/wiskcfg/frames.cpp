#include "apps/wiskcfg/frames.h"

#include "apps/wiskcfg/control_ids.h"

namespace wisket::win32 {
namespace {

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_VSCROLL:
    case WM_HSCROLL:
      return SendMessageW(GetAncestor(hwnd, GA_ROOT), message, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      const auto* look = reinterpret_cast<const FrameLook*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      if (look && look->Border) {
        HGDIOBJ old = SelectObject(dc, look->Font);
        TEXTMETRICW tm;
        GetTextMetricsW(dc, &tm);
        RECT r;
        GetClientRect(hwnd, &r);
        r.top += tm.tmHeight / 2;
        DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
        if (!look->Caption.empty()) {
          RECT text{tm.tmAveCharWidth, 0, 0, tm.tmHeight};
          DrawTextW(dc, look->Caption.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
          text.right += 2;
          SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
          SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
          ExtTextOutW(dc, text.left + 1, 0, ETO_OPAQUE, &text, look->Caption.c_str(),
                      static_cast<UINT>(look->Caption.size()), nullptr);
        }
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterFrameClass(HINSTANCE instance) {
  WNDCLASSEXW frame = {};
  frame.cbSize = sizeof frame;
  frame.lpfnWndProc = FrameProc;
  frame.hInstance = instance;
  frame.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  frame.lpszClassName = kFrameClass;
  RegisterClassExW(&frame);
}

void SetFrameLook(HWND frame, FrameLook* look) {
  SetWindowLongPtrW(frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(look));
}

}  // namespace wisket::win32

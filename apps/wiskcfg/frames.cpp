#include "apps/wiskcfg/frames.h"

#include <uxtheme.h>
#include <vssym32.h>

#include "apps/common/drawing.h"
#include "apps/common/window.h"
#include "apps/wiskcfg/control_ids.h"
#include "platform/win32/dll_search.h"

namespace wisket::win32 {
namespace {

// The visual-style functions, from the system's uxtheme.dll when it has one.
struct ThemeApi {
  BOOL(WINAPI* IsAppThemed)() = nullptr;
  HTHEME(WINAPI* Open)(HWND, LPCWSTR) = nullptr;
  HRESULT(WINAPI* Close)(HTHEME) = nullptr;
  HRESULT(WINAPI* DrawBackground)(HTHEME, HDC, int, int, const RECT*, const RECT*) = nullptr;
};

template <typename Fn>
void Bind(HMODULE module, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const ThemeApi& Theme() {
  static const ThemeApi api = [] {
    ThemeApi a;
    if (HMODULE module = LoadSystemLibrary(L"uxtheme.dll")) {
      Bind(module, "IsAppThemed", a.IsAppThemed);
      Bind(module, "OpenThemeData", a.Open);
      Bind(module, "CloseThemeData", a.Close);
      Bind(module, "DrawThemeBackground", a.DrawBackground);
    }
    if (!a.IsAppThemed || !a.Open || !a.Close || !a.DrawBackground) a = ThemeApi{};
    return a;
  }();
  return api;
}

// Paints the part of the tab strip's themed body that lies under the frame, clipped to `clip`
// (frame coordinates). False when there is no theme to paint with.
bool PaintTabBody(HWND frame, HWND tab, HDC dc, const RECT& clip) {
  if (!tab || !Themed()) return false;
  HTHEME theme = Theme().Open(tab, L"TAB");
  if (!theme) return false;
  RECT body;
  GetClientRect(tab, &body);
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&body));
  MapWindowPoints(tab, frame, reinterpret_cast<POINT*>(&body), 2);
  Theme().DrawBackground(theme, dc, TABP_BODY, 0, &body, &clip);
  Theme().Close(theme);
  return true;
}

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
    case WM_ERASEBKGND: {
      const auto* look = reinterpret_cast<const FrameLook*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      RECT r;
      GetClientRect(hwnd, &r);
      if (look && PaintTabBody(hwnd, look->Tab, reinterpret_cast<HDC>(wParam), r)) return 1;
      break;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      const auto* look = reinterpret_cast<const FrameLook*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      if (look && look->Border) {
        Selected font(dc, look->Font);
        const SIZE cell = FontCell(dc);
        RECT r;
        GetClientRect(hwnd, &r);
        r.top += cell.cy / 2;
        DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
        if (!look->Caption.empty()) {
          const SIZE extent = TextExtent(dc, look->Caption);
          RECT text{cell.cx, 0, cell.cx + extent.cx + 2, extent.cy};
          SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
          // The caption covers the border's line with the background it lies on.
          UINT options = ETO_OPAQUE;
          if (PaintTabBody(hwnd, look->Tab, dc, text)) {
            SetBkMode(dc, TRANSPARENT);
            options = 0;
          } else {
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
          }
          ExtTextOutW(dc, text.left + 1, 0, options, &text, look->Caption.c_str(),
                      static_cast<UINT>(look->Caption.size()), nullptr);
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

bool Themed() { return Theme().IsAppThemed && Theme().IsAppThemed(); }

void RegisterFrameClass(HINSTANCE instance) {
  RegisterWindowClass(instance, kFrameClass, FrameProc, 0, false);
}

void SetFrameLook(HWND frame, FrameLook* look) {
  SetWindowLongPtrW(frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(look));
}

}  // namespace wisket::win32

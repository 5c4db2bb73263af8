#include "apps/wiskcfg/frames.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <vector>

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
  HRESULT(WINAPI* PartSize)(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE*) = nullptr;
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
      Bind(module, "GetThemePartSize", a.PartSize);
    }
    if (!a.IsAppThemed || !a.Open || !a.Close || !a.DrawBackground) a = ThemeApi{};
    return a;
  }();
  return api;
}

// The tab strip's themed body, painted once at its size. Every frame paints the part under
// itself, and so does every check box through its frame (it asks its parent for the background
// under it), so that the window's first drawing would otherwise stretch the style's picture over
// the whole body some fifteen times (about 60 ms each under Wine). Painted again when the tab or
// its size changes, or the style does.
class BodyPicture {
 public:
  // The picture of `tab`'s body, `size` large; null when it cannot be painted.
  HDC Of(HWND tab, SIZE size) {
    if (dc_ && tab == tab_ && size.cx == size_.cx && size.cy == size_.cy) return dc_.get();
    Forget();
    HTHEME theme = Theme().Open(tab, L"TAB");
    if (!theme) return nullptr;
    {
      WindowDc screen(nullptr);
      bitmap_.reset(CreateCompatibleBitmap(screen.get(), size.cx, size.cy));
      if (bitmap_) dc_.reset(CreateCompatibleDC(screen.get()));
    }
    if (dc_) {
      old_ = SelectObject(dc_.get(), bitmap_.get());
      tab_ = tab;
      size_ = size;
      Paint(theme);
    } else {
      Forget();
    }
    Theme().Close(theme);
    return dc_.get();
  }

  void Forget() {
    if (dc_) SelectObject(dc_.get(), old_);
    dc_.reset();
    bitmap_.reset();
    old_ = nullptr;
    tab_ = nullptr;
    size_ = SIZE{};
  }

 private:
  // A body's picture usually changes only from top to bottom. When the style's picture is
  // narrower than the body, a strip as wide as the picture is painted first; if its every row
  // is one colour, the body is that strip widened, the same pixels for a fraction of the work.
  void Paint(HTHEME theme) {
    const RECT whole{0, 0, size_.cx, size_.cy};
    SIZE own{};
    if (Theme().PartSize &&
        SUCCEEDED(Theme().PartSize(theme, dc_.get(), TABP_BODY, 0, nullptr, TS_TRUE, &own)) &&
        own.cx > 0 && own.cx * 4 <= size_.cx && PaintWidened(theme, own.cx))
      return;
    FillRect(dc_.get(), &whole, GetSysColorBrush(COLOR_BTNFACE));
    Theme().DrawBackground(theme, dc_.get(), TABP_BODY, 0, &whole, nullptr);
  }

  bool PaintWidened(HTHEME theme, int width) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -size_.cy;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const GdiBitmap strip(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const MemoryDc stripDc(strip ? CreateCompatibleDC(dc_.get()) : nullptr);
    if (!stripDc || !bits) return false;
    const Selected selected(stripDc.get(), strip.get());
    const RECT r{0, 0, width, size_.cy};
    FillRect(stripDc.get(), &r, GetSysColorBrush(COLOR_BTNFACE));
    Theme().DrawBackground(theme, stripDc.get(), TABP_BODY, 0, &r, nullptr);
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int y = 0; y < size_.cy; ++y) {
      const DWORD* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      for (int x = 1; x < width; ++x)
        if (row[x] != row[0]) return false;
    }
    SetStretchBltMode(dc_.get(), COLORONCOLOR);
    return StretchBlt(dc_.get(), 0, 0, size_.cx, size_.cy, stripDc.get(), 0, 0, width, size_.cy,
                      SRCCOPY) != FALSE;
  }

  HWND tab_ = nullptr;
  SIZE size_{};
  GdiBitmap bitmap_;
  MemoryDc dc_;
  HGDIOBJ old_ = nullptr;
};

BodyPicture& Body() {
  static BodyPicture picture;
  return picture;
}

// Paints the part of the tab strip's themed body that lies under the frame, clipped to `clip`
// (frame coordinates). False when there is no theme to paint with.
bool PaintTabBody(HWND frame, HWND tab, HDC dc, const RECT& clip) {
  if (!tab || !Themed()) return false;
  RECT body;
  GetClientRect(tab, &body);
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&body));
  const SIZE size{body.right - body.left, body.bottom - body.top};
  if (size.cx <= 0 || size.cy <= 0) return true;
  HDC picture = Body().Of(tab, size);
  if (!picture) return false;
  MapWindowPoints(tab, frame, reinterpret_cast<POINT*>(&body), 2);
  RECT part;
  if (IntersectRect(&part, &body, &clip))
    BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, picture,
           part.left - body.left, part.top - body.top, SRCCOPY);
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
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE:
      Body().Forget();
      break;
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

// The tab strip paints its themed pane by stretching the style's picture over its whole body,
// though the pages above it hide nearly all of that: the picture is stretched over the box that
// bounds what is left to paint. Painted band by band of what shows, each band costs its own
// size alone.
LRESULT CALLBACK TabProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                         DWORD_PTR) {
  if (message == WM_NCDESTROY) RemoveWindowSubclass(tab, TabProc, 0);
  if (message != WM_PAINT || !Themed()) return DefSubclassProc(tab, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(tab, &ps);
  // What is to be painted and shows, in screen coordinates; its rectangles are bands.
  std::vector<RECT> bands;
  if (HRGN shown = CreateRectRgn(0, 0, 0, 0)) {
    if (GetRandomRgn(dc, shown, SYSRGN) == 1) {
      const DWORD size = GetRegionData(shown, 0, nullptr);
      std::vector<unsigned char> data(size);
      auto* region = reinterpret_cast<RGNDATA*>(data.data());
      if (size && GetRegionData(shown, size, region) == size) {
        const auto* rects = reinterpret_cast<const RECT*>(region->Buffer);
        bands.assign(rects, rects + region->rdh.nCount);
      }
    }
    DeleteObject(shown);
  }
  if (bands.empty() || bands.size() > 64) {
    DefSubclassProc(tab, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  } else {
    RECT box = bands.front();
    for (const RECT& band : bands) UnionRect(&box, &box, &band);
    for (RECT band : bands) {
      // A strip beside the pages is painted from the top of what shows to its foot, so that the
      // pane's sides are stretched from where they start, exactly as in one paint of the whole.
      if ((band.right - band.left) * 4 < box.right - box.left) {
        band.top = box.top;
        band.bottom = box.bottom;
      }
      MapWindowPoints(nullptr, tab, reinterpret_cast<POINT*>(&band), 2);
      const int saved = SaveDC(dc);
      IntersectClipRect(dc, band.left, band.top, band.right, band.bottom);
      DefSubclassProc(tab, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
      RestoreDC(dc, saved);
    }
  }
  EndPaint(tab, &ps);
  return 0;
}

}  // namespace

void PaintTabInBands(HWND tab) { SetWindowSubclass(tab, TabProc, 0, 0); }

bool Themed() { return Theme().IsAppThemed && Theme().IsAppThemed(); }

void RegisterFrameClass(HINSTANCE instance) {
  RegisterWindowClass(instance, kFrameClass, FrameProc, 0, false);
}

// Only the pointer is kept, so a changed field, such as the font after a new layout, shows at the
// next paint without another call.
void SetFrameLook(HWND frame, FrameLook* look) {
  SetWindowLongPtrW(frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(look));
}

}  // namespace wisket::win32

#pragma once
// Drawing and measuring for the programs' windows: ownership of GDI objects and device contexts
// (in the style of platform/win32/handle.h, so that every object is deleted and every DC given
// back on every path), the one way a text is measured, the one way a font is made, and the
// layout report the layout tests read from inside the programs.
#include <windows.h>

#include <initializer_list>
#include <string>

#include "platform/win32/handle.h"

namespace wisket::win32 {

// Pens, brushes, fonts and bitmaps: deleted with DeleteObject.
template <typename T>
struct GdiObjectTraits {
  using Type = T;
  static Type Invalid() { return nullptr; }
  static void Close(Type h) { DeleteObject(h); }
};
using GdiPen = UniqueHandle<GdiObjectTraits<HPEN>>;
using GdiBrush = UniqueHandle<GdiObjectTraits<HBRUSH>>;
using GdiFont = UniqueHandle<GdiObjectTraits<HFONT>>;
using GdiBitmap = UniqueHandle<GdiObjectTraits<HBITMAP>>;

GdiPen SolidPen(COLORREF color, int width = 1);
GdiBrush SolidBrush(COLORREF color);

// A DC made with CreateCompatibleDC: deleted with DeleteDC.
struct MemoryDcTraits {
  using Type = HDC;
  static Type Invalid() { return nullptr; }
  static void Close(Type h) { DeleteDC(h); }
};
using MemoryDc = UniqueHandle<MemoryDcTraits>;

// A window's DC (the screen's for null), given back to the window at the end of the scope.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// An object selected into a DC for the scope; the one it replaced goes back at its end.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
  ~Selected() {
    if (old_) SelectObject(dc_, old_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// How a text is laid out when it is measured: on one line, or broken into lines at
// `WrapWidth` pixels; `AccessKeys` when an ampersand marks the next letter (and takes no room).
struct TextFormat {
  int WrapWidth = 0;  // 0: one line
  bool AccessKeys = true;
};
// The room `text` takes as DrawText draws it with the font selected into `dc`.
SIZE TextExtent(HDC dc, const std::wstring& text, TextFormat format = {});
// The same with `font` (null: the DC's own) in a DC of `window`.
SIZE TextExtent(HWND window, HFONT font, const std::wstring& text, TextFormat format = {});
// The font's line height (tmHeight) and its average character width.
SIZE FontCell(HDC dc);

// A font of `face` (empty: the system's choice) at `points` for `dpiY`, in `charset`.
GdiFont NewFont(const std::wstring& face, int points, int dpiY, BYTE charset = DEFAULT_CHARSET);
// The face the system chose for `font`: asked for a face it lacks, it answers with another.
std::wstring ChosenFace(HFONT font);

// A window's text.
std::wstring WindowText(HWND window);

// For the layout tests: when WISKET_LAYOUT_REPORT names a file, the window writes its layout
// there as lines of numbers, each program in its own format. Empty when no report is asked for.
std::wstring LayoutReportPath();
// The numbers as one report line.
std::string ReportLine(std::initializer_list<long> numbers);
// Writes `text` to the report file (a new one, or appended to what is there).
enum class ReportWrite { Replace, Append };
void WriteLayoutReport(const std::wstring& path, const std::string& text, ReportWrite how);

}  // namespace wisket::win32

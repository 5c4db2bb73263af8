#pragma once
// What both programs' top-level windows share: the screen's resolution for twips, the window's
// font, a frame centred on the screen, and a window procedure that hands each message to the
// object that created the window.
#include <windows.h>

#include <string>

#include "apps/common/drawing.h"

namespace wisket::win32 {

// The screen's pixels per inch, read once when a window is laid out.
struct Dpi {
  int X = 96, Y = 96;
  int Px(int twips) const { return MulDiv(twips, X, 1440); }
  int Py(int twips) const { return MulDiv(twips, Y, 1440); }
};
Dpi ScreenDpi();
// The system's size `metric` (SM_CXSMICON, SM_CXICON...) at `dpi`: Windows 10 gives it for any
// DPI; before, the size for the screen's DPI is scaled.
int SystemMetricForDpi(int metric, int dpi);
// The system's message font (the one its own dialogs use) at `dpi`; null when it cannot be read.
GdiFont MessageFont(Dpi dpi);
// A window's font at `dpi`: `face` at `points` where the system has that face (empty: none
// asked for), else the message font, else the system's choice of face at `points`.
GdiFont WindowFont(Dpi dpi, const std::wstring& face, int points, BYTE charset);

// Registers a window class of the programs' look: the arrow pointer, the button face behind it,
// the class `style`, and with `programIcon` the program's icon at the system's sizes (for
// top-level windows).
ATOM RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, UINT style,
                         bool programIcon);

// Where a frame of `frame` pixels lies centred on the primary screen.
POINT CentredOnScreen(SIZE frame);
// The frame a top-level window of these styles needs around a client area of `client`.
SIZE FrameFor(SIZE client, DWORD style, DWORD exStyle);

// A top-level window owned by an object: created with the object as its creation parameter,
// its messages go to OnMessage for as long as the object holds the window's handle.
class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

 protected:
  // Creates the window with a client area of `client` pixels, centred on the screen; the
  // handle is in window_ from WM_NCCREATE on. Null when it cannot be created.
  HWND CreateCentred(HINSTANCE instance, const wchar_t* className, const wchar_t* title,
                     DWORD style, DWORD exStyle, SIZE client);
  // Gives the window a frame around a client area of `client`, at topLeft or (null) centred on
  // the screen.
  void SetClientSize(SIZE client, const POINT* topLeft);
  // The procedure to register for the window's class.
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // Gives the window the program's icon at the title bar's and the task switcher's sizes for
  // `dpi`, drawn for those sizes rather than scaled from the class's icons.
  void SetIconsForDpi(HINSTANCE instance, int dpi);

  // Set to null by the object to stop answering for the window (before destroying it, or
  // when it is gone).
  HWND window_ = nullptr;

 private:
  HICON icons_[2] = {};  // small and big, owned; the window only shows them
};

}  // namespace wisket::win32

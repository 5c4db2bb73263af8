#pragma once
// The settings window's frames: windows that host controls (the pages and the bordered groups),
// hand their controls' notifications on to the top-level window, and draw their own etched
// border with the caption on its top line.
#include <windows.h>

#include <string>

namespace wisket::win32 {

// How a frame draws itself; each frame keeps a pointer to its own in GWLP_USERDATA.
struct FrameLook {
  bool Border = false;
  std::wstring Caption;
  HFONT Font = nullptr;
  // The tab strip whose body the frame lies on: with visual styles the frame paints that body
  // under itself, so the page has no band of another colour around it.
  HWND Tab = nullptr;
};

// True when the program's windows are drawn with visual styles; the classic look otherwise.
bool Themed();

// Registers the frame class (kFrameClass).
void RegisterFrameClass(HINSTANCE instance);
// Lets the tab strip the pages lie on paint only what of it shows, band by band (with visual
// styles its every paint would otherwise stretch the style's picture over its whole body).
void PaintTabInBands(HWND tab);
// Gives a frame its look; `look` must outlive the frame.
void SetFrameLook(HWND frame, FrameLook* look);

}  // namespace wisket::win32

#pragma once
// What each kind of control in the settings window's layout is to the system: its window class
// and styles, and how the window treats it.
#include <windows.h>

#include <commctrl.h>

#include "apps/wiskcfg/control_ids.h"
#include "apps/wiskcfg/setting_layout.h"

namespace wisket::win32 {

struct KindTraits {
  Kind Type;
  const wchar_t* ClassName;
  DWORD Style;  // beside WS_CHILD, and WS_VISIBLE unless the row is hidden
  DWORD ExStyle;
  DWORD PlainStyle;    // the kind's variant when the row's options name none (see VariantStyle)
  bool ReportsClicks;  // its clicks go to the settings object
  bool Transparent;    // its text lies on the background of what holds it
};

// In the order of Kind. The tree is made by its own page object; its row here only names it.
inline constexpr KindTraits kKinds[] = {
    {Kind::Tab, WC_TABCONTROLW, WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0, false, false},
    // Frames host controls, so the dialog keys reach into them.
    {Kind::Page, kFrameClass, WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, 0, false, false},
    {Kind::Frame, kFrameClass, WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, 0, false, false},
    // Not an automatic box: the object decides whether a click ticks it.
    {Kind::Check, WC_BUTTONW, BS_CHECKBOX | WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0, true, false},
    {Kind::Label, WC_STATICW, 0, 0, SS_LEFTNOWORDWRAP, false, true},
    {Kind::Edit, WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL | WS_CLIPSIBLINGS, WS_EX_CLIENTEDGE, 0,
     false, false},
    {Kind::UpDown, UPDOWN_CLASSW,
     UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0, false, false},
    {Kind::Tree, WC_TREEVIEWW, 0, 0, 0, false, false},
    {Kind::Button, WC_BUTTONW, WS_TABSTOP, 0, BS_PUSHBUTTON, false, false},
};

constexpr const KindTraits& TraitsOf(Kind kind) { return kKinds[static_cast<int>(kind)]; }

constexpr bool KindsInOrder() {
  for (int i = 0; i < static_cast<int>(sizeof kKinds / sizeof kKinds[0]); ++i)
    if (static_cast<int>(kKinds[i].Type) != i) return false;
  return true;
}
static_assert(KindsInOrder(), "kKinds lists the kinds in the order of Kind");

// The style variant a row's options choose: a right-aligned or wrapping label, the default
// button; otherwise the kind's plain one.
constexpr DWORD VariantStyle(const Row& row) {
  if (row.Options & kRight) return SS_RIGHT;
  if (row.Options & kWrap) return SS_LEFT;
  if (row.Options & kDefault) return BS_DEFPUSHBUTTON;
  return TraitsOf(row.Type).PlainStyle;
}

}  // namespace wisket::win32

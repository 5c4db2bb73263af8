// Both windows on a monitor of another DPI: WM_DPICHANGED (96 -> 144 -> 96 DPI, as Windows
// sends it to a per-monitor aware window) lays each window out again from its twips table,
// at the rectangle Windows suggests, with fonts of the new size.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "apps/wiskcfg/control_ids.h"
#include "apps/wiskcfg/setting_layout.h"
#include "settings/frm_setting.h"
#include "tests/win32/support/harness.h"

namespace wisket {
namespace {

using namespace wintest;

// A rectangle relative to the client area of the window's parent.
RECT InParent(HWND window) {
  RECT r = ScreenRect(window);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// What Windows suggests for a window moving from one DPI to another: its rectangle scaled.
RECT Scaled(const RECT& r, int from, int to) {
  return RECT{r.left, r.top, r.left + MulDiv(r.right - r.left, to, from),
              r.top + MulDiv(r.bottom - r.top, to, from)};
}

int Px(int twips, int dpi) { return MulDiv(twips, dpi, 1440); }

// The prefix's stand-in for a face the programs ask for.
void UseFace(const wchar_t* face, const wchar_t* standIn) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\Replacements", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExW(key, face, 0, REG_SZ, reinterpret_cast<const BYTE*>(standIn),
                 static_cast<DWORD>((wcslen(standIn) + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// In Japanese with the face the table was drawn for, the window is its table at 96 DPI; at
// another DPI every control is at least its table's size, where its text needs more it grows
// (tests/win32/layout_test.cpp looks at that).
TEST(DpiChange, TheSettingsWindowLaysItselfOutFromItsTableAtEachDpi) {
  UseFace(L"MS UI Gothic", L"IPAPGothic");
  ProgramFolder folder(std::string(" 8 \r\nne\r\nhomepage|members\r\n100\r\n40\r\n"));
  ASSERT_TRUE(folder.ok());
  Process settings = Process::Start(folder.SettingsProgram(), Language::Japanese);
  HWND window =
      WaitForTopLevel(settings.pid(), win32::kSettingsWindowClass, nullptr, kFirstWindowMs);
  ASSERT_NE(window, nullptr);
  const int screen = [] {
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi;
  }();

  int labelHeightAtScreen = 0;
  int dpi = screen;
  for (int next : {screen, 144, 96}) {
    SCOPED_TRACE(testing::Message() << "at " << next << " DPI");
    if (next != dpi) {
      const RECT suggested = Scaled(ScreenRect(window), dpi, next);
      ASSERT_TRUE(SendDpiChange(window, next, suggested));
      const RECT now = ScreenRect(window);
      EXPECT_EQ(now.left, suggested.left);
      EXPECT_EQ(now.top, suggested.top);
      dpi = next;
      RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      Screenshot(L"settings-" + std::to_wstring(dpi) + L"dpi");
    }
    for (const win32::Row& row : win32::kLayout) {
      SCOPED_TRACE(testing::Message() << "control " << static_cast<int>(row.Name));
      HWND control = FindDescendantById(window, win32::ControlId(row.Name));
      ASSERT_NE(control, nullptr);
      const RECT r = InParent(control);
      const int left = row.Type == win32::Kind::Page ? r.left : Px(row.Left, dpi);
      // The stand-in face draws the organisation label wider than its place, into its box,
      // which moves right by that, and the box in line with it (tests/win32/layout_test.cpp).
      if (dpi == 96 && row.Name != Ctl::txtOrg && row.Name != Ctl::txtStr) {
        EXPECT_EQ(r.left, left);
        EXPECT_EQ(r.top, Px(row.Top, dpi));
      } else {
        EXPECT_GE(r.left, left);
        EXPECT_GE(r.top, Px(row.Top, dpi));
      }
      // A label is as large as its text in the window's font.
      if (row.Type == win32::Kind::Label) continue;
      if (dpi == 96) {
        EXPECT_EQ(r.right - r.left, Px(row.Width, dpi)) << Describe(r);
        EXPECT_EQ(r.bottom - r.top, Px(row.Height, dpi)) << Describe(r);
      } else {
        EXPECT_GE(r.right - r.left, Px(row.Width, dpi)) << Describe(r);
        EXPECT_GE(r.bottom - r.top, Px(row.Height, dpi)) << Describe(r);
      }
    }
    // The tree's pictures are the small-icon size of the DPI (16 px at 96 DPI), and its items
    // are as tall as them at least.
    const LRESULT itemHeight = SendMessageW(
        FindDescendantById(window, win32::ControlId(Ctl::trvBm)), TVM_GETITEMHEIGHT, 0, 0);
    EXPECT_GE(itemHeight, MulDiv(16, dpi, 96));
    // The font follows the DPI: a one-line label is as tall as its text.
    const RECT label = InParent(FindDescendantById(window, win32::ControlId(Ctl::lblDay0)));
    if (next == screen) labelHeightAtScreen = label.bottom - label.top;
    if (next == 144 && screen == 96) {
      EXPECT_GE(label.bottom - label.top, labelHeightAtScreen * 13 / 10) << Describe(label);
    } else {
      EXPECT_EQ(label.bottom - label.top, labelHeightAtScreen) << Describe(label);
    }
  }
  SendMessageW(FindDescendantById(window, win32::ControlId(Ctl::cmdCancel)), BM_CLICK, 0, 0);
  EXPECT_EQ(settings.WaitForExit(30000), std::optional<DWORD>(0));
}

// The progress window stays, hidden, while its run shows the warning that there is no
// favourites folder; the message box's loop hands it the DPI changes.
TEST(DpiChange, TheProgressWindowLaysItselfOutFromItsTableAtEachDpi) {
  RemoveTree(FavoritesFolder());
  ProgramFolder folder(std::string(" 0 \r\n\r\n\r\n"));
  ASSERT_TRUE(folder.ok());
  Process run = Process::Start(folder.Cleaner());
  std::optional<MessageBoxView> box = WaitForMessageBox(run.pid(), kFirstWindowMs);
  ASSERT_TRUE(box.has_value());
  HWND window = FindTopLevel(run.pid(), L"frmDialog", nullptr);
  ASSERT_NE(window, nullptr);
  HWND button = FindChild(window, L"Button", nullptr);
  ASSERT_NE(button, nullptr);

  int dpi = 96;
  for (int next : {144, 96}) {
    SCOPED_TRACE(testing::Message() << "at " << next << " DPI");
    const RECT suggested = Scaled(ScreenRect(window), dpi, next);
    ASSERT_TRUE(SendDpiChange(window, next, suggested));
    dpi = next;
    EXPECT_TRUE(SameRect(ScreenRect(window), suggested)) << Describe(ScreenRect(window));
    // The button sits at 1680,990 twips, 1575 x 320; the label starts at 240,225.
    const RECT r = InParent(button);
    EXPECT_TRUE(SameRect(r, RECT{Px(1680, dpi), Px(990, dpi), Px(1680, dpi) + Px(1575, dpi),
                                 Px(990, dpi) + Px(320, dpi)}))
        << Describe(r);
    const RECT label = InParent(FindChild(window, L"Static", nullptr));
    EXPECT_EQ(label.left, Px(240, dpi));
    EXPECT_EQ(label.top, Px(225, dpi));
  }
  EXPECT_TRUE(DismissMessageBox(*box));
  // The cleaner's exit code for a missing favourites folder (kExitNoFavorites).
  EXPECT_EQ(run.WaitForExit(20000), std::optional<DWORD>(5));
  ASSERT_TRUE(MakeFolders(FavoritesFolder()));
}

}  // namespace
}  // namespace wisket

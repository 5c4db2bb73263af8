/*
 * Drives the settings program's favourites page from the test process. OpenFavoritesPage fills a
 * FavoritesPage step by step, and each step needs the one before: window, controls, filled tree,
 * lent memory, root item.
 */
#include "tests/win32/support/favorites_page.h"

#include <gtest/gtest.h>

#include "apps/wiskcfg/control_ids.h"
#include "tests/win32/support/harness.h"

namespace wisket::wintest {

std::vector<std::wstring> Paths(const std::map<std::wstring, HTREEITEM>& items) {
  std::vector<std::wstring> paths;
  paths.reserve(items.size());
  for (const auto& [path, item] : items) paths.push_back(path);
  return paths;
}

void OpenFavoritesPage(DWORD pid, FavoritesPage& page, DWORD fillMs) {
  page.window = WaitForTopLevel(pid, win32::kSettingsWindowClass, nullptr, kFirstWindowMs);
  ASSERT_NE(page.window, nullptr) << "no settings window";
  HWND tabs = FindDescendant(page.window, WC_TABCONTROLW);
  page.tree = FindDescendant(page.window, WC_TREEVIEWW);
  ASSERT_NE(tabs, nullptr);
  ASSERT_NE(page.tree, nullptr);
  // TCM_SETCURFOCUS also notifies the tab control's parent of the change, which TCM_SETCURSEL does
  // not.
  SendMessageW(tabs, TCM_SETCURFOCUS, 1, 0);
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(page.tree, TVM_GETCOUNT, 0, 0) > 0; }, fillMs))
      << "the tree stayed empty";
  page.remote.emplace(page.tree);
  ASSERT_TRUE(page.remote->ok()) << "the tree's process lends no memory";
  page.root = page.remote->Next(nullptr, TVGN_ROOT);
  ASSERT_NE(page.root, nullptr);
}

void PressSpace(HWND tree, HTREEITEM item) {
  // The caret must be on the item before the keys arrive, since they carry no item.
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  // 0x39 is the space bar's scan code; the key-up adds the two top bits for a released key.
  PostMessageW(tree, WM_KEYDOWN, VK_SPACE, 0x00390001);
  PostMessageW(tree, WM_CHAR, L' ', 0x00390001);
  PostMessageW(tree, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001));
}

}  // namespace wisket::wintest

#pragma once
// trvBm and imlBm: the favourites tree of the settings window's second page as a real tree view
// with check boxes. The FavoritesTree model decides; this class shows its nodes, reports the
// user's checks to it, and mirrors the ticks the model passes down.
#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "settings/favorites_tree.h"
#include "settings/tree_page.h"

namespace wisket::win32 {

class TreePageWin32 final : public TreePage, private IconLoader {
 public:
  // Creates trvBm as a child of `parent` at `bounds` (pixels, in the parent's client area)
  // with the control id `id`, and imlBm with the three pictures of its own. The user's checks
  // are taken from the tree's own messages (by a window subclass), so the parent needs no code
  // for them. Destroy this object before the parent window is gone, or after; both work.
  TreePageWin32(HWND parent, const RECT& bounds, Platform& sys, int id = kDefaultId);
  ~TreePageWin32() override;
  TreePageWin32(const TreePageWin32&) = delete;
  TreePageWin32& operator=(const TreePageWin32&) = delete;

  int NodeCount() const override { return model_.NodeCount(); }
  void LoadTree(const std::wstring& favoritesPath) override;
  bool MarksChanged() const override { return model_.MarksChanged(); }
  void WriteMarks() override;

  HWND Handle() const { return tree_; }
  const FavoritesTree& Model() const { return model_; }

  static constexpr int kDefaultId = 1009;

 private:
  std::optional<int> Load(const std::wstring& iconFile) override;
  void AddOwnPictures();
  void InsertNodes();
  void SetCheck(int node, bool checked);
  // Takes the control's tick of `item` into the model when the user changed it.
  void TakeUserCheck(HTREEITEM item);
  void AfterTreeMessage(UINT message, LPARAM lParam);

  static LRESULT CALLBACK TreeProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

  FavoritesTree model_;
  HWND tree_ = nullptr;
  HIMAGELIST images_ = nullptr;
  std::vector<HTREEITEM> items_;  // by node index
};

}  // namespace wisket::win32

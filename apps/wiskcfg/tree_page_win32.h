#pragma once
// trvBm and imlBm: the favourites tree of the settings window's second page as a real tree view
// with check boxes. The FavoritesTree model decides; this class shows its nodes, reports the
// user's checks to it, and mirrors the ticks the model passes down.
#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/tree_page.h"
#include "settings/favorites_tree.h"

namespace wisket::win32 {

class TreePageWin32 final : public TreePage, private IconLoader {
 public:
  // Creates trvBm as a child of `parent` at `bounds` (pixels, in the parent's client area)
  // with the control id `id`, and imlBm with the three pictures of its own. The user's checks
  // are taken from the tree's own messages, and the tree's requests for a folder's children and
  // an item's picture from its notifications to `parent` (both by window subclasses), so the
  // parent needs no code for them. Destroy this object before the parent window is gone, or
  // after; both work.
  TreePageWin32(HWND parent, const RECT& bounds, Platform& sys, int dpi, int id = kDefaultId);
  ~TreePageWin32() override;
  TreePageWin32(const TreePageWin32&) = delete;
  TreePageWin32& operator=(const TreePageWin32&) = delete;

  int NodeCount() const override { return model_.NodeCount(); }
  // Builds the model of the whole folder, letting the window answer meanwhile; the control
  // then gets the root and its children, and a folder's children when the folder is first
  // expanded. A fill that met the walk's bound ends the root's children with a line that says
  // so; a fill ended by the window's closing shows nothing.
  void LoadTree(const std::wstring& favoritesPath) override;
  bool MarksChanged() const override { return model_.MarksChanged(); }
  std::vector<UnwrittenShortcut> WriteMarks(const MarkProgress& progress) override;

  HWND Handle() const { return tree_; }
  // The pictures at the system's small-icon size for `dpi`, after the window moved to a
  // monitor of another DPI.
  void SetDpi(int dpi);
  int ImageSize() const { return imageSize_; }
  const FavoritesTree& Model() const { return model_; }

  static constexpr int kDefaultId = 1009;

 private:
  std::optional<int> Load(const std::wstring& iconFile, int iconIndex) override;
  // The state image of `node`'s check box: unticked, ticked or partly ticked.
  UINT CheckState(int node) const;
  bool Answer();
  void InsertNote(HTREEITEM root, const std::wstring& text);
  HIMAGELIST NewImageList() const;
  HTREEITEM InsertItem(int node, HTREEITEM parent);
  void InsertChildren(int node);
  // Shows the check box of `node` as the model holds it now.
  void ShowCheck(int node);
  // The item whose check box a message may toggle, or null.
  HTREEITEM GestureItem(UINT message, WPARAM wParam, LPARAM lParam) const;
  UINT BeforeToggle(HTREEITEM item);
  // Takes the control's tick of `item` into the model when the user changed it.
  void TakeUserCheck(HTREEITEM item, UINT before);
  LPARAM ItemParam(HTREEITEM item) const;
  // The node an item of the control stands for, or -1.
  int NodeOf(LPARAM param) const;
  // Answers the tree's requests; false for a notification left to the parent.
  bool OnTreeNotify(NMHDR& header, LRESULT& result);
  // The picture of a shortcut whose local icon is not loaded yet: the default one for now, and
  // its icon queued for when the window has nothing else to do.
  int QueueIcon(int node);
  // Loads a few queued icons and shows them on their rows; the timer stops once none is left.
  void LoadQueuedIcons();

  static LRESULT CALLBACK TreeProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK ParentProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

  static constexpr DWORD kAnswerEveryMs = 30;
  static constexpr UINT_PTR kLoadIconsTimer = 0x5749;  // the tree's timer for the icons
  static constexpr int kIconsPerTurn = 8;

  FavoritesTree model_;
  Shell& shell_;
  DWORD lastAnswer_ = 0;
  HWND tree_ = nullptr;
  HWND parent_ = nullptr;       // subclassed while both windows live
  WNDPROC treeProc_ = nullptr;  // the control's own procedure, which TreeProc calls
  HIMAGELIST images_ = nullptr;
  int imageSize_;
  // The loaded icons (file and index), in their order after the three.
  std::vector<std::pair<std::wstring, int>> iconFiles_;
  std::vector<HTREEITEM> items_;  // by node index; null until the node is in the control
  std::vector<bool> opened_;      // by node index: its children are in the control
  std::vector<bool> queued_;      // by node index: its icon waits in iconQueue_ or is shown
  std::vector<int> iconQueue_;    // nodes drawn before their icon was loaded, in that order
  std::size_t iconNext_ = 0;      // the first of iconQueue_ not loaded yet
  bool loadTimer_ = false;        // kLoadIconsTimer runs
};

}  // namespace wisket::win32

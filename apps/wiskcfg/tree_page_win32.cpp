#include "apps/wiskcfg/tree_page_win32.h"

#include <shellapi.h>

#include <algorithm>
#include <cmath>

#include "apps/common/drawing.h"
#include "apps/common/window.h"
#include "platform/text_ids.h"

namespace wisket::win32 {

namespace {

// Pixels of this colour are transparent in imlBm.
constexpr COLORREF kMaskColor = RGB(192, 192, 192);
// The pictures are drawn on a grid of this many units a side, whatever their size in pixels.
constexpr int kPictureUnits = 16;

// Tree view state images with check boxes: 1 unticked, 2 ticked, 3 partly ticked (a folder
// whose shortcuts are some ticked and some not).
enum : UINT { kUnticked = 1, kTicked = 2, kMixed = 3 };
UINT StateImage(UINT state) { return (state & TVIS_STATEIMAGEMASK) >> 12; }

// Gives the tree its third check box picture: the control's own partial state where the common
// controls have one, else the unticked box with a square in it, drawn as the list's next image.
void AddMixedCheckBox(HWND tree) {
  TreeView_SetExtendedStyle(tree, TVS_EX_PARTIALCHECKBOXES, TVS_EX_PARTIALCHECKBOXES);
  HIMAGELIST states = TreeView_GetImageList(tree, TVSIL_STATE);
  int cx = 0, cy = 0;
  if (!states || ImageList_GetImageCount(states) > static_cast<int>(kMixed) ||
      !ImageList_GetIconSize(states, &cx, &cy))
    return;
  MemoryDc dc;
  GdiBitmap picture;
  {
    WindowDc screen(nullptr);
    dc.reset(CreateCompatibleDC(screen.get()));
    picture.reset(CreateCompatibleBitmap(screen.get(), cx, cy));
  }
  if (!dc || !picture) return;
  {
    Selected into(dc.get(), picture.get());
    RECT all{0, 0, cx, cy};
    FillRect(dc.get(), &all, GetSysColorBrush(COLOR_WINDOW));
    ImageList_Draw(states, kUnticked, dc.get(), 0, 0, ILD_NORMAL);
    // The box lies in the picture's middle; the square takes the inner third of it.
    const int side = (std::min(cx, cy) + 2) / 3;
    RECT square{(cx - side) / 2, (cy - side) / 2, (cx - side) / 2 + side, (cy - side) / 2 + side};
    FillRect(dc.get(), &square, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
  ImageList_Add(states, picture.get(), nullptr);
}

void FillPolygon(HDC dc, const POINT* points, int count, COLORREF fill, COLORREF edge) {
  const GdiPen pen = SolidPen(edge);
  const GdiBrush brush = SolidBrush(fill);
  Selected withPen(dc, pen.get());
  Selected withBrush(dc, brush.get());
  Polygon(dc, points, count);
}

void DrawFolder(HDC dc) {
  const COLORREF edge = RGB(150, 105, 15);
  const POINT back[] = {{1, 3}, {6, 3}, {8, 5}, {14, 5}, {14, 13}, {1, 13}};
  FillPolygon(dc, back, ARRAYSIZE(back), RGB(235, 185, 50), edge);
  const POINT front[] = {{1, 13}, {3, 7}, {15, 7}, {14, 13}};
  FillPolygon(dc, front, ARRAYSIZE(front), RGB(255, 222, 110), edge);
}

void DrawFavoritesFolder(HDC dc) {
  DrawFolder(dc);
  POINT star[10];
  const double pi = 3.14159265358979;
  for (int i = 0; i < 10; ++i) {
    double radius = i % 2 == 0 ? 4.6 : 2.0;
    double angle = -pi / 2 + i * pi / 5;
    star[i].x = static_cast<LONG>(std::lround(9.5 + radius * std::cos(angle)));
    star[i].y = static_cast<LONG>(std::lround(10.0 + radius * std::sin(angle)));
  }
  FillPolygon(dc, star, ARRAYSIZE(star), RGB(20, 80, 220), RGB(10, 40, 150));
}

void DrawWebPage(HDC dc) {
  const POINT page[] = {{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}};
  FillPolygon(dc, page, ARRAYSIZE(page), RGB(255, 255, 255), RGB(110, 110, 110));
  const POINT ear[] = {{10, 1}, {10, 4}, {13, 4}};
  FillPolygon(dc, ear, ARRAYSIZE(ear), RGB(225, 225, 225), RGB(110, 110, 110));
  // The letter e: a ring, its bar, and the opening below the bar on the right.
  const COLORREF blue = RGB(0, 90, 225);
  {
    const GdiPen pen = SolidPen(blue, 2);
    Selected withPen(dc, pen.get());
    Selected noFill(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, 4, 5, 13, 14);
    MoveToEx(dc, 5, 9, nullptr);
    LineTo(dc, 12, 9);
  }
  const GdiBrush white = SolidBrush(RGB(255, 255, 255));
  RECT gap{9, 10, 13, 12};
  FillRect(dc, &gap, white.get());
}

// Draws one picture on a silver background into a 32-bit bitmap whose alpha is left empty, so
// that the image list takes its transparency from the mask colour.
HBITMAP DrawPicture(void (*draw)(HDC), int size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  GdiBitmap bitmap;
  MemoryDc dc;
  {
    WindowDc screen(nullptr);
    bitmap.reset(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    dc.reset(CreateCompatibleDC(screen.get()));
  }
  if (!bitmap || !dc) return nullptr;
  Selected into(dc.get(), bitmap.get());
  const GdiBrush silver = SolidBrush(kMaskColor);
  RECT all{0, 0, size, size};
  FillRect(dc.get(), &all, silver.get());
  // The same shapes at any size: the unit grid scaled to the bitmap, pens included.
  SetGraphicsMode(dc.get(), GM_ADVANCED);
  const float scale = static_cast<float>(size) / kPictureUnits;
  const XFORM grid{scale, 0, 0, scale, 0, 0};
  SetWorldTransform(dc.get(), &grid);
  draw(dc.get());
  GdiFlush();
  auto* pixels = static_cast<DWORD*>(bits);
  for (int i = 0; i < size * size; ++i) pixels[i] &= 0x00FFFFFF;
  return bitmap.release();
}

}  // namespace

TreePageWin32::TreePageWin32(HWND parent, const RECT& bounds, Platform& sys, int dpi, int id)
    : model_(sys.Files, sys.Profiles, sys.Ansi, *this),
      shell_(sys.Sh),
      imageSize_(SystemMetricForDpi(SM_CXSMICON, dpi)) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  // Check boxes are added after creation: given at creation, ticks set before the first
  // paint are lost.
  tree_ = CreateWindowExW(
      WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
          TVS_SHOWSELALWAYS,
      bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (!tree_) return;
  SetWindowLongW(tree_, GWL_STYLE, GetWindowLongW(tree_, GWL_STYLE) | TVS_CHECKBOXES);
  AddMixedCheckBox(tree_);
  if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)))
    SendMessageW(tree_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Room for many pictures at once: a list that grows by a few copies all its pictures each
  // time.
  images_ = NewImageList();
  TreeView_SetImageList(tree_, images_, TVSIL_NORMAL);
  // The tree is subclassed by hand rather than with SetWindowSubclass: every insert and every
  // item query passes through, and a comctl32 subclass looks its chain up by window property on
  // each message, which costs far more than the message itself.
  SetWindowLongPtrW(tree_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  treeProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(tree_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TreeProc)));
  if (SetWindowSubclass(parent, ParentProc, reinterpret_cast<UINT_PTR>(this), 0)) parent_ = parent;
}

TreePageWin32::~TreePageWin32() {
  if (parent_) RemoveWindowSubclass(parent_, ParentProc, reinterpret_cast<UINT_PTR>(this));
  if (tree_) {
    if (GetWindowLongPtrW(tree_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&TreeProc))
      SetWindowLongPtrW(tree_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(treeProc_));
    DestroyWindow(tree_);
  }
  if (images_) ImageList_Destroy(images_);
}

// Room for many pictures at once: a list that grows by a few copies all its pictures each time.
// It starts with "Fav", "Folder" and "Ie", at the indexes the model gives them.
HIMAGELIST TreePageWin32::NewImageList() const {
  HIMAGELIST list = ImageList_Create(imageSize_, imageSize_, ILC_COLOR32 | ILC_MASK, 3, 256);
  if (!list) return nullptr;
  for (auto draw : {&DrawFavoritesFolder, &DrawFolder, &DrawWebPage}) {
    HBITMAP picture = DrawPicture(draw, imageSize_);
    ImageList_AddMasked(list, picture, kMaskColor);
    if (picture) DeleteObject(picture);
  }
  return list;
}

void TreePageWin32::SetDpi(int dpi) {
  const int size = SystemMetricForDpi(SM_CXSMICON, dpi);
  if (!tree_ || size == imageSize_) return;
  imageSize_ = size;
  HIMAGELIST old = images_;
  images_ = NewImageList();
  // The model keeps the indexes it was given, so every icon goes back to its own place; one
  // that no longer loads keeps the place with the web page picture.
  const std::vector<std::pair<std::wstring, int>> files = std::move(iconFiles_);
  iconFiles_.clear();
  for (const auto& [file, index] : files) {
    if (!Load(file, index)) {
      HBITMAP picture = DrawPicture(&DrawWebPage, imageSize_);
      ImageList_AddMasked(images_, picture, kMaskColor);
      if (picture) DeleteObject(picture);
      iconFiles_.emplace_back(file, index);
    }
  }
  TreeView_SetImageList(tree_, images_, TVSIL_NORMAL);
  if (old) ImageList_Destroy(old);
}

// A local icon file, shown at the small-icon size: an icon file, the icon at `iconIndex` of a
// program or library (the first one for 0), or a bitmap whose silver pixels are transparent.
std::optional<int> TreePageWin32::Load(const std::wstring& iconFile, int iconIndex) {
  if (!images_) return std::nullopt;
  int index = -1;
  HICON icon = nullptr;
  if (iconIndex == 0)
    icon = static_cast<HICON>(
        LoadImageW(nullptr, iconFile.c_str(), IMAGE_ICON, imageSize_, imageSize_, LR_LOADFROMFILE));
  if (!icon) {
    HICON small = nullptr;
    if (ExtractIconExW(iconFile.c_str(), iconIndex, nullptr, &small, 1) > 0) icon = small;
  }
  if (icon) {
    index = ImageList_AddIcon(images_, icon);
    DestroyIcon(icon);
  } else if (HBITMAP bitmap = iconIndex != 0
                                  ? nullptr
                                  : static_cast<HBITMAP>(LoadImageW(
                                        nullptr, iconFile.c_str(), IMAGE_BITMAP, imageSize_,
                                        imageSize_, LR_LOADFROMFILE | LR_CREATEDIBSECTION))) {
    index = ImageList_AddMasked(images_, bitmap, kMaskColor);
    DeleteObject(bitmap);
  }
  if (index < 0) return std::nullopt;
  iconFiles_.emplace_back(iconFile, iconIndex);
  return index;
}

// What the node's check box shows: a folder partly ticked below shows so, whatever its own tick.
UINT TreePageWin32::CheckState(int node) const {
  const UINT image = model_.Mixed(node) ? kMixed : model_.Node(node).Checked ? kTicked : kUnticked;
  return INDEXTOSTATEIMAGEMASK(image);
}

// The window answers during a long fill (Answer); a Cancel pressed meanwhile closes it, and
// the fill then ends where it is.
void TreePageWin32::LoadTree(const std::wstring& favoritesPath) {
  if (!tree_ || model_.NodeCount() > 0) return;
  model_.Answering([this] { return Answer(); });
  lastAnswer_ = GetTickCount();
  model_.LoadTree(favoritesPath, shell_.LoadText(IDS_TREE_ROOT));
  if (!tree_) return;  // the window closed during the fill
  items_.assign(static_cast<std::size_t>(model_.NodeCount()), nullptr);
  opened_.assign(static_cast<std::size_t>(model_.NodeCount()), false);
  queued_.assign(static_cast<std::size_t>(model_.NodeCount()), false);
  HTREEITEM root = items_[FavoritesTree::kRoot] = InsertItem(FavoritesTree::kRoot, TVI_ROOT);
  InsertChildren(FavoritesTree::kRoot);
  if (root && model_.LastWalk().Bounded) InsertNote(root, shell_.LoadText(IDS_TREE_NOT_ALL_SHOWN));
  if (root) TreeView_Expand(tree_, root, TVE_EXPAND);
  InvalidateRect(tree_, nullptr, TRUE);
  SetFocus(tree_);
}

// At most every few tens of milliseconds the fill lets the window handle what is waiting, as
// its message loop would (the dialog keys included, so Esc is Cancel). False once the tree has
// gone with its window.
bool TreePageWin32::Answer() {
  if (!tree_) return false;
  const DWORD now = GetTickCount();
  if (now - lastAnswer_ < kAnswerEveryMs) return true;
  lastAnswer_ = now;
  HWND top = GetAncestor(tree_, GA_ROOT);
  MSG msg;
  while (tree_ && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (top && IsWindow(top) && IsDialogMessageW(top, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return tree_ != nullptr;
}

// A line at the end of the root that says the tree is incomplete: no check box, and no node of
// the model behind it.
void TreePageWin32::InsertNote(HTREEITEM root, const std::wstring& text) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = root;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(text.c_str());
  insert.item.iImage = insert.item.iSelectedImage = kFavImageIndex;
  insert.item.lParam = -1;
  HTREEITEM note = TreeView_InsertItem(tree_, &insert);
  // A tree with check boxes gives every new item one; the note's is taken away again.
  if (note) TreeView_SetItemState(tree_, note, INDEXTOSTATEIMAGEMASK(0), TVIS_STATEIMAGEMASK);
}

// A folder shows its button before its children are in; a shortcut with a local icon asks for
// its picture when it is first drawn, and gets it soon after (QueueIcon).
HTREEITEM TreePageWin32::InsertItem(int node, HTREEITEM parent) {
  const TreeNode& n = model_.Node(node);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask =
      TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE | TVIF_CHILDREN;
  insert.item.pszText = const_cast<wchar_t*>(n.Text.c_str());
  insert.item.iImage = n.IconFile.empty() ? n.Image : I_IMAGECALLBACK;
  insert.item.iSelectedImage = insert.item.iImage;
  insert.item.lParam = node;
  insert.item.state = CheckState(node);
  insert.item.stateMask = TVIS_STATEIMAGEMASK;
  insert.item.cChildren = n.Children.empty() ? 0 : 1;
  return TreeView_InsertItem(tree_, &insert);
}

// Children in their order, with the ticks the model holds now (a tick passed down to them
// before they were shown included); an item the control refuses leaves its subtree out.
void TreePageWin32::InsertChildren(int node) {
  HTREEITEM parent = items_[static_cast<std::size_t>(node)];
  if (!parent || opened_[static_cast<std::size_t>(node)]) return;
  opened_[static_cast<std::size_t>(node)] = true;
  SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
  for (int child : model_.Node(node).Children)
    items_[static_cast<std::size_t>(child)] = InsertItem(child, parent);
  SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
}

int TreePageWin32::NodeOf(LPARAM param) const {
  return param >= 0 && param < model_.NodeCount() ? static_cast<int>(param) : -1;
}

bool TreePageWin32::OnTreeNotify(NMHDR& header, LRESULT& result) {
  if (header.hwndFrom != tree_ || !tree_) return false;
  switch (header.code) {
    case TVN_ITEMEXPANDINGW: {
      const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
      const int node = NodeOf(change.itemNew.lParam);
      if (node >= 0 && (change.action & TVE_EXPAND)) InsertChildren(node);
      result = FALSE;  // let it expand
      return true;
    }
    case TVN_GETDISPINFOW: {
      auto& info = reinterpret_cast<NMTVDISPINFOW&>(header);
      const int node = NodeOf(info.item.lParam);
      if (node >= 0 && (info.item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)))
        info.item.iImage = info.item.iSelectedImage = QueueIcon(node);
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

// Loading an icon file takes far longer than drawing a row, so a folder of shortcuts opens
// with the default picture and the icons of the rows drawn follow one after another, as the
// window's other messages let them. The control keeps asking while the item is a callback;
// the node is queued only once.
int TreePageWin32::QueueIcon(int node) {
  const auto at = static_cast<std::size_t>(node);
  if (at < queued_.size() && !queued_[at]) {
    queued_[at] = true;
    iconQueue_.push_back(node);
    if (!loadTimer_ && SetTimer(tree_, kLoadIconsTimer, USER_TIMER_MINIMUM, nullptr))
      loadTimer_ = true;
  }
  return model_.Node(node).Image;
}

// A timer's message comes only when nothing else waits (a paint, a key, a click, a message
// sent from elsewhere), so the rows are drawn and the window answers first. Each turn loads a
// few icons, and stops early for what arrived meanwhile; the rows changed are drawn after it.
void TreePageWin32::LoadQueuedIcons() {
  for (int done = 0; tree_ && iconNext_ < iconQueue_.size() && done < kIconsPerTurn; ++done) {
    if (done > 0 && HIWORD(GetQueueStatus(QS_INPUT | QS_SENDMESSAGE | QS_POSTMESSAGE)) != 0) break;
    const int node = iconQueue_[iconNext_++];
    HTREEITEM item = items_[static_cast<std::size_t>(node)];
    if (!item) continue;
    TVITEMW change{};
    change.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    change.hItem = item;
    change.iImage = change.iSelectedImage = model_.ShowImage(node);
    TreeView_SetItem(tree_, &change);
  }
  if (iconNext_ == iconQueue_.size()) {
    iconQueue_.clear();
    iconNext_ = 0;
    if (tree_) KillTimer(tree_, kLoadIconsTimer);
    loadTimer_ = false;
  }
}

void TreePageWin32::ShowCheck(int node) {
  HTREEITEM item = items_[static_cast<std::size_t>(node)];
  if (!item) return;
  TVITEMW change{};
  change.mask = TVIF_STATE;
  change.hItem = item;
  change.state = CheckState(node);
  change.stateMask = TVIS_STATEIMAGEMASK;
  TreeView_SetItem(tree_, &change);
}

// Before a gesture that may toggle `item`: a partly ticked box is shown unticked while the
// control handles it, since the control leaves a third picture as it is (or moves it on to the
// first); the control's picture then, to compare with afterwards.
UINT TreePageWin32::BeforeToggle(HTREEITEM item) {
  const int node = NodeOf(ItemParam(item));
  if (node >= 0 && model_.Mixed(node)) {
    TreeView_SetItemState(tree_, item, INDEXTOSTATEIMAGEMASK(kUnticked), TVIS_STATEIMAGEMASK);
    return kUnticked;
  }
  return StateImage(TreeView_GetItemState(tree_, item, TVIS_STATEIMAGEMASK));
}

// After the gesture: when the control moved the box on, the user changed it. An unticked or
// partly ticked box is then ticked (a folder with everything below it), a ticked one unticked.
void TreePageWin32::TakeUserCheck(HTREEITEM item, UINT before) {
  const int node = NodeOf(ItemParam(item));
  if (node < 0) return;
  if (StateImage(TreeView_GetItemState(tree_, item, TVIS_STATEIMAGEMASK)) == before) {
    if (model_.Mixed(node)) ShowCheck(node);
    return;
  }
  const bool checked = StateImage(CheckState(node)) != kTicked;
  model_.UserCheck(node, checked);
  ShowCheck(node);
  // A change below a folder can make it partly ticked, or whole again.
  for (int up = model_.Node(node).Parent; up >= 0; up = model_.Node(up).Parent) ShowCheck(up);
  // The model passed the tick down to every level; the control holds only the items shown so
  // far, and the rest get their ticks from the model when they are inserted.
  std::vector<int> below;
  if (opened_[static_cast<std::size_t>(node)]) below = model_.Node(node).Children;
  while (!below.empty()) {
    int n = below.back();
    below.pop_back();
    ShowCheck(n);
    if (opened_[static_cast<std::size_t>(n)])
      below.insert(below.end(), model_.Node(n).Children.begin(), model_.Node(n).Children.end());
  }
}

std::vector<UnwrittenShortcut> TreePageWin32::WriteMarks(const MarkProgress& progress) {
  return model_.WriteMarks(progress);
}

LPARAM TreePageWin32::ItemParam(HTREEITEM item) const {
  TVITEMW read{};
  read.mask = TVIF_PARAM;
  read.hItem = item;
  return TreeView_GetItem(tree_, &read) ? read.lParam : -1;
}

// The control toggles a check box while it handles a click on the state image or the Space
// key, and sends nothing for its own toggles that a program could tell from a program's
// changes on every version. So the item such a message aims at is looked at before and after
// the control has handled it.
HTREEITEM TreePageWin32::GestureItem(UINT message, WPARAM wParam, LPARAM lParam) const {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: {
      TVHITTESTINFO hit{};
      hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      HTREEITEM item = TreeView_HitTest(tree_, &hit);
      return item && (hit.flags & TVHT_ONITEMSTATEICON) ? item : nullptr;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
      return wParam == VK_SPACE ? TreeView_GetSelection(tree_) : nullptr;
    case WM_CHAR:
      return wParam == L' ' ? TreeView_GetSelection(tree_) : nullptr;
    default:
      return nullptr;
  }
}

LRESULT CALLBACK TreePageWin32::TreeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TreePageWin32*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  WNDPROC own = self->treeProc_;
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
    self->tree_ = nullptr;
    return CallWindowProcW(own, window, message, wParam, lParam);
  }
  if (message == WM_TIMER && wParam == kLoadIconsTimer) {
    self->LoadQueuedIcons();
    return 0;
  }
  HTREEITEM item = self->tree_ ? self->GestureItem(message, wParam, lParam) : nullptr;
  const UINT before = item ? self->BeforeToggle(item) : 0;
  LRESULT result = CallWindowProcW(own, window, message, wParam, lParam);
  if (item && self->tree_) self->TakeUserCheck(item, before);
  return result;
}

LRESULT CALLBACK TreePageWin32::ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR id, DWORD_PTR) {
  auto* self = reinterpret_cast<TreePageWin32*>(id);
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, ParentProc, id);
    self->parent_ = nullptr;
  } else if (message == WM_NOTIFY) {
    LRESULT result = 0;
    if (self->OnTreeNotify(*reinterpret_cast<NMHDR*>(lParam), result)) return result;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace wisket::win32

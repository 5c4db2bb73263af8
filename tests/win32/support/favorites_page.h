#pragma once
// The settings program's favourites page seen from outside: its tree view read across the
// process boundary, and the steps every tree test begins with (wait for the window, open the
// page, wait for the tree's first items).
#include <windows.h>
// After <windows.h>.
#include <commctrl.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wisket::wintest {

// A tree view of another process, read through memory lent in that process: its item texts
// and rectangles travel by pointer, which a message does not carry across processes.
class RemoteTree {
 public:
  explicit RemoteTree(HWND tree) : tree_(tree) {
    DWORD pid = 0;
    GetWindowThreadProcessId(tree, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_)
      remote_ = static_cast<char*>(
          VirtualAllocEx(process_, nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  }
  RemoteTree(const RemoteTree&) = delete;
  RemoteTree& operator=(const RemoteTree&) = delete;
  ~RemoteTree() {
    if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  bool ok() const { return remote_ != nullptr; }

  HTREEITEM Next(HTREEITEM item, UINT how) const {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree_, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
  }
  std::vector<HTREEITEM> Children(HTREEITEM item) const {
    std::vector<HTREEITEM> out;
    for (HTREEITEM c = Next(item, TVGN_CHILD); c; c = Next(c, TVGN_NEXT)) out.push_back(c);
    return out;
  }
  bool Ticked(HTREEITEM item) const {
    LRESULT state =
        SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK);
    return ((state & TVIS_STATEIMAGEMASK) >> 12) == 2;
  }
  // The item shows an expand button: it has children, in the control or still to come.
  // The check box's picture: 1 unticked, 2 ticked, 3 partly ticked (0 none).
  int State(HTREEITEM item) const {
    const LRESULT state =
        SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK);
    return static_cast<int>((state & TVIS_STATEIMAGEMASK) >> 12);
  }
  bool HasButton(HTREEITEM item) const { return Item(item, TVIF_CHILDREN).cChildren != 0; }
  bool Expanded(HTREEITEM item) const {
    return SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) &
           TVIS_EXPANDED;
  }
  std::wstring Text(HTREEITEM item) const {
    TVITEMW it{};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = reinterpret_cast<wchar_t*>(remote_ + sizeof(TVITEMW));
    it.cchTextMax = 260;
    WriteProcessMemory(process_, remote_, &it, sizeof it, nullptr);
    SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote_));
    wchar_t text[261] = L"";
    ReadProcessMemory(process_, remote_ + sizeof(TVITEMW), text, 260 * sizeof(wchar_t), nullptr);
    return text;
  }
  int Image(HTREEITEM item) const { return Item(item, TVIF_IMAGE).iImage; }
  // The item's fields of `mask` that need no memory of their own.
  TVITEMW Item(HTREEITEM item, UINT mask) const {
    TVITEMW it{};
    it.mask = mask;
    it.hItem = item;
    WriteProcessMemory(process_, remote_, &it, sizeof it, nullptr);
    SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote_));
    ReadProcessMemory(process_, remote_, &it, sizeof it, nullptr);
    return it;
  }
  // The centre of the item's check box, in the tree's client area: the state image sits left
  // of the item image, which sits left of the text.
  std::optional<POINT> CheckBoxPoint(HTREEITEM item) const {
    std::optional<RECT> text = TextRect(item);
    if (!text) return std::nullopt;
    const RECT rect = *text;
    for (int x = rect.left - 1; x >= 0; --x) {
      TVHITTESTINFO hit{};
      hit.pt = {x, (rect.top + rect.bottom) / 2};
      WriteProcessMemory(process_, remote_, &hit, sizeof hit, nullptr);
      SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(remote_));
      ReadProcessMemory(process_, remote_, &hit, sizeof hit, nullptr);
      if (hit.hItem == item && (hit.flags & TVHT_ONITEMSTATEICON)) return POINT{x - 6, hit.pt.y};
    }
    return std::nullopt;
  }
  // The rectangle of the item's text, in the tree's client area.
  std::optional<RECT> TextRect(HTREEITEM item) const {
    // TVM_GETITEMRECT takes the item in the rectangle's first bytes.
    RECT rect{};
    std::memcpy(&rect, &item, sizeof item);  // NOLINT(bugprone-sizeof-expression): the handle
    WriteProcessMemory(process_, remote_, &rect, sizeof rect, nullptr);
    if (!SendMessageW(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(remote_)))
      return std::nullopt;
    ReadProcessMemory(process_, remote_, &rect, sizeof rect, nullptr);
    return rect;
  }
  // Every item below `item` by its path of texts ("a\b").
  void Collect(HTREEITEM item, const std::wstring& path, std::map<std::wstring, HTREEITEM>& out) {
    for (HTREEITEM c : Children(item)) {
      std::wstring p = path.empty() ? Text(c) : path + L"\\" + Text(c);
      out[p] = c;
      Collect(c, p, out);
    }
  }

 private:
  static constexpr SIZE_T kSize = 4096;
  HWND tree_;
  HANDLE process_ = nullptr;
  char* remote_ = nullptr;
};

// The paths of a Collect, in order.
std::vector<std::wstring> Paths(const std::map<std::wstring, HTREEITEM>& items);

// The settings window of a running settings program with its favourites page open.
struct FavoritesPage {
  HWND window = nullptr;
  HWND tree = nullptr;
  std::optional<RemoteTree> remote;
  HTREEITEM root = nullptr;
  // Every item in the control now, by its path of texts below the root.
  std::map<std::wstring, HTREEITEM> Items() {
    std::map<std::wstring, HTREEITEM> items;
    remote->Collect(root, L"", items);
    return items;
  }
};

// Waits for the settings window of the process (any process when pid is 0), selects the
// favourites page, waits for the tree's first items (up to fillMs) and opens the tree for
// reading. Fails the test (fatally, for ASSERT_NO_FATAL_FAILURE) when any of them does not come.
void OpenFavoritesPage(DWORD pid, FavoritesPage& page, DWORD fillMs = 10000);

// Selects the item and presses Space on the tree, as the user does.
void PressSpace(HWND tree, HTREEITEM item);

}  // namespace wisket::wintest

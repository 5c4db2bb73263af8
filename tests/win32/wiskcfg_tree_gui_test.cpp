// The favourites tree of the real settings program, driven from outside by messages: the fill
// from a favourites folder, ticks changed by Space and by clicks on the check boxes, OK, the
// marks in the shortcut files, and what the cleaner then protects.
#include <windows.h>
// After <windows.h>.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <shellapi.h>
#include <wininet.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "apps/wiskcfg/control_ids.h"
#include "tests/win32/support/favorites_page.h"
#include "tests/win32/support/harness.h"
#include "tools/icon_file.h"

namespace wisket::wintest {
namespace {

// The English window's root; the Japanese one's is in the string table's test.
const wchar_t kRootText[] = L"Favorites";
const wchar_t kGreekName[] = L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1";
const std::wstring kGreekFile = std::wstring(kGreekName) + L".url";

using tools::IconFileBytes;

std::string Ansi(const std::wstring& s) {
  int n = WideCharToMultiByte(CP_ACP, 0, s.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  WideCharToMultiByte(CP_ACP, 0, s.c_str(), -1, out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Mark(const std::wstring& file) {
  wchar_t buffer[64] = L"";
  GetPrivateProfileStringW(L"Wisket", L"Ex", L"", buffer, ARRAYSIZE(buffer), file.c_str());
  return buffer;
}

bool Cached(const std::wstring& url) {
  DWORD size = 0;
  if (GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size)) return true;
  return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

void Cache(const std::wstring& url) {
  FILETIME zero{};
  ASSERT_TRUE(CommitUrlCacheEntryW(url.c_str(), nullptr, zero, zero, NORMAL_CACHE_ENTRY, nullptr, 0,
                                   nullptr, nullptr))
      << GetLastError();
}

// The pixels (0x00RRGGBB) of a w x h picture that `draw` paints into a memory DC.
std::vector<DWORD> Pixels(int w, int h, const std::function<void(HDC memory, HDC screen)>& draw) {
  std::vector<DWORD> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  draw(memory, screen);
  GdiFlush();
  if (bits) std::memcpy(pixels.data(), bits, pixels.size() * sizeof(DWORD));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  for (DWORD& p : pixels) p &= 0x00FFFFFF;
  return pixels;
}

// What the screen shows in `rect` of the window's client area.
std::vector<DWORD> ScreenPixels(HWND window, RECT rect) {
  POINT origin{rect.left, rect.top};
  ClientToScreen(window, &origin);
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  return Pixels(w, h, [&](HDC memory, HDC screen) {
    BitBlt(memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
  });
}

// An icon drawn at `size` on the tree's background, as the tree's image list draws it.
std::vector<DWORD> IconPixels(HICON icon, int size) {
  return Pixels(size, size, [&](HDC memory, HDC) {
    RECT all{0, 0, size, size};
    FillRect(memory, &all, GetSysColorBrush(COLOR_WINDOW));
    DrawIconEx(memory, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  });
}

// The fewest pixels of `picture` (size x size) that differ, by more than a rounding's worth in
// a channel, from the same square anywhere in `row` (width x height).
int FewestDifferences(const std::vector<DWORD>& row, int width, int height,
                      const std::vector<DWORD>& picture, int size) {
  auto apart = [](DWORD a, DWORD b) {
    for (int shift : {0, 8, 16}) {
      const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      if (d > 24 || d < -24) return true;
    }
    return false;
  };
  int fewest = size * size;
  for (int y0 = 0; y0 + size <= height; ++y0)
    for (int x0 = 0; x0 + size <= width; ++x0) {
      int differing = 0;
      for (int y = 0; y < size && differing < fewest; ++y)
        for (int x = 0; x < size; ++x)
          differing += apart(row[static_cast<std::size_t>((y0 + y) * width + x0 + x)],
                             picture[static_cast<std::size_t>(y * size + x)]);
      fewest = std::min(fewest, differing);
    }
  return fewest;
}

class WiskcfgTreeGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.ok());
    fav = FavoritesFolder();
    ASSERT_FALSE(fav.empty());
    RemoveTree(fav);
    ASSERT_TRUE(MakeFolders(fav + L"\\News"));
    ASSERT_TRUE(MakeFolders(fav + L"\\Empty"));
    ASSERT_TRUE(MakeFolders(fav + L"\\Icon"));
    SetFileAttributesW((fav + L"\\Icon").c_str(), FILE_ATTRIBUTE_HIDDEN);
    icon = fav + L"\\Icon\\www.example.com_favicon.ico";
    ASSERT_TRUE(WriteBytes(icon, IconFileBytes(220, 30, 30)));
    Add(L"Example.url", "http://www.example.com/",
        "IconFile=" + Ansi(icon) + "\r\nIconIndex=0\r\n");
    Add(L"Blog.url", "http://blog.example.net/", "IconFile=http://blog.example.net/favicon.ico\r\n",
        "[Wisket]\r\nEx=On\r\n");
    Add(L"News\\Daily.url", "http://daily.example.org/", "");
    Add(L"News\\Weekly.url", "http://weekly.example.org/", "", "[Wisket]\r\nEx=Off\r\n");
    Add(L"Shop.URL", "http://shop.example.com/", "");
    // A folder named like a shortcut is a folder, as the cleaner's walk takes it.
    ASSERT_TRUE(MakeFolders(fav + L"\\Dir.url"));
    Add(L"Dir.url\\Inner.url", "http://inner.example.org/", "");
    // A name outside the ANSI code page, which only the wide functions reach.
    Add(kGreekFile, "http://greek.example.gr/", "");
  }
  void Add(const std::wstring& below, const std::string& url, const std::string& more,
           const std::string& tail = "") {
    const std::string bytes = "[DEFAULT]\r\nBASEURL=" + url +
                              "\r\n[InternetShortcut]\r\nURL=" + url + "\r\n" + more +
                              "HotKey=0\r\n" + tail;
    ASSERT_TRUE(WriteBytes(fav + L"\\" + below, bytes));
    before[below] = IniEntries(fav + L"\\" + below);
  }

  // Starts the settings program and opens its favourites page (page).
  void StartOnFavoritesPage(Process& cfg, DWORD fillMs = 10000) {
    cfg = Process::Start(folder.SettingsProgram());
    ASSERT_TRUE(cfg.started());
    ASSERT_NO_FATAL_FAILURE(OpenFavoritesPage(cfg.pid(), page, fillMs));
  }
  void Click(HWND tree, POINT at) {
    PostMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(tree, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }

  ProgramFolder folder{" 0 \r\n\r\n\r\n180\r\n90\r\n"};
  std::wstring fav, icon;
  std::map<std::wstring, std::vector<std::string>> before;
  FavoritesPage page;
};

TEST_F(WiskcfgTreeGuiTest, TicksChangedInTheTreeBecomeMarksThatTheCleanerHonours) {
  Process cfg;
  ASSERT_NO_FATAL_FAILURE(StartOnFavoritesPage(cfg));
  HWND window = page.window, tree = page.tree;
  RemoteTree& remote = *page.remote;
  HTREEITEM root = page.root;
  EXPECT_EQ(remote.Text(root), kRootText);
  EXPECT_TRUE(remote.Expanded(root));
  std::map<std::wstring, HTREEITEM> items;
  remote.Collect(root, L"", items);
  // Shop (capital .URL) as the cleaner sees it, Dir.url as a folder, no hidden Icon folder;
  // shortcuts without ".url". A folder's children come into the control when it is first
  // expanded; its button shows before.
  EXPECT_EQ(Paths(items), (std::vector<std::wstring>{L"Blog", L"Dir.url", L"Empty", L"Example",
                                                     L"News", L"Shop", kGreekName}));
  ASSERT_EQ(items.size(), 7u);
  EXPECT_TRUE(remote.HasButton(items[L"Dir.url"]));
  EXPECT_FALSE(remote.Expanded(items[L"News"]));
  EXPECT_TRUE(remote.HasButton(items[L"News"]));
  EXPECT_FALSE(remote.HasButton(items[L"Empty"]));
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(items[L"News"]));
  items.clear();
  remote.Collect(root, L"", items);
  EXPECT_EQ(Paths(items),
            (std::vector<std::wstring>{L"Blog", L"Dir.url", L"Empty", L"Example", L"News",
                                       L"News\\Daily", L"News\\Weekly", L"Shop", kGreekName}));
  ASSERT_EQ(items.size(), 9u);

  // The check boxes' pictures: a folder whose shortcuts are some ticked and some not (at any
  // depth) shows so.
  enum Box { kOff = 1, kOn = 2, kPart = 3 };
  struct Tick {
    const wchar_t* path;
    Box state;
  };
  auto expectTicks = [&](std::initializer_list<Tick> ticks) {
    for (const Tick& t : ticks) {
      SCOPED_TRACE(t.path);
      EXPECT_TRUE(WaitFor([&] { return remote.State(items[t.path]) == t.state; }, 5000))
          << remote.State(items[t.path]);
    }
  };
  EXPECT_EQ(remote.State(root), kPart);
  expectTicks({{L"Example", kOn},
               {L"Blog", kOn},
               {L"News", kPart},
               {L"News\\Daily", kOn},
               {L"News\\Weekly", kOff},
               {L"Shop", kOn},
               {L"Dir.url", kOn},
               {L"Empty", kOff}});
  // Images: the local icon file has an image of its own (after the three fixed ones) once it
  // is loaded, after the row's first paint; the web icon shows the web page picture, folders
  // the folder picture.
  EXPECT_EQ(remote.Image(root), 0);
  EXPECT_EQ(remote.Image(items[L"News"]), 1);
  EXPECT_EQ(remote.Image(items[L"Blog"]), 2);
  EXPECT_TRUE(WaitFor([&] { return remote.Image(items[L"Example"]) == 3; }, 5000))
      << remote.Image(items[L"Example"]);

  // Untick shortcuts with Space. The partly ticked folder ticks whole, and unticks whole; its
  // tick goes down to both shortcuts.
  PressSpace(tree, items[L"Example"]);
  expectTicks({{L"Example", kOff}});
  PressSpace(tree, items[L"Shop"]);
  expectTicks({{L"Shop", kOff}});
  PressSpace(tree, items[L"News"]);
  expectTicks({{L"News", kOn}, {L"News\\Daily", kOn}, {L"News\\Weekly", kOn}});
  PressSpace(tree, items[L"News"]);
  expectTicks({{L"News", kOff}, {L"News\\Daily", kOff}, {L"News\\Weekly", kOff}});
  // Tick one of them again: the folder is partly ticked, its own tick unchanged.
  PressSpace(tree, items[L"News\\Weekly"]);
  expectTicks({{L"News\\Weekly", kOn}, {L"News", kPart}});
  // Untick and tick Blog again by clicks on its check box.
  std::optional<POINT> box = remote.CheckBoxPoint(items[L"Blog"]);
  ASSERT_TRUE(box.has_value());
  Click(tree, *box);
  expectTicks({{L"Blog", kOff}});
  Click(tree, *box);
  expectTicks({{L"Blog", kOn}});
  EXPECT_EQ(remote.State(root), kPart);

  Screenshot(L"wiskcfg_tree_page");

  HWND ok = FindDescendant(window, WC_BUTTONW, L"OK");
  ASSERT_NE(ok, nullptr);
  PostMessageW(ok, BM_CLICK, 0, 0);
  ASSERT_TRUE(cfg.WaitForExit(30000).has_value());

  struct Written {
    const wchar_t* file;
    const wchar_t* mark;
  } written[] = {{L"Example.url", L"Off"},     {L"Blog.url", L"On"},  {L"News\\Daily.url", L"Off"},
                 {L"News\\Weekly.url", L"On"}, {L"Shop.URL", L"Off"}, {L"Dir.url\\Inner.url", L""},
                 {kGreekFile.c_str(), L""}};  // ticked and unmarked: a missing mark protects
  for (const auto& w : written) {
    SCOPED_TRACE(w.file);
    EXPECT_EQ(Mark(fav + L"\\" + w.file), w.mark);
    if (!*w.mark) {
      EXPECT_EQ(IniEntries(fav + L"\\" + w.file), before[w.file]) << "not written";
      continue;
    }
    // Everything else stays as it was; the mark is the one key added or changed.
    std::vector<std::string> expected;
    bool replaced = false;
    for (const auto& e : before[w.file]) {
      if (e.rfind("[Wisket]|Ex=", 0) == 0) {
        expected.push_back("[Wisket]|Ex=" + Ansi(w.mark));
        replaced = true;
      } else {
        expected.push_back(e);
      }
    }
    if (!replaced) expected.push_back("[Wisket]|Ex=" + Ansi(w.mark));
    EXPECT_EQ(IniEntries(fav + L"\\" + w.file), expected);
  }
  // Shop.URL is written under its own name: the replacement lands on it, with no second file
  // beside it that differs only in case.
  std::vector<std::wstring> shops;
  for (const auto& [name, size] : FilesIn(fav + L"\\"))
    if (_wcsicmp(name.c_str(), L"Shop.URL") == 0) shops.push_back(name);
  EXPECT_EQ(shops, std::vector<std::wstring>{L"Shop.URL"});

  // The cleaner protects the ticked favourites' sites only.
  const wchar_t* kept[] = {L"http://blog.example.net/img/a.gif",
                           L"http://weekly.example.org/img/a.gif",
                           L"http://inner.example.org/img/a.gif"};
  const wchar_t* gone[] = {L"http://www.example.com/img/a.gif",
                           L"http://daily.example.org/img/a.gif",
                           L"http://shop.example.com/img/a.gif"};
  for (const auto* url : kept) Cache(url);
  for (const auto* url : gone) Cache(url);
  Process run = Process::Start(folder.Cleaner());
  ASSERT_TRUE(run.started());
  ASSERT_EQ(run.WaitForExit(120000), std::optional<DWORD>(0));
  for (const auto* url : kept) EXPECT_TRUE(Cached(url)) << std::string(url, url + wcslen(url));
  for (const auto* url : gone) EXPECT_FALSE(Cached(url)) << std::string(url, url + wcslen(url));
}

// Folders start collapsed and their children come into the control only when first expanded:
// ticks given to a folder before that reach its children through the model, and OK writes the
// mark of every shortcut, shown or never shown.
TEST_F(WiskcfgTreeGuiTest, TicksGivenToCollapsedFoldersReachTheirChildrenAndEveryMark) {
  const std::wstring blue = fav + L"\\Icon\\local.example.org_favicon.ico";
  ASSERT_TRUE(WriteBytes(blue, IconFileBytes(30, 30, 220)));
  ASSERT_TRUE(MakeFolders(fav + L"\\News\\Local"));
  ASSERT_TRUE(MakeFolders(fav + L"\\Sport"));
  ASSERT_TRUE(MakeFolders(fav + L"\\Tech"));
  Add(L"News\\Local\\Town.url", "http://town.example.org/",
      "IconFile=" + Ansi(blue) + "\r\nIconIndex=0\r\n");
  Add(L"Sport\\Match.url", "http://match.example.org/", "", "[Wisket]\r\nEx=Off\r\n");
  Add(L"Sport\\Club.url", "http://club.example.org/", "");
  Add(L"Tech\\Gadget.url", "http://gadget.example.org/", "", "[Wisket]\r\nEx=Off\r\n");
  Add(L"Tech\\Phone.url", "http://phone.example.org/", "", "[Wisket]\r\nEx=Off\r\n");

  Process cfg;
  ASSERT_NO_FATAL_FAILURE(StartOnFavoritesPage(cfg));
  HWND window = page.window, tree = page.tree;
  RemoteTree& remote = *page.remote;
  HTREEITEM root = page.root;
  std::map<std::wstring, HTREEITEM> items;
  remote.Collect(root, L"", items);
  for (const wchar_t* folderName : {L"News", L"Sport", L"Tech"}) {
    SCOPED_TRACE(folderName);
    ASSERT_EQ(items.count(folderName), 1u);
    EXPECT_TRUE(remote.Children(items[folderName]).empty()) << "filled before it was opened";
  }
  auto waitTicked = [&](const std::wstring& path, bool ticked) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(WaitFor([&] { return remote.Ticked(items[path]) == ticked; }, 5000));
  };
  waitTicked(L"Tech", false);

  // News, partly ticked: ticked whole, unticked, ticked and unticked again while collapsed; Tech
  // ticked, never opened.
  for (bool ticked : {true, false, true, false}) {
    PressSpace(tree, items[L"News"]);
    waitTicked(L"News", ticked);
  }
  PressSpace(tree, items[L"Tech"]);
  waitTicked(L"Tech", true);

  // Opened level by level, News shows the tick it was given at every depth.
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(items[L"News"]));
  remote.Collect(root, L"", items);
  ASSERT_EQ(items.count(L"News\\Local"), 1u);
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(items[L"News\\Local"]));
  remote.Collect(root, L"", items);
  ASSERT_EQ(items.count(L"News\\Local\\Town"), 1u);
  for (const wchar_t* path :
       {L"News\\Daily", L"News\\Weekly", L"News\\Local", L"News\\Local\\Town"})
    waitTicked(path, false);
  // Its local icon is shown once its folder is open: an image of its own, after the fixed
  // three and apart from the other icon file's.
  EXPECT_TRUE(WaitFor([&] { return remote.Image(items[L"News\\Local\\Town"]) >= 3; }, 5000));
  const int townImage = remote.Image(items[L"News\\Local\\Town"]);
  EXPECT_GE(townImage, 3);
  EXPECT_NE(townImage, remote.Image(items[L"Example"]));
  EXPECT_EQ(remote.Image(items[L"Example"]) + townImage, 3 + 4) << "two files, two images";

  HWND ok = FindDescendant(window, WC_BUTTONW, L"OK");
  ASSERT_NE(ok, nullptr);
  PostMessageW(ok, BM_CLICK, 0, 0);
  ASSERT_TRUE(cfg.WaitForExit(30000).has_value());
  const std::pair<const wchar_t*, const wchar_t*> marks[] = {{L"News\\Daily.url", L"Off"},
                                                             {L"News\\Weekly.url", L"Off"},
                                                             {L"News\\Local\\Town.url", L"Off"},
                                                             {L"Tech\\Gadget.url", L"On"},
                                                             {L"Tech\\Phone.url", L"On"},
                                                             {L"Sport\\Match.url", L"Off"},
                                                             {L"Sport\\Club.url", L""},
                                                             {L"Example.url", L""},
                                                             {L"Blog.url", L"On"},
                                                             {kGreekFile.c_str(), L""}};
  for (const auto& [file, mark] : marks) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Mark(fav + L"\\" + file), mark);
  }
}

// A settings file that cannot be written keeps the window, with the tree's ticks, and no mark
// is written before the settings are; the second OK, once the file can be written, writes both.
// A folder of many shortcuts with icon files of their own opens before their icons are in; the
// icons then come in over several turns, every file loaded once: one image each, following the
// fixed three and the root's icon.
TEST_F(WiskcfgTreeGuiTest, TheIconsOfAnOpenedFolderAllArriveEachLoadedOnce) {
  constexpr int kCount = 15;
  ASSERT_TRUE(MakeFolders(fav + L"\\Many"));
  for (int i = 0; i < kCount; ++i) {
    const std::wstring file = fav + L"\\Icon\\many" + std::to_wstring(i) + L".ico";
    ASSERT_TRUE(WriteBytes(file, IconFileBytes(10 * i, 200 - 10 * i, 90)));
    Add(L"Many\\Site" + std::to_wstring(i) + L".url", "http://many.example.org/",
        "IconFile=" + Ansi(file) + "\r\nIconIndex=0\r\n");
  }
  Process cfg;
  ASSERT_NO_FATAL_FAILURE(StartOnFavoritesPage(cfg));
  RemoteTree& remote = *page.remote;
  std::map<std::wstring, HTREEITEM> items = page.Items();
  ASSERT_EQ(items.count(L"Many"), 1u);
  SendMessageW(page.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(items[L"Many"]));
  remote.Collect(page.root, L"", items);
  std::set<int> images;
  auto allIn = [&] {
    images = {remote.Image(items[L"Example"])};
    for (int i = 0; i < kCount; ++i)
      images.insert(remote.Image(items[L"Many\\Site" + std::to_wstring(i)]));
    return images.size() == kCount + 1 && *images.begin() == 3 && *images.rbegin() == 3 + kCount;
  };
  EXPECT_TRUE(WaitFor(allIn, 5000)) << images.size() << " images, up to " << *images.rbegin();
  PostMessageW(page.window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(cfg.WaitForExit(30000).has_value());
}

// A link named Icon at the favourites folder's top may lead anywhere: the tree shows nothing of
// it, and OK writes no mark into what lies behind it.
// A shortcut that names a library and an icon index shows that icon of the library, the icon the
// shell extracts at that index, not the library's first.
TEST_F(WiskcfgTreeGuiTest, AShortcutShowsTheIconAtItsIconIndex) {
  wchar_t system[MAX_PATH] = L"";
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  const std::wstring dll = std::wstring(system) + L"\\shell32.dll";
  Add(L"Library.url", "http://library.example.org/",
      "IconFile=" + Ansi(dll) + "\r\nIconIndex=13\r\n");
  const int size = GetSystemMetrics(SM_CXSMICON);
  HICON thirteen = nullptr, first = nullptr;
  ASSERT_EQ(ExtractIconExW(dll.c_str(), 13, nullptr, &thirteen, 1), 1u);
  ASSERT_EQ(ExtractIconExW(dll.c_str(), 0, nullptr, &first, 1), 1u);
  const std::vector<DWORD> wanted = IconPixels(thirteen, size);
  const std::vector<DWORD> firstIcon = IconPixels(first, size);
  DestroyIcon(thirteen);
  DestroyIcon(first);
  ASSERT_NE(wanted, firstIcon) << "the library's icons 0 and 13 look alike";

  Process cfg;
  ASSERT_NO_FATAL_FAILURE(StartOnFavoritesPage(cfg));
  RemoteTree& remote = *page.remote;
  std::map<std::wstring, HTREEITEM> items = page.Items();
  ASSERT_EQ(items.count(L"Library"), 1u);
  std::optional<RECT> text = remote.TextRect(items[L"Library"]);
  ASSERT_TRUE(text.has_value());
  EXPECT_TRUE(WaitFor([&] { return remote.Image(items[L"Library"]) >= 3; }, 5000))
      << "an image of its own";
  // The row left of the text holds the check box and the picture.
  const RECT row{0, text->top - 2, text->left, text->bottom + 2};
  auto fewest = [&](const std::vector<DWORD>& picture) {
    RedrawWindow(page.tree, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return FewestDifferences(ScreenPixels(page.tree, row), row.right - row.left,
                             row.bottom - row.top, picture, size);
  };
  // The image list keeps an icon's edge by its mask where DrawIconEx blends it: a few pixels of
  // the edge differ (13 of 256 here), while the first icon differs in half the square.
  EXPECT_TRUE(WaitFor([&] { return fewest(wanted) <= size * size / 10; }, 5000))
      << fewest(wanted) << " pixels differ from the icon at index 13, " << fewest(firstIcon)
      << " from the first";
  EXPECT_GT(fewest(firstIcon), size * size / 4) << "the first icon is shown";
  PostMessageW(page.window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(cfg.WaitForExit(30000).has_value());
}

TEST_F(WiskcfgTreeGuiTest, ALinkNamedIconAtTheTopIsNotShownAndNothingBehindItIsWritten) {
  RemoveTree(fav + L"\\Icon");
  ASSERT_TRUE(MakeFolders(L"C:\\Outside"));
  const std::string outside = "[InternetShortcut]\r\nURL=http://outside.example.com/\r\n";
  ASSERT_TRUE(WriteBytes(L"C:\\Outside\\Outside.url", outside));
  ASSERT_EQ(RunUnix(L"ln -sfn \"$WISKET_PREFIX/drive_c/Outside\" "
                    L"\"$WISKET_PREFIX/drive_c/users/$(id -un)/Favorites/Icon\""),
            0);
  ASSERT_NE(GetFileAttributesW((fav + L"\\Icon\\Outside.url").c_str()), INVALID_FILE_ATTRIBUTES);

  Process cfg;
  ASSERT_NO_FATAL_FAILURE(StartOnFavoritesPage(cfg));
  RemoteTree& remote = *page.remote;
  std::map<std::wstring, HTREEITEM> items = page.Items();
  EXPECT_EQ(items.count(L"Icon"), 0u);
  ASSERT_EQ(items.count(L"Example"), 1u);

  // The partly ticked root ticks whole, then unticks whole.
  PressSpace(page.tree, page.root);
  ASSERT_TRUE(WaitFor([&] { return remote.Ticked(page.root); }, 5000));
  PressSpace(page.tree, page.root);
  ASSERT_TRUE(WaitFor([&] { return !remote.Ticked(items[L"Example"]); }, 5000));
  HWND ok = FindDescendant(page.window, WC_BUTTONW, L"OK");
  ASSERT_NE(ok, nullptr);
  PostMessageW(ok, BM_CLICK, 0, 0);
  ASSERT_TRUE(cfg.WaitForExit(30000).has_value());
  EXPECT_EQ(Mark(fav + L"\\Example.url"), L"Off");
  EXPECT_EQ(ReadBytes(L"C:\\Outside\\Outside.url"), std::optional<std::string>(outside));
}

// Links that fan out without a loop: each folder links twice to the next one, seventeen deep,
// which makes more paths than one walk takes.
class WiskcfgFanTreeGuiTest : public WiskcfgTreeGuiTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunUnix(L"cd \"$WISKET_PREFIX/drive_c\" && rm -rf Fan && mkdir -p Fan/D17 && "
                      L"for i in $(seq 0 16); do mkdir -p Fan/D$i && "
                      L"ln -s ../D$((i+1)) Fan/D$i/a && ln -s ../D$((i+1)) Fan/D$i/b; done && "
                      L"ln -sfn \"$WISKET_PREFIX/drive_c/Fan/D0\" "
                      L"\"$WISKET_PREFIX/drive_c/users/$(id -un)/Favorites/Fan\""),
              0);
  }
};

// The fill ends at its bound, and the last line below the root, without a check box, says that
// not everything is shown.
TEST_F(WiskcfgFanTreeGuiTest, AFillThatMeetsItsBoundSaysSoInTheTree) {
  Process cfg;
  ASSERT_NO_FATAL_FAILURE(StartOnFavoritesPage(cfg, 120000));
  RemoteTree& remote = *page.remote;
  const std::vector<HTREEITEM> top = remote.Children(page.root);
  ASSERT_FALSE(top.empty());
  HTREEITEM note = top.back();
  EXPECT_EQ(remote.Text(note).rfind(L'(', 0), 0u) << "the note, after every node";
  EXPECT_EQ(remote.Item(note, TVIF_STATE).state & TVIS_STATEIMAGEMASK, 0u) << "no check box";
  std::map<std::wstring, HTREEITEM> items = page.Items();
  EXPECT_EQ(items.count(L"Fan"), 1u);
  EXPECT_EQ(items.count(L"Example"), 1u);
  PostMessageW(page.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(cfg.WaitForExit(30000), std::optional<DWORD>(0));
}

// Cancel during the fill is answered at once: the window goes without ever showing the tree,
// where a fill that kept the window waiting would show it first and only then close.
TEST_F(WiskcfgFanTreeGuiTest, CancelDuringTheFillClosesTheWindowBeforeTheTreeIsShown) {
  Process cfg = Process::Start(folder.SettingsProgram());
  ASSERT_TRUE(cfg.started());
  HWND window = WaitForTopLevel(cfg.pid(), win32::kSettingsWindowClass, nullptr, kFirstWindowMs);
  ASSERT_NE(window, nullptr);
  HWND tabs = FindDescendant(window, WC_TABCONTROLW);
  HWND tree = FindDescendant(window, WC_TREEVIEWW);
  ASSERT_NE(tabs, nullptr);
  ASSERT_NE(tree, nullptr);
  // Both posted: the page's fill starts with the first, and the second waits for the window to
  // answer.
  PostMessageW(tabs, TCM_SETCURFOCUS, 1, 0);
  PostMessageW(window, WM_CLOSE, 0, 0);
  LRESULT shown = 0;
  while (IsWindow(tree) && shown == 0) shown = SendMessageW(tree, TVM_GETCOUNT, 0, 0);
  EXPECT_EQ(shown, 0) << "the tree was filled before the window closed";
  EXPECT_EQ(cfg.WaitForExit(30000), std::optional<DWORD>(0));
}

TEST_F(WiskcfgTreeGuiTest, AFailedSaveKeepsTheTicksAndTheSecondOkWritesTheirMarks) {
  const std::wstring settings = folder.File(L"Wiskrun.set");
  ASSERT_TRUE(SetFileAttributesW(settings.c_str(), FILE_ATTRIBUTE_READONLY));
  Process cfg;
  ASSERT_NO_FATAL_FAILURE(StartOnFavoritesPage(cfg));
  HWND window = page.window, tree = page.tree;
  RemoteTree& remote = *page.remote;
  std::map<std::wstring, HTREEITEM> items = page.Items();
  ASSERT_EQ(items.count(L"Example"), 1u);
  PressSpace(tree, items[L"Example"]);
  ASSERT_TRUE(WaitFor([&] { return !remote.Ticked(items[L"Example"]); }, 5000));

  HWND ok = FindDescendant(window, WC_BUTTONW, L"OK");
  ASSERT_NE(ok, nullptr);
  PostMessageW(ok, BM_CLICK, 0, 0);
  std::optional<MessageBoxView> box = WaitForMessageBox(cfg.pid(), kFirstWindowMs);
  ASSERT_TRUE(box.has_value());
  EXPECT_TRUE(DismissMessageBox(*box));
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(remote.Ticked(items[L"Example"])) << "the untick is still there";
  EXPECT_EQ(IniEntries(fav + L"\\Example.url"), before[L"Example.url"]) << "no mark yet";

  ASSERT_TRUE(SetFileAttributesW(settings.c_str(), FILE_ATTRIBUTE_NORMAL));
  PostMessageW(ok, BM_CLICK, 0, 0);
  EXPECT_EQ(cfg.WaitForExit(30000), std::optional<DWORD>(0));
  EXPECT_EQ(Mark(fav + L"\\Example.url"), L"Off");
}

}  // namespace
}  // namespace wisket::wintest

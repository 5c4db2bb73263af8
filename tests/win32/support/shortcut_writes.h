#pragma once
// Favourites for the shortcut write tests under Wine: shortcuts with web icons, the bytes each
// program would leave in them, the settings program driven to an OK that unticks every
// favourite, and the check that each file holds one of the expected contents.
#include <windows.h>
// After <windows.h>.
#include <commctrl.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "apps/wiskcfg/control_ids.h"
#include "tests/win32/support/cache.h"
#include "tests/win32/support/harness.h"

namespace wisket::wintest {

// Flag 4: icon localisation on; nothing else deleted beyond the core cleaning.
inline constexpr char kIconSettings[] = " 4 \r\n\r\n\r\n";
inline const std::string kMarkOff = "[Wisket]\r\nEx=Off\r\n";

inline int EnvNumber(const wchar_t* name, int fallback) {
  const std::wstring text = Env(name);
  return text.empty() ? fallback : std::stoi(text);
}

inline std::string Narrow(const std::wstring& ascii) {
  return std::string(ascii.begin(), ascii.end());
}

// The Unix path of a path on drive C: of the run's prefix.
inline std::wstring UnixOf(const std::wstring& path) {
  std::wstring unix = Env(L"WISKET_PREFIX") + L"/drive_c/" + path.substr(3);
  for (auto& c : unix)
    if (c == L'\\') c = L'/';
  return unix;
}

// A shortcut and the bytes each program would leave in it.
struct Shortcut {
  std::wstring path;
  std::string old;
  std::string localised;  // after the cleaner's icon localisation
  std::string marked;     // after the settings program's OK with every favourite unticked
  std::string both;       // after both
};

class ShortcutWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.ok());
    fav = EmptyFavoritesFolder();
    ASSERT_FALSE(fav.empty());
  }

  // n shortcuts with web icons, 100 in each folder. The icons are cached when `cache` is set.
  void MakeShortcuts(int n, bool cache) {
    for (int i = 0; i < n; ++i) {
      const std::wstring site = L"site" + std::to_wstring(i) + L".example";
      // The first hundred in the favourites folder itself, so that the root shows ticked.
      const std::wstring dir = i < 100 ? fav : fav + L"\\F" + std::to_wstring(i / 100);
      if (i % 100 == 0) {
        ASSERT_TRUE(MakeFolders(dir));
      }
      const std::string icon = "http://" + Narrow(site) + "/favicon.ico";
      const std::string head = "[InternetShortcut]\r\nURL=http://" + Narrow(site) + "/caf\xe9\r\n";
      const std::string tail = i % 3 == 0 ? "[Notes]\r\nM\xfc=\xff\xfe\r\n" : "";
      Shortcut s;
      s.path = dir + L"\\" + site + L".url";
      const std::string copy = Narrow(fav) + "\\Icon\\" + Narrow(site) + "_favicon.ico";
      s.old = head + "IconFile=" + icon + "\r\nIconIndex=1\r\n" + tail;
      s.localised = head + "IconFile=" + copy + "\r\nIconIndex=0\r\n" + tail;
      s.marked = s.old + kMarkOff;
      s.both = s.localised + kMarkOff;
      if (cache) {
        CommitWithFile(L"http://" + site + L"/favicon.ico", "ICON" + std::to_string(i));
      }
      shortcuts.push_back(std::move(s));
    }
    Restore();
  }
  void Restore() {
    for (const Shortcut& s : shortcuts) ASSERT_TRUE(WriteBytes(s.path, s.old));
  }

  // The settings program at its favourites page with every favourite unticked, OK not yet
  // pressed; its OK button, or null when the window did not get there.
  HWND OpenAndUntickAll(Process& cfg, Language language = Language::Inherited) {
    cfg = Process::Start(folder.SettingsProgram(), language);
    if (!cfg.started()) return nullptr;
    HWND window = WaitForTopLevel(0, win32::kSettingsWindowClass, nullptr, 30000);
    if (!window) return nullptr;
    HWND tabs = FindDescendantById(window, win32::ControlId(Ctl::TabStrip1));
    HWND tree = FindDescendantById(window, win32::ControlId(Ctl::trvBm));
    if (!tabs || !tree) return nullptr;
    SendMessageW(tabs, TCM_SETCURFOCUS, 1, 0);
    HTREEITEM root = nullptr;
    auto tick = [&] {
      const LRESULT state =
          SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(root), TVIS_STATEIMAGEMASK);
      return (state & TVIS_STATEIMAGEMASK) >> 12;  // 1 unticked, 2 ticked
    };
    // The favourites are unmarked, so the filled tree shows the root ticked.
    if (!WaitFor([&] { return (root = TreeView_GetRoot(tree)) != nullptr && tick() == 2; }, 30000))
      return nullptr;
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
    PostMessageW(tree, WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageW(tree, WM_CHAR, L' ', 0x00390001);
    PostMessageW(tree, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001));
    if (!WaitFor([&] { return tick() == 1; }, 10000)) return nullptr;
    return FindDescendantById(window, win32::ControlId(Ctl::cmdOk));
  }

  // How many shortcuts hold each of the expected contents; any other content fails the test.
  struct Tally {
    int old = 0, changed = 0;
  };
  Tally Check(std::string Shortcut::*changed) {
    Tally t;
    for (const Shortcut& s : shortcuts) {
      const std::string now = ReadBytes(s.path).value_or("<missing>");
      if (now == s.old) {
        ++t.old;
      } else if (now == s.*changed) {
        ++t.changed;
      } else {
        ADD_FAILURE() << "neither the old nor the new bytes in " << Narrow(s.path) << ":\n" << now;
      }
    }
    return t;
  }

  // Copies a killed writer left beside the shortcuts before putting them in place.
  int LeftBeside() {
    int n = 0;
    for (int f = 0; f * 100 < static_cast<int>(shortcuts.size()); ++f) {
      const std::wstring dir = f == 0 ? fav : fav + L"\\F" + std::to_wstring(f);
      WIN32_FIND_DATAW found;
      HANDLE find = FindFirstFileW((dir + L"\\*.tmp").c_str(), &found);
      if (find == INVALID_HANDLE_VALUE) continue;
      do ++n;
      while (FindNextFileW(find, &found));
      FindClose(find);
    }
    return n;
  }

  ProgramFolder folder{kIconSettings};
  std::wstring fav;
  std::vector<Shortcut> shortcuts;
  std::mt19937 rng{20261220};
};

}  // namespace wisket::wintest

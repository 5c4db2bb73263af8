// favorites_timing: times the settings program's favourites page on generated favourites
// folders, against the least any such page must do.
//
//   favorites_timing [--reps R] [--program <Wiskcfg.exe>]... [--only <folder>]
//
// Builds four favourites folders once (empty; 1,000 shortcuts; 10,000 in 200 folders of 50;
// the same 10,000 with 2,000 local icon files in the hidden Icon folder), every seventh
// shortcut marked "Off". Then, R times in rotated order and after one untimed run each, puts
// each in the user's favourites folder and
//   - starts the program (default: dist\Wiskcfg.exe beside this tool's tools\ folder), waits for
//     its window, selects the favourites page and times until the page is filled, drawn and
//     answering; then its working set;
//   - times expanding the first folder of the tree until it is drawn and answering (the
//     folders of 50; icons are drawn then);
//   - times the floor of both in this process: listing every folder and reading the shortcut
//     files the first view needs (the root's and its folders' own, which give their ticks);
//     reading the 50 files of that first folder.
// Prints the medians in milliseconds, the processor time of the page (the program's) and of the
// floor (this tool's) beside them, the ratios to the empty folder and to the floor, and what
// redrawing the expanded tree costs alone. scripts/favorites-speed.sh runs it bound to one
// processor. Several --program options time several builds side by
// side, alternating; --only times one folder besides the empty one. The program is ended
// without OK, so nothing is written. Not part of the tests.
#include <windows.h>
// After <windows.h>.
#include <commctrl.h>
#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "apps/wiskcfg/control_ids.h"
#include "tools/icon_file.h"
#include "tools/process_time.h"
#include "tools/started_window.h"
#include "tools/timing.h"

namespace {

const wchar_t kStore[] = L"C:\\favorites-timing";

struct Scenario {
  const wchar_t* name;
  int folders;    // 0: the shortcuts lie in the favourites folder itself
  int shortcuts;  // in all
  int icons;      // distinct local icon files, 0 for none
};

const Scenario kScenarios[] = {
    {L"empty", 0, 0, 0},
    {L"1000", 0, 1000, 0},
    {L"10000", 200, 10000, 0},
    {L"10000-icons", 200, 10000, 2000},
};

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  return ok && written == bytes.size();
}

// One read of a whole file, as a shortcut reader makes it.
std::size_t ReadFileBytes(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  char buffer[4096];
  DWORD got = 0;
  ReadFile(h, buffer, sizeof buffer, &got, nullptr);
  CloseHandle(h);
  return got;
}

std::string Ansi(const std::wstring& s) {
  int n = WideCharToMultiByte(CP_ACP, 0, s.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  WideCharToMultiByte(CP_ACP, 0, s.c_str(), -1, out.data(), n, nullptr, nullptr);
  return out;
}

// Writes the scenario into `folder`; icon paths name where the folder will be used.
bool Build(const Scenario& s, const std::wstring& folder, const std::wstring& favorites) {
  if (!CreateDirectoryW(folder.c_str(), nullptr)) return false;
  if (s.icons > 0) {
    const std::wstring icons = folder + L"\\Icon";
    CreateDirectoryW(icons.c_str(), nullptr);
    SetFileAttributesW(icons.c_str(), FILE_ATTRIBUTE_HIDDEN);
    for (int k = 0; k < s.icons; ++k) {
      const std::string bytes = wisket::tools::IconFileBytes(
          static_cast<std::uint8_t>(k * 37), static_cast<std::uint8_t>(k * 11), 200);
      if (!WriteFileBytes(icons + L"\\s" + std::to_wstring(k) + L".ico", bytes)) return false;
    }
  }
  const int perFolder = s.folders > 0 ? s.shortcuts / s.folders : s.shortcuts;
  for (int i = 0; i < s.shortcuts; ++i) {
    std::wstring place = folder;
    if (s.folders > 0) {
      place += L"\\Folder " + std::to_wstring(i / perFolder);
      if (i % perFolder == 0) CreateDirectoryW(place.c_str(), nullptr);
    }
    const std::string site = "http://s" + std::to_string(i) + ".example.org/";
    std::string bytes = "[DEFAULT]\r\nBASEURL=" + site + "\r\n[InternetShortcut]\r\nURL=" + site +
                        "page" + std::to_string(i) + ".html\r\n";
    if (s.icons > 0) {
      bytes +=
          "IconFile=" + Ansi(favorites + L"\\Icon\\s" + std::to_wstring(i % s.icons) + L".ico") +
          "\r\nIconIndex=0\r\n";
    }
    if (i % 7 == 0) bytes += "[Wisket]\r\nEx=Off\r\n";
    if (!WriteFileBytes(place + L"\\Site " + std::to_wstring(i) + L".url", bytes)) return false;
  }
  return true;
}

// The floor of the first view: every folder listed, the shortcuts of the root and of its
// folders read. Returns the files read; `firstFolder` gets the first folder the root lists.
int ListAndRead(const std::wstring& folder, int depth, std::wstring* firstFolder) {
  int read = 0;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  std::vector<std::wstring> folders;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L".." ||
        (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
      continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      folders.push_back(folder + L"\\" + name);
    } else if (depth <= 1 && name.size() > 4 && name.compare(name.size() - 4, 4, L".url") == 0) {
      ReadFileBytes(folder + L"\\" + name);
      ++read;
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
  if (firstFolder && !folders.empty()) *firstFolder = folders.front();
  for (const std::wstring& f : folders) read += ListAndRead(f, depth + 1, nullptr);
  return read;
}

// Reads the first `count` shortcuts the folder lists.
void ReadShortcuts(const std::wstring& folder, int count) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*.url").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  int n = 0;
  do {
    ReadFileBytes(folder + L"\\" + found.cFileName);
  } while (++n < count && FindNextFileW(find, &found));
  FindClose(find);
}

struct Search {
  const wchar_t* className;
  HWND found;
};

BOOL CALLBACK MatchChild(HWND hwnd, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  wchar_t name[64] = L"";
  GetClassNameW(hwnd, name, ARRAYSIZE(name));
  if (std::wcscmp(name, s->className) != 0) return TRUE;
  s->found = hwnd;
  return FALSE;
}

HWND Child(HWND window, const wchar_t* className) {
  Search s{className, nullptr};
  EnumChildWindows(window, MatchChild, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

double MegaBytes(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return 0;
  return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

struct Run {
  double page = 0, expand = 0, redraw = 0, memory = 0, floor = 0, floorExpand = 0;
  double pageCpu = 0, floorCpu = 0;  // processor time of the program's page, of the floor
  long items = 0, expanded = 0;
};

bool Measure(const std::wstring& program, const std::wstring& favorites, Run& run) {
  std::wstring firstFolder;
  const double floorCpu = timing::ProcessorMs(GetCurrentProcessId());
  double t = timing::Now();
  ListAndRead(favorites, 0, &firstFolder);
  run.floor = timing::Now() - t;
  run.floorCpu = timing::ProcessorMs(GetCurrentProcessId()) - floorCpu;
  if (!firstFolder.empty()) {
    t = timing::Now();
    ReadShortcuts(firstFolder, 50);
    run.floorExpand = timing::Now() - t;
  }

  PROCESS_INFORMATION process{};
  if (!timing::StartInItsFolder(program, process)) return false;
  bool ok = false;
  if (HWND window = timing::WaitForTopWindow(process.dwProcessId,
                                             wisket::win32::kSettingsWindowClass, nullptr)) {
    HWND tabs = Child(window, WC_TABCONTROLW), tree = Child(window, WC_TREEVIEWW);
    if (tabs && tree) {
      timing::Settle(window);
      const double pageCpu = timing::ProcessorMs(process.dwProcessId);
      t = timing::Now();
      SendMessageW(tabs, TCM_SETCURFOCUS, 1, 0);
      timing::Settle(window);
      run.page = timing::Now() - t;
      run.pageCpu = timing::ProcessorMs(process.dwProcessId) - pageCpu;
      run.items = static_cast<long>(SendMessageW(tree, TVM_GETCOUNT, 0, 0));
      run.memory = MegaBytes(process.hProcess);
      auto root = reinterpret_cast<LPARAM>(
          reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
      auto first = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, root);
      if (first != 0 && !firstFolder.empty()) {
        t = timing::Now();
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, first);
        timing::Settle(window);
        run.expand = timing::Now() - t;
        run.expanded = static_cast<long>(SendMessageW(tree, TVM_GETCOUNT, 0, 0)) - run.items;
        // What drawing the tree as it now shows costs by itself.
        t = timing::Now();
        InvalidateRect(tree, nullptr, TRUE);
        timing::Settle(window);
        run.redraw = timing::Now() - t;
      }
      ok = run.items > 0;
    }
  }
  timing::EndProgram(process);
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int reps = 3;
  std::wstring only;  // a scenario's name: time only it and the empty folder
  std::vector<std::wstring> programs;
  for (int at = 1; at < argc; ++at) {
    const std::wstring option = argv[at];
    if (option == L"--reps" && at + 1 < argc) {
      reps = std::max(1, _wtoi(argv[++at]));
    } else if (option == L"--program" && at + 1 < argc) {
      programs.emplace_back(argv[++at]);
    } else if (option == L"--only" && at + 1 < argc) {
      only = argv[++at];
    } else {
      std::fprintf(stderr,
                   "usage: favorites_timing [--reps R] [--program <Wiskcfg.exe>]... [--only "
                   "<folder>]\n");
      return 2;
    }
  }
  if (programs.empty()) programs.push_back(timing::BuiltSettingsProgram());
  wchar_t path[MAX_PATH] = L"";
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_FAVORITES, nullptr, 0, path))) return 1;
  const std::wstring favorites = path;

  // Each scenario's folder waits in the store and is moved into place for its runs.
  CreateDirectoryW(kStore, nullptr);
  const std::wstring store = kStore;
  const std::wstring original = store + L"\\original";
  MoveFileW(favorites.c_str(), original.c_str());
  std::vector<std::wstring> parked;
  for (const Scenario& s : kScenarios) {
    const std::wstring place = store + L"\\" + s.name;
    std::fprintf(stderr, "favorites_timing: writing %ls\n", s.name);
    if (!Build(s, place, favorites)) {
      std::fprintf(stderr, "favorites_timing: cannot write %ls\n", place.c_str());
      return 1;
    }
    parked.push_back(place);
  }

  // Rounds rotate the scenarios and alternate the programs; the first is not counted.
  const std::size_t count = std::size(kScenarios);
  std::vector<std::vector<std::vector<Run>>> runs(programs.size(),
                                                  std::vector<std::vector<Run>>(count));
  for (int r = -1; r < reps; ++r) {
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t i = (k + static_cast<std::size_t>(std::max(r, 0))) % count;
      if (!only.empty() && i != 0 && only != kScenarios[i].name) continue;
      if (!MoveFileW(parked[i].c_str(), favorites.c_str())) return 1;
      for (std::size_t q = 0; q < programs.size(); ++q) {
        const std::size_t p = (q + static_cast<std::size_t>(std::max(r, 0))) % programs.size();
        Run run;
        if (!Measure(programs[p], favorites, run)) {
          std::fprintf(stderr, "favorites_timing: no favourites page for %ls\n",
                       kScenarios[i].name);
          MoveFileW(favorites.c_str(), parked[i].c_str());
          MoveFileW(original.c_str(), favorites.c_str());
          return 1;
        }
        if (r >= 0) runs[p][i].push_back(run);
        std::fprintf(
            stderr,
            "  %zu %ls: page %.0f ms (processor %.0f ms, %ld items), expand %.0f ms (%ld), "
            "redraw %.0f ms, %.1f MB; floor %.0f ms (processor %.0f ms) / %.1f ms\n",
            p + 1, kScenarios[i].name, run.page, run.pageCpu, run.items, run.expand, run.expanded,
            run.redraw, run.memory, run.floor, run.floorCpu, run.floorExpand);
      }
      MoveFileW(favorites.c_str(), parked[i].c_str());
    }
  }
  MoveFileW(original.c_str(), favorites.c_str());

  for (std::size_t p = 0; p < programs.size(); ++p) {
    auto median = [&](std::size_t i, double Run::*field) {
      std::vector<double> v;
      for (const Run& run : runs[p][i]) v.push_back(run.*field);
      return timing::Median(v);
    };
    std::printf("%ls: favourites page, medians of %d runs (ms; working set after the page, MB)\n",
                programs[p].c_str(), reps);
    std::printf("%-12s %8s %7s %8s %7s %7s %7s %7s %7s %7s %7s %7s %6s\n", "folder", "page 2",
                "cpu", "/empty", "floor", "cpu", "/floor", "expand", "redraw", "floor50", "/floor",
                "WS MB", "/empty");
    const double emptyPage = median(0, &Run::page), emptyMemory = median(0, &Run::memory);
    for (std::size_t i = 0; i < count; ++i) {
      if (runs[p][i].empty()) continue;
      const double page = median(i, &Run::page), floor = median(i, &Run::floor);
      const double expand = median(i, &Run::expand), floorExpand = median(i, &Run::floorExpand);
      const double memory = median(i, &Run::memory), redraw = median(i, &Run::redraw);
      const double pageCpu = median(i, &Run::pageCpu), floorCpu = median(i, &Run::floorCpu);
      std::printf(
          "%-12ls %8.1f %7.0f %7.2f %8.1f %7.0f %7.2f %7.1f %7.1f %7.1f %7.2f %7.1f %6.2f\n",
          kScenarios[i].name, page, pageCpu, page / emptyPage, floor, floorCpu,
          timing::Ratio(page, floor), expand, redraw, floorExpand,
          timing::Ratio(expand, floorExpand), memory, memory / emptyMemory);
    }
  }
  return 0;
}

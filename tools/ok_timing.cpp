// ok_timing: times the settings program's OK over many changed ticks against the least any such
// OK must do.
//
//   ok_timing [--reps R] [--count N] [--program <Wiskcfg.exe>] [--calls]
//
// Copies the program (default: dist\Wiskcfg.exe beside this tool's tools\ folder) into a folder
// of its own with settings that start no cleaner after OK, and fills the user's favourites
// folder with N shortcuts (default 1,000) that carry no mark. Then, R times in rotated order
// and after one untimed run each, with the shortcuts written afresh before every run:
//   - changed: starts the program, opens the favourites page, unticks the root (Space), so that
//     every shortcut's mark is due, and times from the click on OK until the process has ended;
//     every shortcut is then checked to be marked "Off";
//   - unchanged: the same OK with no tick changed, what an OK costs that writes only the
//     settings file and closes the window;
//   - floor: N safe replacements in this process, each the shortcut's bytes with the mark added
//     written to a new file beside it, flushed, and renamed over it.
// Prints each run and the medians in milliseconds, and the ratios within a repetition of the
// changed OK to the floor, and of the changed OK less the unchanged one to the floor, and the
// fastest run of each.
// --calls times instead, in this process and over the same N shortcuts, each step of a mark's
// write through the adapter the settings program uses (the lock, the read, each part of the
// replacement) beside the floor's replacement, R times, and prints the medians per file.
// scripts/favorites-speed.sh --ok runs it bound to one processor. Not part of the tests.
#include <windows.h>
// After <windows.h>.
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "apps/wiskcfg/control_ids.h"
#include "platform/win32/profile_files.h"
#include "platform/win32/whole_file.h"
#include "tools/started_window.h"
#include "tools/timing.h"

namespace {

const wchar_t kStore[] = L"C:\\ok-timing";

bool WriteFileBytes(const std::wstring& path, const std::string& bytes, DWORD disposition,
                    bool flush) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  if (flush) ok = FlushFileBuffers(h) && ok;
  CloseHandle(h);
  return ok;
}

std::wstring ShortcutPath(const std::wstring& favorites, int i) {
  return favorites + L"\\Site " + std::to_wstring(i) + L".url";
}

std::string ShortcutBytes(int i) {
  const std::string site = "http://s" + std::to_string(i) + ".example.org/";
  return "[DEFAULT]\r\nBASEURL=" + site + "\r\n[InternetShortcut]\r\nURL=" + site + "page" +
         std::to_string(i) + ".html\r\n";
}

// Every shortcut as it was before any OK: no mark.
bool Reset(const std::wstring& favorites, int count) {
  for (int i = 0; i < count; ++i) {
    if (!WriteFileBytes(ShortcutPath(favorites, i), ShortcutBytes(i), CREATE_ALWAYS, false))
      return false;
  }
  return true;
}

int MarkedOff(const std::wstring& favorites, int count) {
  int marked = 0;
  for (int i = 0; i < count; ++i) {
    wchar_t mark[16] = L"";
    GetPrivateProfileStringW(L"Wisket", L"Ex", L"", mark, ARRAYSIZE(mark),
                             ShortcutPath(favorites, i).c_str());
    if (lstrcmpiW(mark, L"Off") == 0) ++marked;
  }
  return marked;
}

// The least an OK over these shortcuts must do: one safe replacement of each.
double Floor(const std::wstring& favorites, int count) {
  const double t = timing::Now();
  for (int i = 0; i < count; ++i) {
    const std::wstring file = ShortcutPath(favorites, i), temporary = file + L".new";
    if (!WriteFileBytes(temporary, ShortcutBytes(i) + "[Wisket]\r\nEx=Off\r\n", CREATE_NEW, true) ||
        !MoveFileExW(temporary.c_str(), file.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return -1;
    }
  }
  return timing::Now() - t;
}

bool Answers(HWND window) {
  DWORD_PTR answer = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer) != 0;
}

template <typename Condition>
bool WaitFor(Condition condition, DWORD ms) {
  for (const DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(5)) {
    if (condition()) return true;
  }
  return condition();
}

// Click on OK until the program has ended, with every tick unticked first or none changed; -1
// when the program did not behave.
double TimeOk(const std::wstring& program, int count, bool untick) {
  PROCESS_INFORMATION process{};
  if (!timing::StartInItsFolder(program, process)) return -1;
  double elapsed = -1;
  HWND window =
      timing::WaitForTopWindow(process.dwProcessId, wisket::win32::kSettingsWindowClass, nullptr);
  HWND tabs = window
                  ? timing::FindChildById(window, wisket::win32::ControlId(wisket::Ctl::TabStrip1))
                  : nullptr;
  HWND tree = window ? timing::FindChildById(window, wisket::win32::ControlId(wisket::Ctl::trvBm))
                     : nullptr;
  if (tabs && tree) {
    SendMessageW(tabs, TCM_SETCURFOCUS, 1, 0);
    const bool filled = WaitFor(
        [&] { return SendMessageW(tree, TVM_GETCOUNT, 0, 0) == static_cast<LRESULT>(count) + 1; },
        60000);
    auto* root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    auto ticked = [&] {
      const LRESULT state =
          SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(root), TVIS_STATEIMAGEMASK);
      return ((state & TVIS_STATEIMAGEMASK) >> 12) == 2;
    };
    bool ready = filled && root && ticked();
    if (ready && untick) {
      SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
      PostMessageW(tree, WM_KEYDOWN, VK_SPACE, 0x00390001);
      PostMessageW(tree, WM_CHAR, L' ', 0x00390001);
      PostMessageW(tree, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001));
      ready = WaitFor([&] { return !ticked(); }, 10000);
    }
    if (ready && Answers(window)) {
      const double t = timing::Now();
      PostMessageW(timing::FindChildById(window, IDOK), BM_CLICK, 0, 0);
      if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0)
        elapsed = timing::Now() - t;
    }
  }
  timing::EndProgram(process);
  return elapsed;
}

int Fail(const char* what) {
  std::fprintf(stderr, "ok_timing: %s\n", what);
  return 1;
}

// The steps of one round of writes over every shortcut, each timed alone over all of them.
int TimeCalls(const std::wstring& favorites, int count, int reps) {
  wisket::win32::Win32ProfileFiles files;
  const std::string mark = "[Wisket]\r\nEx=Off\r\n";
  struct Step {
    const char* name;
    bool resets;  // writes the shortcuts, so that they are written afresh first
    std::function<bool(const std::wstring&, int)> run;
  };
  auto replace = [&](bool acl, bool streams, bool flush) {
    return [&, acl, streams, flush](const std::wstring& file, int i) {
      wisket::win32::ReplaceOptions options;
      options.carryAccessList = acl;
      options.carryStreams = streams;
      options.flush = flush;
      return static_cast<bool>(
          wisket::win32::ReplaceWholeFile(file, ShortcutBytes(i) + mark, options));
    };
  };
  const std::vector<Step> steps = {
      {"lock and unlock", false,
       [&](const std::wstring&, int) {
         const bool taken = static_cast<bool>(files.LockWithin(0));
         files.Unlock();
         return taken;
       }},
      {"read", false,
       [&](const std::wstring& file, int) {
         std::string bytes;
         return static_cast<bool>(files.Read(file, bytes));
       }},
      {"attributes", false,
       [](const std::wstring& file, int) {
         return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
       }},
      {"set attributes (archive)", false,
       [](const std::wstring& file, int) {
         return SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_ARCHIVE) != FALSE;
       }},
      {"access list (2 calls)", false,
       [](const std::wstring& file, int) {
         DWORD size = 0;
         GetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
         std::string sd(size, '\0');
         return size > 0 && GetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, sd.data(),
                                             size, &size) != FALSE;
       }},
      {"stream listing", false,
       [](const std::wstring& file, int) {
         WIN32_FIND_STREAM_DATA stream;
         HANDLE h = FindFirstStreamW(file.c_str(), FindStreamInfoStandard, &stream, 0);
         if (h != INVALID_HANDLE_VALUE) {
           while (FindNextStreamW(h, &stream)) {
           }
           FindClose(h);
         }
         return true;
       }},
      {"floor replacement", true,
       [&](const std::wstring& file, int i) {
         const std::wstring temporary = file + L".new";
         return WriteFileBytes(temporary, ShortcutBytes(i) + mark, CREATE_NEW, true) &&
                MoveFileExW(temporary.c_str(), file.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
       }},
      {"replace, no carrying", true, replace(false, false, true)},
      {"replace, access list", true, replace(true, false, true)},
      {"replace, streams", true, replace(false, true, true)},
      {"replace, both (the adapter's)", true, replace(true, true, true)},
      {"adapter: lock, read, replace", true,
       [&](const std::wstring& file, int) {
         if (!files.LockWithin(0)) return false;
         std::string bytes;
         const bool ok = files.Read(file, bytes) && files.Replace(file, bytes + mark);
         files.Unlock();
         return ok;
       }},
  };
  std::vector<std::vector<double>> times(steps.size());
  for (int r = 0; r < reps; ++r) {
    for (std::size_t k = 0; k < steps.size(); ++k) {
      const std::size_t s = (k + static_cast<std::size_t>(r)) % steps.size();
      if (steps[s].resets && !Reset(favorites, count)) return Fail("cannot write the shortcuts");
      files.BeginWrites();
      const double t = timing::Now();
      for (int i = 0; i < count; ++i) {
        if (!steps[s].run(ShortcutPath(favorites, i), i)) {
          std::fprintf(stderr, "ok_timing: %s failed on shortcut %d\n", steps[s].name, i);
          return 1;
        }
      }
      times[s].push_back((timing::Now() - t) * 1000.0 / count);
    }
  }
  std::printf("%d shortcuts, %d reps: median microseconds per shortcut\n", count, reps);
  for (std::size_t s = 0; s < steps.size(); ++s)
    std::printf("  %-32s %8.1f\n", steps[s].name, timing::Median(times[s]));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int reps = 5, count = 1000;
  std::wstring source;
  bool calls = false;
  for (int at = 1; at < argc; ++at) {
    const std::wstring option = argv[at];
    if (option == L"--reps" && at + 1 < argc) {
      reps = std::max(1, _wtoi(argv[++at]));
    } else if (option == L"--count" && at + 1 < argc) {
      count = std::max(1, _wtoi(argv[++at]));
    } else if (option == L"--program" && at + 1 < argc) {
      source = argv[++at];
    } else if (option == L"--calls") {
      calls = true;
    } else {
      std::fprintf(stderr,
                   "usage: ok_timing [--reps R] [--count N] [--program <Wiskcfg.exe>] [--calls]\n");
      return 2;
    }
  }
  if (source.empty()) source = timing::BuiltSettingsProgram();
  wchar_t path[MAX_PATH] = L"";
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_FAVORITES, nullptr, 0, path)))
    return Fail("no favourites folder");
  const std::wstring favorites = path, store = kStore;
  const std::wstring folder = store + L"\\program", program = folder + L"\\Wiskcfg.exe";
  const std::wstring original = store + L"\\original";
  CreateDirectoryW(store.c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
  if (!CopyFileW(source.c_str(), program.c_str(), FALSE)) return Fail("cannot copy the program");
  // History, expired cookies and root links on; the cleaner is not started after OK.
  if (!WriteFileBytes(folder + L"\\Wiskrun.set", " 11 \r\n\r\n\r\n180\r\n90\r\n", CREATE_ALWAYS,
                      false))
    return Fail("cannot write the settings");
  if (!MoveFileW(favorites.c_str(), original.c_str())) return Fail("cannot park the favourites");
  CreateDirectoryW(favorites.c_str(), nullptr);
  std::fprintf(stderr, "ok_timing: %d shortcuts in %ls\n", count, favorites.c_str());

  enum Kind { Changed, Unchanged, Floored, kKinds };
  const char* names[kKinds] = {"changed OK", "unchanged OK", "floor"};
  std::vector<double> times[kKinds], ratios, netRatios;
  int status = 0;
  if (calls) status = Reset(favorites, count) ? TimeCalls(favorites, count, reps) : 1;
  for (int r = -1; r < reps && status == 0 && !calls; ++r) {
    double t[kKinds] = {};
    for (int k = 0; k < kKinds && status == 0; ++k) {
      const int kind = (k + std::max(r, 0)) % kKinds;
      if (!Reset(favorites, count)) {
        status = Fail("cannot write the shortcuts");
        break;
      }
      t[kind] = kind == Floored ? Floor(favorites, count) : TimeOk(program, count, kind == Changed);
      if (t[kind] < 0) {
        status = Fail(kind == Floored ? "a replacement failed" : "the program did not do its OK");
      } else if (kind != Unchanged) {
        const int marked = MarkedOff(favorites, count);
        if (marked != count) {
          std::fprintf(stderr, "ok_timing: %s marked %d of %d\n", names[kind], marked, count);
          status = 1;
        }
      }
    }
    if (status != 0) break;
    std::printf("%s %d: changed OK %.0f ms, unchanged OK %.0f ms, floor %.0f ms\n",
                r < 0 ? "untimed" : "rep", r + 1, t[Changed], t[Unchanged], t[Floored]);
    if (r < 0) continue;
    for (int k = 0; k < kKinds; ++k) times[k].push_back(t[k]);
    ratios.push_back(t[Changed] / t[Floored]);
    netRatios.push_back((t[Changed] - t[Unchanged]) / t[Floored]);
  }
  Reset(favorites, count);
  for (int i = 0; i < count; ++i) DeleteFileW(ShortcutPath(favorites, i).c_str());
  RemoveDirectoryW(favorites.c_str());
  MoveFileW(original.c_str(), favorites.c_str());
  if (status != 0 || calls) return status;

  auto spread = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return std::make_pair(v.front(), v.back());
  };
  std::printf(
      "%d shortcuts, %d reps, medians: changed OK %.0f ms, unchanged OK %.0f ms, floor %.0f ms\n",
      count, reps, timing::Median(times[Changed]), timing::Median(times[Unchanged]),
      timing::Median(times[Floored]));
  std::printf("changed OK / floor within a repetition: median %.3f (%.3f to %.3f)\n",
              timing::Median(ratios), spread(ratios).first, spread(ratios).second);
  std::printf("(changed - unchanged OK) / floor: median %.3f (%.3f to %.3f)\n",
              timing::Median(netRatios), spread(netRatios).first, spread(netRatios).second);
  // A flush waits for the disk, which other programs share: the fastest run of each is the one
  // least held up by them.
  const double fastChanged = spread(times[Changed]).first, fastFloor = spread(times[Floored]).first;
  std::printf("fastest: changed OK %.0f ms, unchanged OK %.0f ms, floor %.0f ms, ratio %.3f\n",
              fastChanged, spread(times[Unchanged]).first, fastFloor, fastChanged / fastFloor);
  return 0;
}

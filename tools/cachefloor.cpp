// cachefloor: the least a cleaner of this URL cache can do, to time the real cleaner against.
// It enumerates the whole cache once and then deletes entries, and decides nothing: no
// settings, no favourites, no window, no lists.
//
//   cachefloor list <file>    enumerate, then delete every URL of the file (UTF-8, one a line)
//   cachefloor kinds <types>  enumerate, then delete every entry whose type is one of <types>
//                             (comma-separated hex, e.g. 1,200000,100000)
//   --one-call                before the command: fetch each entry as the cleaner does, with one
//                             call into a block kept for the whole walk (a second call only for
//                             an entry larger than the block), instead of the default two calls
//                             per entry (a sizing call, then a block of exactly that size)
//   --window                  before the command: show a window for the length of the work and
//                             destroy it at the end, so that the floor pays the window system's
//                             fixed costs (loading it, the display connection, the first window,
//                             its closing) as the cleaner does; it draws nothing and handles no
//                             events
//   --keep                    before the command: decide as usual but make no delete call, the
//                             floor of a run that only looks (the cleaner's preview)
//
// Prints the entries enumerated, the delete calls made and the milliseconds taken to stderr.
#include <windows.h>
// After <windows.h>.
#include <wininet.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/win32/url_cache.h"
#include "tools/utf8.h"

namespace {

using wisket::tools::FromUtf8;

struct Entry {
  std::wstring url;
  DWORD type;
};

// A plain top-level window of the cleaner's kind (own DC, dialog frame), shown at once.
class FloorWindow {
 public:
  FloorWindow() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"cachefloor";
    RegisterClassExW(&wc);
    hwnd_ = CreateWindowExW(WS_EX_DLGMODALFRAME, L"cachefloor", L"cachefloor",
                            WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT,
                            335, 125, nullptr, nullptr, instance, nullptr);
    if (hwnd_ == nullptr) return;
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
  }
  ~FloorWindow() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  }
  FloorWindow(const FloorWindow&) = delete;
  FloorWindow& operator=(const FloorWindow&) = delete;

 private:
  HWND hwnd_ = nullptr;
};

int Fail(const std::string& what) {
  std::fprintf(stderr, "cachefloor: %s\n", what.c_str());
  return 1;
}

// The whole cache, fetched by the adapter the cleaner uses, in either of its ways.
std::vector<Entry> Enumerate(wisket::win32::Win32UrlCache::Fetching fetching) {
  wisket::win32::Win32UrlCache cache(fetching);
  std::vector<Entry> all;
  wisket::UrlCacheEntry entry;
  for (bool more = cache.FindFirst(entry); more; more = cache.FindNext(entry))
    all.push_back({entry.SourceUrl, entry.EntryType});
  cache.FindClose();
  return all;
}

bool ReadLines(const std::wstring& path, std::unordered_set<std::wstring>& lines) {
  HANDLE h =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(h);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.insert(FromUtf8(line));
    start = end + 1;
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int at = 1;
  bool oneCall = false, window = false, keep = false;
  for (; at < argc; ++at) {
    const std::wstring option = argv[at];
    if (option == L"--one-call") {
      oneCall = true;
    } else if (option == L"--window") {
      window = true;
    } else if (option == L"--keep") {
      keep = true;
    } else {
      break;
    }
  }
  if (argc - at != 2) {
    return Fail("usage: cachefloor [--one-call] [--window] [--keep] list <file> | kinds <hex,...>");
  }
  const std::wstring command = argv[at], argument = argv[at + 1];

  std::unordered_set<std::wstring> urls;
  std::vector<DWORD> types;
  if (command == L"list") {
    if (!ReadLines(argument, urls)) return Fail("cannot read the list of URLs");
  } else if (command == L"kinds") {
    for (std::size_t start = 0; start <= argument.size();) {
      std::size_t comma = argument.find(L',', start);
      if (comma == std::wstring::npos) comma = argument.size();
      wchar_t* end = nullptr;
      const std::wstring item = argument.substr(start, comma - start);
      types.push_back(static_cast<DWORD>(std::wcstoul(item.c_str(), &end, 16)));
      if (item.empty() || *end != L'\0') return Fail("bad entry type in the list of kinds");
      start = comma + 1;
    }
  } else {
    return Fail("unknown command");
  }

  std::unique_ptr<FloorWindow> shown;
  if (window) shown = std::make_unique<FloorWindow>();
  const DWORD started = GetTickCount();
  const std::vector<Entry> all =
      Enumerate(oneCall ? wisket::win32::Win32UrlCache::Fetching::KeptBlock
                        : wisket::win32::Win32UrlCache::Fetching::TwoCalls);
  const DWORD enumerated = GetTickCount();
  std::size_t deletes = 0;
  for (const Entry& e : all) {
    bool wanted = false;
    if (command == L"list") {
      wanted = urls.count(e.url) != 0;
    } else {
      for (DWORD t : types) wanted = wanted || e.type == t;
    }
    if (!wanted) continue;
    ++deletes;
    if (!keep) DeleteUrlCacheEntryW(e.url.c_str());
  }
  const DWORD ended = GetTickCount();
  shown.reset();
  std::fprintf(stderr, "cachefloor: %zu entries in %lu ms, %zu %s in %lu ms\n", all.size(),
               static_cast<unsigned long>(enumerated - started), deletes,
               keep ? "entries that would be deleted" : "deletes",
               static_cast<unsigned long>(ended - enumerated));
  return 0;
}

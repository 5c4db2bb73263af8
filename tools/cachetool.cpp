// cachetool: seeds and inspects the URL cache of the current user (the Wine prefix it runs in),
// for tests and demos.
//
//   cachetool seed <scenario|->   commit every entry of a scenario file (- reads stdin)
//   cachetool synth <count> [tag] commit <count> short normal entries http://s<n%997>.<tag>/<n>
//   cachetool dump [-l]           every URL left, sorted, one per line (UTF-8); with -l also
//                                 type, LastAccessTime and ExpireTime, tab-separated
//   cachetool clear               delete every entry
//   cachetool save <folder>       copy the cache's index files into <folder>
//   cachetool restore <folder>    copy them back (no other program may use the cache meanwhile)
//
// Scenario format: UTF-8 text, one entry per line, fields separated by one tab:
//   URL <tab> type (hex, e.g. 1, 100000, 200000) <tab> LastAccessTime <tab> ExpireTime
//   [<tab> content of a local file]
// Blank lines and lines starting with "#" are skipped. A time is a FILETIME (UTC) in decimal,
// or relative to the current UTC time: "now", "now-3d", "now+12h", "now-90m", "now-10s"; "-"
// leaves LastAccessTime at the commit time and gives an ExpireTime of 0. The cache keeps ExpireTime
// only in 2-second steps between 1980 and 2107, so an ExpireTime is rounded down to an even second;
// LastAccessTime is kept exactly. The URL's prefix picks the container ("Cookie:", "Visited:",
// anything else), and the cache adds that container's type bit to the committed type: give the type
// you want to read back.
#include <shlobj.h>
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/win32/file_time.h"
#include "tools/utf8.h"

namespace {

using wisket::win32::FromFileTime;
using wisket::win32::ToFileTime;

using wisket::tools::FromUtf8;
using wisket::tools::ToUtf8;

constexpr std::uint64_t kSecond = 10000000ULL;

void Out(const std::string& s) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s.data(), static_cast<DWORD>(s.size()), &written,
            nullptr);
}

int Fail(const std::wstring& what) {
  std::string text = "cachetool: " + ToUtf8(what) + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
  return 1;
}

std::uint64_t UtcNow() {
  FILETIME t;
  GetSystemTimeAsFileTime(&t);
  return FromFileTime(t);
}

bool ParseTime(const std::wstring& text, std::uint64_t& value) {
  if (text == L"-") {
    value = 0;
    return true;
  }
  if (text.compare(0, 3, L"now") == 0) {
    value = UtcNow();
    if (text.size() == 3) return true;
    const wchar_t sign = text[3];
    if ((sign != L'-' && sign != L'+') || text.size() < 6) return false;
    wchar_t* end = nullptr;
    const unsigned long long n = std::wcstoull(text.c_str() + 4, &end, 10);
    std::uint64_t unit = 0;
    switch (*end) {
      case L'd':
        unit = 86400 * kSecond;
        break;
      case L'h':
        unit = 3600 * kSecond;
        break;
      case L'm':
        unit = 60 * kSecond;
        break;
      case L's':
        unit = kSecond;
        break;
      default:
        return false;
    }
    if (end[1] != L'\0') return false;
    value = sign == L'-' ? value - n * unit : value + n * unit;
    return true;
  }
  if (text.empty() || text.find_first_not_of(L"0123456789") != std::wstring::npos) return false;
  value = std::wcstoull(text.c_str(), nullptr, 10);
  return true;
}

std::vector<std::wstring> SplitTabs(const std::wstring& line) {
  std::vector<std::wstring> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find(L'\t', start);
    fields.push_back(line.substr(start, tab == std::wstring::npos ? tab : tab - start));
    if (tab == std::wstring::npos) return fields;
    start = tab + 1;
  }
}

// Commits one entry; a content gets a local file written through the cache's own file name.
bool Commit(const std::wstring& url, DWORD type, std::uint64_t lastAccess, std::uint64_t expire,
            const std::string* content, std::wstring& error) {
  wchar_t file[MAX_PATH] = L"";
  if (content != nullptr) {
    if (!CreateUrlCacheEntryW(url.c_str(), static_cast<DWORD>(content->size()), L"", file, 0)) {
      error = L"CreateUrlCacheEntryW failed for " + url + L" (error " +
              std::to_wstring(GetLastError()) + L")";
      return false;
    }
    HANDLE h = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    const bool wrote =
        h != INVALID_HANDLE_VALUE &&
        WriteFile(h, content->data(), static_cast<DWORD>(content->size()), &written, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (!wrote) {
      error = L"cannot write the local file " + std::wstring(file);
      return false;
    }
  }
  expire -= expire % (2 * kSecond);
  const FILETIME expireTime = ToFileTime(expire);
  const FILETIME modified = ToFileTime(0);
  if (!CommitUrlCacheEntryW(url.c_str(), content ? file : nullptr, expireTime, modified, type,
                            nullptr, 0, nullptr, nullptr)) {
    error = L"CommitUrlCacheEntryW failed for " + url + L" (error " +
            std::to_wstring(GetLastError()) + L")";
    return false;
  }
  if (lastAccess != 0) {
    INTERNET_CACHE_ENTRY_INFOW info = {};
    info.dwStructSize = sizeof info;
    info.LastAccessTime = ToFileTime(lastAccess);
    if (!SetUrlCacheEntryInfoW(url.c_str(), &info, CACHE_ENTRY_ACCTIME_FC)) {
      error = L"SetUrlCacheEntryInfoW failed for " + url;
      return false;
    }
  }
  return true;
}

bool ReadAll(const std::wstring& path, std::string& bytes) {
  HANDLE h = path == L"-" ? GetStdHandle(STD_INPUT_HANDLE)
                          : CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  if (path != L"-") CloseHandle(h);
  return true;
}

int Seed(const std::wstring& path) {
  std::string bytes;
  if (!ReadAll(path, bytes)) return Fail(L"cannot read the scenario " + path);
  const std::wstring text = FromUtf8(bytes);
  std::size_t start = 0;
  int lineNo = 0;
  while (start < text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (line.empty() || line[0] == L'#') continue;
    const std::vector<std::wstring> f = SplitTabs(line);
    const std::wstring where = path + L" line " + std::to_wstring(lineNo) + L": ";
    if (f.size() < 4 || f.size() > 5) return Fail(where + L"expected 4 or 5 tab-separated fields");
    wchar_t* typeEnd = nullptr;
    const DWORD type = static_cast<DWORD>(std::wcstoul(f[1].c_str(), &typeEnd, 16));
    if (f[1].empty() || *typeEnd != L'\0') return Fail(where + L"bad type \"" + f[1] + L"\"");
    std::uint64_t lastAccess = 0, expire = 0;
    if (!ParseTime(f[2], lastAccess)) return Fail(where + L"bad LastAccessTime \"" + f[2] + L"\"");
    if (!ParseTime(f[3], expire)) return Fail(where + L"bad ExpireTime \"" + f[3] + L"\"");
    const std::string content = f.size() == 5 ? ToUtf8(f[4]) : std::string();
    std::wstring error;
    if (!Commit(f[0], type, lastAccess, expire, f.size() == 5 ? &content : nullptr, error))
      return Fail(where + error);
  }
  return 0;
}

int Synth(long count, const std::wstring& tag) {
  const DWORD started = GetTickCount();
  for (long i = 0; i < count; ++i) {
    const std::wstring url =
        L"http://s" + std::to_wstring(i % 997) + L"." + tag + L"/" + std::to_wstring(i);
    std::wstring error;
    if (!Commit(url, NORMAL_CACHE_ENTRY, 0, 0, nullptr, error))
      return Fail(error + L" after " + std::to_wstring(i) + L" entries");
  }
  std::fprintf(stderr, "cachetool: %ld entries in %lu ms\n", count,
               static_cast<unsigned long>(GetTickCount() - started));
  return 0;
}

struct Listed {
  std::wstring url;
  DWORD type;
  std::uint64_t lastAccess, expire;
};

// Walks the whole cache with a generous fixed buffer, grown on ERROR_INSUFFICIENT_BUFFER.
std::vector<Listed> ListAll() {
  std::vector<Listed> all;
  std::vector<std::uint64_t> buffer(4096);
  DWORD size = static_cast<DWORD>(buffer.size() * 8);
  auto* info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
  HANDLE find = FindFirstUrlCacheEntryW(nullptr, info, &size);
  if (find == nullptr && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    buffer.resize(size / 8 + 1);
    info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
    find = FindFirstUrlCacheEntryW(nullptr, info, &size);
  }
  if (find == nullptr) return all;
  for (;;) {
    all.push_back({info->lpszSourceUrlName, info->CacheEntryType,
                   FromFileTime(info->LastAccessTime), FromFileTime(info->ExpireTime)});
    size = static_cast<DWORD>(buffer.size() * 8);
    if (FindNextUrlCacheEntryW(find, info, &size)) continue;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    buffer.resize(size / 8 + 1);
    info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
    if (!FindNextUrlCacheEntryW(find, info, &size)) break;
  }
  FindCloseUrlCache(find);
  return all;
}

int Dump(bool full) {
  std::vector<Listed> all = ListAll();
  std::sort(all.begin(), all.end(), [](const Listed& a, const Listed& b) { return a.url < b.url; });
  std::string out;
  for (const Listed& e : all) {
    out += ToUtf8(e.url);
    if (full) {
      char extra[80];
      std::snprintf(extra, sizeof extra, "\t%lx\t%llu\t%llu", static_cast<unsigned long>(e.type),
                    static_cast<unsigned long long>(e.lastAccess),
                    static_cast<unsigned long long>(e.expire));
      out += extra;
    }
    out += "\n";
  }
  Out(out);
  return 0;
}

int Clear() {
  for (const Listed& e : ListAll()) DeleteUrlCacheEntryW(e.url.c_str());
  return 0;
}

// The folders whose index.dat files hold the cache: content, cookies, history.
std::vector<std::wstring> IndexFiles() {
  std::vector<std::wstring> files;
  const struct {
    int csidl;
    const wchar_t* sub;
  } places[] = {{CSIDL_INTERNET_CACHE, L"\\Content.IE5\\index.dat"},
                {CSIDL_COOKIES, L"\\index.dat"},
                {CSIDL_HISTORY, L"\\History.IE5\\index.dat"}};
  for (const auto& p : places) {
    wchar_t path[MAX_PATH];
    if (SUCCEEDED(SHGetFolderPathW(nullptr, p.csidl, nullptr, 0, path)))
      files.push_back(std::wstring(path) + p.sub);
  }
  return files;
}

int CopyIndex(const std::wstring& folder, bool save) {
  CreateDirectoryW(folder.c_str(), nullptr);
  int n = 0;
  for (const std::wstring& file : IndexFiles()) {
    const std::wstring stored = folder + L"\\index" + std::to_wstring(n++) + L".dat";
    const std::wstring& from = save ? file : stored;
    const std::wstring& to = save ? stored : file;
    if (GetFileAttributesW(from.c_str()) == INVALID_FILE_ATTRIBUTES) {
      if (!save) DeleteFileW(to.c_str());  // that container was empty when saved
      continue;
    }
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE))
      return Fail(L"cannot copy " + from + L" to " + to + L" (error " +
                  std::to_wstring(GetLastError()) + L")");
  }
  return 0;
}

int Usage() {
  return Fail(
      L"usage: cachetool seed <scenario|-> | synth <count> [tag] | dump [-l] | clear | "
      L"save <folder> | restore <folder>");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Usage();
  const std::wstring command = argv[1];
  if (command == L"seed" && argc == 3) return Seed(argv[2]);
  if (command == L"synth" && (argc == 3 || argc == 4))
    return Synth(std::wcstol(argv[2], nullptr, 10), argc == 4 ? argv[3] : L"x");
  if (command == L"dump" && argc == 2) return Dump(false);
  if (command == L"dump" && argc == 3 && std::wstring(argv[2]) == L"-l") return Dump(true);
  if (command == L"clear" && argc == 2) return Clear();
  if (command == L"save" && argc == 3) return CopyIndex(argv[2], true);
  if (command == L"restore" && argc == 3) return CopyIndex(argv[2], false);
  return Usage();
}

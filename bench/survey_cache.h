#pragma once
// The benchmarks' URL cache: entries of a few thousand sites with paths of several shapes,
// history, cookie, secure and ftp entries mixed in, made once per size; a cache that hands them
// out in order and only counts deletes; keys the size of the platform's.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <cwctype>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/collation.h"
#include "platform/url_cache.h"

namespace wisket::bench {

inline constexpr int kHosts = 3000;
inline constexpr int kFavorites = 1000;

// Keys the size of the platform's: two bytes per character of primary weight (case folded,
// "-" and "'" left out as word sort does), level separators, and three bytes per left-out
// character at the end.
class KeySizedCollation final : public Collation {
 public:
  std::string SortKey(const std::wstring& text) override {
    std::string key;
    key.reserve(text.size() * 2 + 6);
    for (wchar_t c : text) {
      if (c == L'-' || c == L'\'') continue;
      const std::uint32_t v = static_cast<std::uint32_t>(std::towlower(c)) + 2;
      key.push_back(static_cast<char>(v >> 8));
      key.push_back(static_cast<char>(v & 0xFF));
    }
    key += "\x01\x01\x01";
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == L'-' || text[i] == L'\'') {
        key.push_back(static_cast<char>(i >> 8));
        key.push_back(static_cast<char>(i & 0xFF));
        key.push_back(static_cast<char>(text[i]));
      }
    key.push_back('\0');
    return key;
  }
};

// A cache that hands out prepared records in order and only counts deletes.
class BenchCache final : public UrlCache {
 public:
  explicit BenchCache(const std::vector<UrlCacheEntry>& entries) : entries_(entries) {}
  bool FindFirst(UrlCacheEntry& e) override {
    next_ = 0;
    return FindNext(e);
  }
  bool FindNext(UrlCacheEntry& e) override {
    if (next_ >= entries_.size()) return false;
    e = entries_[next_++];
    return true;
  }
  void FindClose() override {}
  bool Delete(const std::wstring&) override {
    ++deletes;
    return true;
  }
  bool GetEntryInfo(const std::wstring&, UrlCacheEntry&) override { return false; }
  std::size_t deletes = 0;

 private:
  const std::vector<UrlCacheEntry>& entries_;
  std::size_t next_ = 0;
};

inline std::wstring Host(int h) {
  static const wchar_t* kShapes[] = {L"www.site%d.example.com", L"img%d.cdn.example.net",
                                     L"static.shop-%d.example.jp", L"news%d.example.org"};
  wchar_t buf[64];
  std::swprintf(buf, 64, kShapes[h % 4], h);
  return buf;
}

struct Cache {
  std::vector<UrlCacheEntry> entries;
  std::size_t urlChars = 0;
};

inline const Cache& MakeCache(int n) {
  static std::map<int, Cache> made;
  Cache& c = made[n];
  if (!c.entries.empty()) return c;
  std::mt19937 rng(n);
  const std::uint64_t now = 134100000000000000ULL;
  const std::uint64_t day = 864000000000ULL;
  c.entries.reserve(n);
  for (int i = 0; i < n; ++i) {
    const int host = static_cast<int>(rng() % kHosts);
    wchar_t path[96];
    switch (rng() % 4) {
      case 0:
        std::swprintf(path, 96, L"/images/%u/%02u/photo_%u.jpg", 2010 + rng() % 15, rng() % 12,
                      rng() % 100000);
        break;
      case 1:
        std::swprintf(path, 96, L"/js/app.%x.min.js", static_cast<unsigned>(rng()));
        break;
      case 2:
        std::swprintf(path, 96, L"/article/%u.html?page=%u", rng() % 1000000, rng() % 9);
        break;
      default:
        std::swprintf(path, 96, L"/css/theme-%u.css", rng() % 50);
        break;
    }
    UrlCacheEntry e;
    const unsigned kind = rng() % 100;
    if (kind < 68) {
      e.SourceUrl = L"http://" + Host(host) + path;
      e.EntryType = kNormalCacheEntry;
    } else if (kind < 83) {
      e.SourceUrl = L"https://" + Host(host) + path;
      e.EntryType = kNormalCacheEntry;
    } else if (kind < 93) {
      e.SourceUrl = L"Visited: user@http://" + Host(host) + path;
      e.EntryType = kUrlHistoryCacheEntry;
    } else if (kind < 98) {
      e.SourceUrl = L"Cookie:user@" + Host(host) + L"/";
      e.EntryType = kCookieCacheEntry;
    } else {
      e.SourceUrl = L"ftp://ftp." + Host(host) + L"/pub" + path;
      e.EntryType = kNormalCacheEntry;
    }
    e.LastAccessTime = now - (rng() % 60) * day;
    e.ExpireTime =
        now + (static_cast<std::int64_t>(rng() % 40) - 10) * static_cast<std::int64_t>(day);
    c.urlChars += e.SourceUrl.size();
    c.entries.push_back(std::move(e));
  }
  return c;
}

inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace wisket::bench

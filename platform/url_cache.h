#pragma once
// The URL cache as the cleaner sees it. The Win32 adapter speaks WinINet (wide forms) with the
// size-call / ERROR_INSUFFICIENT_BUFFER fetch protocol; a record is copied out of the platform's
// buffer before that buffer is freed, so no platform memory outlives a call.
#include <cstdint>
#include <string>

namespace wisket {

constexpr std::uint32_t kNormalCacheEntry = 0x1;
constexpr std::uint32_t kCookieCacheEntry = 0x100000;
constexpr std::uint32_t kUrlHistoryCacheEntry = 0x200000;

// The fields of a cache record that the cleaner uses.
struct UrlCacheEntry {
  std::wstring SourceUrl;
  std::wstring LocalFileName;
  std::uint32_t EntryType = 0;
  std::uint64_t ExpireTime = 0;      // FILETIME, UTC
  std::uint64_t LastAccessTime = 0;  // FILETIME, UTC
  std::uint64_t Size = 0;            // bytes of the local file
};

class UrlCache {
 public:
  virtual ~UrlCache() = default;
  // Opens an enumeration over every entry (normal, history, cookie) and fetches the first one.
  // False when no entry comes (empty cache, a refused sizing call, a failed allocation or fetch).
  virtual bool FindFirst(UrlCacheEntry& entry) = 0;
  // Fetches the next entry of the open enumeration; false ends the enumeration.
  virtual bool FindNext(UrlCacheEntry& entry) = 0;
  // Closes the enumeration. Called once per enumeration, also when FindFirst gave nothing.
  virtual void FindClose() = 0;
  // One delete call; the result is the platform's, which the cleaner ignores.
  virtual bool Delete(const std::wstring& url) = 0;
  // Looks one URL up; false when the cache does not hold it.
  virtual bool GetEntryInfo(const std::wstring& url, UrlCacheEntry& entry) = 0;
};

}  // namespace wisket

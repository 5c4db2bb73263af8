#include "platform/win32/url_cache.h"

namespace wisket::win32 {

Win32UrlCache::~Win32UrlCache() = default;
bool Win32UrlCache::FindFirst(UrlCacheEntry&) { return false; }
bool Win32UrlCache::FindNext(UrlCacheEntry&) { return false; }
void Win32UrlCache::FindClose() { find_ = nullptr; }
bool Win32UrlCache::Delete(const std::wstring&) { return false; }
bool Win32UrlCache::GetEntryInfo(const std::wstring&, UrlCacheEntry&) { return false; }

}  // namespace wisket::win32

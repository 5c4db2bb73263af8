#include "platform/win32/url_cache.h"

#include <wininet.h>

#include "platform/win32/file_time.h"

namespace wisket::win32 {

// The entry types of UrlCacheEntry are the platform's own; they pass through unchanged.
static_assert(kNormalCacheEntry == NORMAL_CACHE_ENTRY);
static_assert(kCookieCacheEntry == COOKIE_CACHE_ENTRY);
static_assert(kUrlHistoryCacheEntry == URLHISTORY_CACHE_ENTRY);

namespace {

// Copies the fields the cleaner uses; the strings point into the block, so they are copied too.
void CopyRecord(const void* block, UrlCacheEntry& entry) {
  const auto* info = static_cast<const INTERNET_CACHE_ENTRY_INFOW*>(block);
  entry.SourceUrl = info->lpszSourceUrlName ? info->lpszSourceUrlName : L"";
  entry.LocalFileName = info->lpszLocalFileName ? info->lpszLocalFileName : L"";
  entry.EntryType = info->CacheEntryType;
  entry.ExpireTime = FromFileTime(info->ExpireTime);
  entry.LastAccessTime = FromFileTime(info->LastAccessTime);
  entry.Size = (static_cast<std::uint64_t>(info->dwSizeHigh) << 32) | info->dwSizeLow;
}

// The kept block, from LocalAlloc as the cache's documentation uses.
void* Allocate(std::uint32_t size) { return LocalAlloc(LMEM_FIXED, size); }
void Release(void* block) { LocalFree(block); }
std::uint32_t LastError() { return GetLastError(); }

}  // namespace

Win32UrlCache::~Win32UrlCache() {
  if (find_ != nullptr) FindCloseUrlCache(find_);
  if (kept_.data != nullptr) Release(kept_.data);
}

template <typename Call>
bool Win32UrlCache::Fetch(SizingCall sizing, Call&& call, UrlCacheEntry& entry) {
  auto copy = [&entry](const void* block) { CopyRecord(block, entry); };
  if (fetching_ == Fetching::TwoCalls)
    return FetchSized(sizing, call, LastError, Allocate, Release, copy);
  return FetchInto(kept_, sizing, call, LastError, Allocate, Release, copy);
}

bool Win32UrlCache::FindFirst(UrlCacheEntry& entry) {
  if (find_ != nullptr) FindClose();
  auto call = [this](void* block, std::uint32_t& size) {
    DWORD n = size;
    HANDLE h =
        FindFirstUrlCacheEntryW(nullptr, static_cast<INTERNET_CACHE_ENTRY_INFOW*>(block), &n);
    size = n;
    if (h != nullptr) find_ = h;
    return h != nullptr;
  };
  return Fetch(SizingCall::MustAskForBuffer, call, entry);
}

bool Win32UrlCache::FindNext(UrlCacheEntry& entry) {
  // Wine's FindNextUrlCacheEntryW reads through a null handle instead of failing.
  if (find_ == nullptr) return false;
  auto call = [this](void* block, std::uint32_t& size) {
    DWORD n = size;
    BOOL ok = FindNextUrlCacheEntryW(find_, static_cast<INTERNET_CACHE_ENTRY_INFOW*>(block), &n);
    size = n;
    return ok != FALSE;
  };
  return Fetch(SizingCall::SizeOnly, call, entry);
}

void Win32UrlCache::FindClose() {
  FindCloseUrlCache(find_);  // also with a null handle; the result does not matter
  find_ = nullptr;
}

bool Win32UrlCache::Delete(const std::wstring& url) {
  return DeleteUrlCacheEntryW(url.c_str()) != FALSE;
}

bool Win32UrlCache::GetEntryInfo(const std::wstring& url, UrlCacheEntry& entry) {
  auto call = [&url](void* block, std::uint32_t& size) {
    DWORD n = size;
    BOOL ok =
        GetUrlCacheEntryInfoW(url.c_str(), static_cast<INTERNET_CACHE_ENTRY_INFOW*>(block), &n);
    size = n;
    return ok != FALSE;
  };
  return Fetch(SizingCall::MustAskForBuffer, call, entry);
}

}  // namespace wisket::win32

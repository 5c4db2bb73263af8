#pragma once
// The URL cache over WinINet's wide functions (namespace wisket::win32). Every fetch follows the
// two-call protocol of platform/fetch_protocol.h with a LocalAlloc block per entry, released as
// soon as the record is copied.
#include <windows.h>

#include "platform/url_cache.h"

namespace wisket::win32 {

class Win32UrlCache final : public UrlCache {
 public:
  Win32UrlCache() = default;
  ~Win32UrlCache() override;  // closes an enumeration left open
  Win32UrlCache(const Win32UrlCache&) = delete;
  Win32UrlCache& operator=(const Win32UrlCache&) = delete;

  bool FindFirst(UrlCacheEntry& entry) override;
  bool FindNext(UrlCacheEntry& entry) override;
  void FindClose() override;
  bool Delete(const std::wstring& url) override;
  bool GetEntryInfo(const std::wstring& url, UrlCacheEntry& entry) override;

 private:
  HANDLE find_ = nullptr;  // the open enumeration, owned; null when none is open
};

}  // namespace wisket::win32

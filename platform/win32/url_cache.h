#pragma once
// The URL cache over WinINet's wide functions (namespace wisket::win32). Every fetch is one call
// into a LocalAlloc block kept for the life of the adapter (FetchInto of
// platform/fetch_protocol.h), a second one only for a record larger than the block; each record
// is copied out before the block is used again. The floor tool times the two-call form too
// (FetchSized: a sizing call, then a block of exactly that size).
#include <windows.h>

#include "platform/fetch_protocol.h"
#include "platform/url_cache.h"

namespace wisket::win32 {

class Win32UrlCache final : public UrlCache {
 public:
  enum class Fetching { KeptBlock, TwoCalls };
  explicit Win32UrlCache(Fetching fetching = Fetching::KeptBlock) : fetching_(fetching) {}
  ~Win32UrlCache() override;  // closes an enumeration left open
  Win32UrlCache(const Win32UrlCache&) = delete;
  Win32UrlCache& operator=(const Win32UrlCache&) = delete;

  bool FindFirst(UrlCacheEntry& entry) override;
  bool FindNext(UrlCacheEntry& entry) override;
  void FindClose() override;
  bool Delete(const std::wstring& url) override;
  bool GetEntryInfo(const std::wstring& url, UrlCacheEntry& entry) override;

 private:
  template <typename Call>
  bool Fetch(SizingCall sizing, Call&& call, UrlCacheEntry& entry);

  Fetching fetching_;
  HANDLE find_ = nullptr;  // the open enumeration, owned; null when none is open
  KeptBlock kept_;         // owned; grows to the largest record met
};

}  // namespace wisket::win32

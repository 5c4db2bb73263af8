#pragma once
// Seeding and reading the real URL cache of the test's Wine prefix. Entries are committed
// without a local file and with exactly the type the cleaner will read back (Wine adds the
// container's bit to a committed type, so a test commits the type it wants to see).
#include <windows.h>
// After <windows.h>.
#include <wininet.h>

#include <cstdint>
#include <string>

#include "platform/win32/file_time.h"

namespace wisket::wintest {

// The login name the cleaner's history forms carry, or empty.
std::wstring LoginName();
bool InCache(const std::wstring& url);
using win32::ToFileTime;
std::uint64_t UtcNow();

// Commits an entry (replacing one of the same URL); a refusal is a test failure.
void Commit(const std::wstring& url, DWORD type = NORMAL_CACHE_ENTRY);
// The same with chosen times: LastAccessTime exactly, ExpireTime rounded down to even seconds,
// the resolution at which the cache keeps it.
void Commit(const std::wstring& url, DWORD type, std::uint64_t lastAccess, std::uint64_t expire);
// A normal entry whose local file in the cache holds `content` (a cached icon, for one).
void CommitWithFile(const std::wstring& url, const std::string& content);

}  // namespace wisket::wintest

#pragma once
// Every Win32 adapter of one program run, and the Platform bundle the core takes. Create one
// in wWinMain and keep it for the life of the program: its Shell holds the single-instance
// claim.
#include "platform/platform.h"
#include "platform/win32/clock.h"
#include "platform/win32/code_page.h"
#include "platform/win32/collation.h"
#include "platform/win32/file_system.h"
#include "platform/win32/profile_files.h"
#include "platform/win32/shell.h"
#include "platform/win32/url_cache.h"

namespace wisket::win32 {

struct Win32Platform {
  Win32Platform() = default;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;
  ~Win32Platform() = default;

  Platform& sys() { return platform; }

  Win32UrlCache cache;
  Win32ProfileFiles profiles;
  Win32FileSystem files;
  Win32Clock clock;
  Win32Collation collation;
  Win32CodePage ansi;
  Win32Shell shell;
  Platform platform{cache, profiles, files, clock, collation, ansi, shell};
};

}  // namespace wisket::win32

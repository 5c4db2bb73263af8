#pragma once
// The services the core is given, by reference; one bundle per program run.
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/collation.h"
#include "platform/file_system.h"
#include "platform/profile_files.h"
#include "platform/shell.h"
#include "platform/url_cache.h"

namespace wisket {

struct Platform {
  UrlCache& Cache;
  ProfileFiles& Profiles;
  FileSystem& Files;
  Clock& Time;
  Collation& Collate;
  CodePage& Ansi;
  Shell& Sh;
};

}  // namespace wisket

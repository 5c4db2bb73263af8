// Wiskrun: the cleaner. Without arguments it reads the settings beside it, runs once inside its
// progress window's load handler and ends by itself; its switches are in engine/command_line.h.
#include "apps/wiskrun/cleaner_main.h"
#include "engine/command_line.h"
#include "platform/win32/dll_search.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  wisket::win32::RestrictDllSearchToSystem();
  // Owns the single-instance claim for the life of the process.
  wisket::win32::Win32Platform platform;
  wisket::win32::RunHooks plain;
  return static_cast<int>(
      wisket::win32::CleanerMain(instance, platform, platform.sys(), plain,
                                 wisket::ArgumentsAfterProgramName(GetCommandLineW())));
}

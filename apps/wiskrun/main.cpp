// Wiskrun: the cleaner. No command line; it reads the settings beside it, runs once inside its
// progress window's load handler and ends by itself.
#include "apps/wiskrun/progress_window.h"
#include "engine/cleaner.h"
#include "platform/win32/win32_platform.h"

namespace wisket::win32 {
namespace {

UINT Main(HINSTANCE instance) {
  // Owns the single-instance claim for the life of the process.
  Win32Platform platform;
  Settings settings;
  switch (StartCleaner(platform.sys(), settings)) {
    case Startup::AnotherInstance:
      return kExitCompleted;
    case Startup::SettingsFailed:
      return kExitSettingsFailed;
    case Startup::Run:
      break;
  }

  ProgressWindow window(instance);
  // The favourites lookup and any error report belong to the progress window.
  platform.shell.SetOwner(window.hwnd());
  {
    frmDialog dialog(settings, platform.sys(), window);
    window.OnPaint([&dialog] { dialog.Form_Paint(); });
    dialog.Form_Initialize();
    dialog.Form_Load();
    window.Close();
    platform.shell.SetOwner(nullptr);
    dialog.Form_Terminate();
  }
  return kExitCompleted;
}

}  // namespace
}  // namespace wisket::win32

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  return static_cast<int>(wisket::win32::Main(instance));
}

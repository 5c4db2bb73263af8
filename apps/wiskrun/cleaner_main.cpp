/*
 * The start-up checks come before any window exists, so a refused start creates none; otherwise a
 * dialog, which lives shorter than the window, drives the view the hooks supply.
 */
#include "apps/wiskrun/cleaner_main.h"

namespace wisket::win32 {

UINT CleanerMain(HINSTANCE instance, Win32Platform& platform, Platform& sys, RunHooks& hooks) {
  Settings settings;
  switch (StartCleaner(sys, settings)) {
    case Startup::AnotherInstance:
      return kExitCompleted;
    case Startup::SettingsFailed:
      return kExitSettingsFailed;
    case Startup::Run:
      break;
  }

  hooks.Reached(RunHooks::Moment::WindowCreating);
  ProgressWindow window(instance);
  hooks.Reached(RunHooks::Moment::WindowCreated);
  RunView& view = hooks.View(window);
  // The favourites lookup and any error report belong to the progress window.
  platform.shell.SetOwner(window.hwnd());
  {
    frmDialog dialog(settings, sys, view);
    window.OnPaint([&hooks, &dialog] { hooks.Paint(dialog); });
    dialog.Form_Initialize();
    hooks.Load(dialog, settings, sys, view);
    hooks.Reached(RunHooks::Moment::Loaded);
    // Also drops the paint handler, which refers to the dialog, so this must come before the
    // dialog leaves the scope.
    window.Close();
    hooks.Reached(RunHooks::Moment::Closed);
    // The handle given as owner is no longer valid once the window is closed.
    platform.shell.SetOwner(nullptr);
    dialog.Form_Terminate();
  }
  return kExitCompleted;
}

}  // namespace wisket::win32

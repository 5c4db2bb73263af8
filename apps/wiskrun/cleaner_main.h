#pragma once
// The cleaner's Main: the command line and the start-up checks, then the run inside its
// progress window (or without any window, with /quiet), the log and the report, then the exit
// code (apps/common/exit_codes.h). Wiskrun.exe runs it as it is; the timed build in tools/ runs the
// same routine with clocks around the view and the phases, so that the two cannot drift apart.
#include <windows.h>

#include <string>

#include "apps/wiskrun/progress_window.h"
#include "engine/cleaner.h"
#include "platform/win32/win32_platform.h"

namespace wisket::win32 {

// What a build that measures the run puts around it; the shipped program uses it as it is.
class RunHooks {
 public:
  virtual ~RunHooks() = default;
  // The view the run drives, over the real window.
  virtual RunView& View(ProgressWindow& window) { return window; }
  // The window's paint event.
  virtual void Paint(frmDialog& dialog) { dialog.Form_Paint(); }
  // The run itself, between Form_Initialize and the window's closing.
  virtual void Load(frmDialog& dialog, const Settings&, Platform&, RunView&) { dialog.Form_Load(); }
  enum class Moment { WindowCreating, WindowCreated, Loaded, Closed };
  virtual void Reached(Moment) {}
};

// Runs the cleaner over `sys` (platform.sys(), or decorators of its services) and returns the
// process's exit code. `platform` owns the single-instance claim and the shell whose reports the
// window owns.
UINT CleanerMain(HINSTANCE instance, Win32Platform& platform, Platform& sys, RunHooks& hooks,
                 const std::wstring& arguments = L"");

// Adds `bytes` to the end of the file, creating it when it is missing; never truncates it.
Status AppendToFile(const std::wstring& path, const std::string& bytes);

}  // namespace wisket::win32

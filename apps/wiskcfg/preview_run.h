#pragma once
// The settings window's preview of a run: the window's settings and its unsaved ticks written
// to temporary files, the cleaner started on them with /preview, and the files removed when the
// cleaner ends. The user's settings file and shortcuts are never touched.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/handle.h"
#include "platform/win32/win32_platform.h"
#include "settings/run_preview.h"
#include "support/settings_file.h"

namespace wisket::win32 {

class PreviewRun {
 public:
  // `ended` is posted to `window` when a started preview has ended; the window then calls
  // Ended().
  PreviewRun(HWND window, UINT ended) : window_(window), ended_(ended) {}
  // A preview still running keeps its files until it waits for input, by when it has read them
  // (the cleaner reads both before it shows a window); then they go.
  ~PreviewRun();
  PreviewRun(const PreviewRun&) = delete;
  PreviewRun& operator=(const PreviewRun&) = delete;

  // Starts `cleaner` (a full path) as a preview of `settings` and `ticks`. A failure is reported
  // in a message box and leaves no file behind. While a preview runs, another start brings its
  // window to the front instead.
  void Start(Win32Platform& platform, const std::wstring& cleaner, const Settings& settings,
             const std::vector<UnsavedTick>& ticks);
  void Ended();
  bool Running() const { return process_.get() != nullptr; }
  DWORD ProcessId() const { return processId_; }

 private:
  void Report(Shell& shell, const std::wstring& text);
  void RemoveFiles();
  static void CALLBACK OnEnded(void* self, BOOLEAN timedOut);

  HWND window_;
  UINT ended_;
  KernelHandle process_;
  DWORD processId_ = 0;
  HANDLE wait_ = nullptr;
  std::vector<std::wstring> files_;  // the temporary files of the running preview
};

}  // namespace wisket::win32

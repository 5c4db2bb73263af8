#pragma once
// The cleaner from its start to its end, without the window system: the startup checks of Main
// and the progress window's handlers, which run the phases in their fixed order.
#include "engine/phases.h"
#include "engine/run_state.h"
#include "platform/platform.h"
#include "platform/run_view.h"
#include "support/settings_file.h"

namespace wisket {

inline constexpr wchar_t kCleanerCaption[] = L"Internet Explorer Wisket";
inline constexpr wchar_t kCleanerProgramName[] = L"Wiskrun";

enum class Startup { Run, AnotherInstance, SettingsFailed };

// Main's steps 1 and 2: the single-instance test (a second instance reads nothing and shows
// nothing), then the settings file beside the program. A read failure is reported through the
// shell, naming the file and the failure, before any window exists.
Startup StartCleaner(Platform& sys, Settings& settings);

// The progress window's logic. The program creates the window (hidden), then this object with
// it, calls Form_Initialize and Form_Load, closes the window and calls Form_Terminate. The
// window's paint event calls Form_Paint; its cancel button ends the process at once.
class frmDialog {
 public:
  frmDialog(const Settings& settings, Platform& sys, RunView& view);
  void Form_Initialize();
  void Form_Load();                // the real phases
  void Form_Load(Phases& phases);  // the same sequence over the given phases
  void Form_Paint();
  void Form_Terminate();
  RunState& State() { return state_; }

 private:
  const Settings& settings_;
  Platform& sys_;
  RunView& view_;
  RunState state_;
  RunContext run_;
};

}  // namespace wisket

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
// The same over the settings file at `settingsPath` (empty: the one beside the program). With
// `failure`, a read failure is not shown but its report is put there, for a run without windows.
Startup StartCleaner(Platform& sys, Settings& settings, const std::wstring& settingsPath,
                     std::wstring* failure);
// The settings file the cleaner reads: `settingsPath`, or Wiskrun.set beside the program.
std::wstring CleanerSettingsPath(Shell& shell, const std::wstring& settingsPath);

// The warning of a run without a favourites folder: the words it has always had, then where it
// looked, that nothing was deleted and what to do.
std::wstring NoFavoritesText(Shell& shell);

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
  // False when the run found no favourites folder, warned and cleaned nothing.
  bool FoundFavorites() const { return foundFavorites_; }

 private:
  const Settings& settings_;
  Platform& sys_;
  RunView& view_;
  RunState state_;
  RunContext run_;
  bool foundFavorites_ = true;
};

}  // namespace wisket

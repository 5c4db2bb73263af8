#pragma once
// The exit codes of both programs, for the scripts and schedulers that start them.

namespace wisket::win32 {

// Wiskrun, the cleaner.
inline constexpr unsigned kExitCompleted = 0;       // the run ended, or another instance runs
inline constexpr unsigned kExitSettingsFailed = 1;  // the settings (or ticks) file is unusable
inline constexpr unsigned kExitCancelled = 2;       // cancel button, Enter, Esc or the close box
inline constexpr unsigned kExitBadCommandLine = 3;  // an unknown or malformed switch: no run
inline constexpr unsigned kExitLogFailed = 4;       // the run ended, but its log was not written
inline constexpr unsigned kExitNoFavorites = 5;     // no favourites folder: nothing was cleaned
inline constexpr unsigned kExitReportFailed = 6;    // the run ended, but its report window
                                                    // could not be shown

// Wiskcfg, the settings program (frmSetting::ExitCode).
inline constexpr unsigned kSettingsExitClosed = 0;
// The settings file could not be read, or the last OK failed (the settings or some marks not
// saved, or the cleaner not started).
inline constexpr unsigned kSettingsExitFailed = 1;

}  // namespace wisket::win32

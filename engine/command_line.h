#pragma once
// Wiskrun's command line. Started without arguments it runs as it always has; the switches add
// a preview, a report, a log, a run without any window, and settings or ticks from other files.
// A switch is "/name" or "-name", its name in any case; the ones that take a file name take it
// after a colon ("/log:C:\Logs\wisket.log", quoted as a whole or in part where it holds
// blanks). Anything else stops the program before it reads or deletes anything.
#include <string>
#include <vector>

namespace wisket {

struct CleanerOptions {
  bool Preview = false;       // decide everything, delete nothing, write no file, then report
  bool Report = false;        // clean, then show the report instead of closing
  bool Quiet = false;         // no window and no message box at all
  bool Help = false;          // show the usage and do nothing else
  std::wstring LogFile;       // append the run's record here; empty: no log
  std::wstring SettingsFile;  // read the settings from here; empty: Wiskrun.set beside the program
  std::wstring TicksFile;     // unsaved ticks of the settings window; empty: none

  // Whether the run needs its record kept (for the report window or the log).
  bool Records() const { return ShowsReport() || !LogFile.empty(); }
  // Whether the report window follows the run.
  bool ShowsReport() const { return (Preview || Report) && !Quiet; }
};

enum class CommandLineFault {
  None,
  Unknown,       // Argument is no switch of the program
  NeedsValue,    // Argument names a switch that takes a file name, but none follows the colon
  TakesNoValue,  // Argument gives a value to a switch that takes none
  Twice,         // Argument repeats a switch given before
  Conflict,      // Argument and Other cannot be combined
};

struct CommandLine {
  CommandLineFault Fault = CommandLineFault::None;
  std::wstring Argument;  // as given, for the message
  std::wstring Other;
  CleanerOptions Options;
  explicit operator bool() const { return Fault == CommandLineFault::None; }
};

// The arguments of a command line as the C runtime's and CommandLineToArgvW's rules split them
// (blanks and tabs separate; quotes group and are removed; backslashes are literal except before
// a quote, where each pair gives one and an odd one makes the quote literal). `arguments` is the
// part after the program's name, as WinMain receives it.
std::vector<std::wstring> SplitArguments(const std::wstring& arguments);

// The arguments of a whole command line (GetCommandLineW): what follows the program's name,
// which runs to the next quote when it begins with one, else to the first blank or tab.
std::wstring ArgumentsAfterProgramName(const std::wstring& commandLine);

CommandLine ParseCleanerCommandLine(const std::wstring& arguments);
CommandLine ParseCleanerArguments(const std::vector<std::wstring>& arguments);

}  // namespace wisket

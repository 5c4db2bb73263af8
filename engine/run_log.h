#pragma once
// The cleaner's log: what one run appends to the file /log: names, as UTF-8 text.
//
//   Wiskrun 1.0.0.0 <TAB> 2027-01-02 16:05:33 <TAB> run|preview <TAB> settings <path>
//     <TAB> options <the settings> <TAB> deleted <counts and bytes per kind>
//     <TAB> kept <counts and bytes per kind>
//   deleted|would delete <TAB> <kind> <TAB> <size> <TAB> <last used, UTC> <TAB> <address>
//     <TAB> <reason>                                  (one line per deleted entry)
//   kept <TAB> <count> <TAB> <favourite's path> <TAB> <its address>   (per favourite)
//   kept <TAB> <count> <TAB> <reason>                 (per reason no favourite gives)
//   error <TAB> <what failed>                         (a failure the run met)
//
// Every line ends in CR LF. The kinds are the fixed words temporary, history, cookie, other;
// sizes are bytes without separators; the reasons are in the program's language. A character
// below U+0020 in an address or a path, which would break the line, is written as %XX.
#include <string>
#include <vector>

#include "engine/run_record.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "support/settings_file.h"

namespace wisket {

struct LogHeading {
  std::wstring Version;  // the program's version
  SystemTime Time;       // local time of the run's start
  bool Preview = false;
  std::wstring SettingsPath;
  const Settings* Config = nullptr;  // null when the settings could not be read
};

// The lines for one run: the heading, then the record's lines (none when record is null, as
// for a run that ended before the survey), then a line per failure.
std::string RunLogText(Shell& shell, const LogHeading& heading, const RunRecord* record,
                       const std::vector<std::wstring>& failures);

}  // namespace wisket

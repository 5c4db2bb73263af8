#pragma once
// What the settings window tells the user after an OK that could not write every mark: how many
// shortcuts keep their old mark, the first few of them with the reason for each, what to do for
// each reason met, and that the window keeps the ticks. All in the window's language.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/shell.h"
#include "platform/unwritten_shortcut.h"

namespace wisket {

// The files named one by one; the others are counted.
inline constexpr std::size_t kReportedFiles = 5;

// cleanerHeld: the cleaner was to run after OK and has not been started. A file refused with
// "access denied" is looked at again in `files`: read-only, or held open by another program
// (which the platform refuses with the same code) or not the user's to change.
std::wstring UnwrittenMarksReport(Shell& sh, FileSystem& files,
                                  const std::vector<UnwrittenShortcut>& unwritten,
                                  bool cleanerHeld);

// A count with its thousands grouped ("1,000"), as both languages of the window write it.
std::wstring GroupedCount(std::size_t n);

}  // namespace wisket

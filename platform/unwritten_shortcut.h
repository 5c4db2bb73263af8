#pragma once
// A shortcut file that a round of writes could not change, and why: what the settings window
// reports after OK and what the cleaner's run keeps for its record.
#include <string>

#include "platform/status.h"

namespace wisket {

// The step of the read-modify-replace that failed.
enum class ShortcutWriteStep { Lock, Read, Edit, Replace };

struct UnwrittenShortcut {
  std::wstring File;
  ShortcutWriteStep Step = ShortcutWriteStep::Replace;
  Status Why;  // its code is the platform's error code (0 for the editor's refusals)
};

}  // namespace wisket

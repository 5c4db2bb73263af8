#pragma once
// The ticks file: the settings window's ticks that differ from their shortcuts' marks, handed to
// a preview run of the cleaner (its /ticks: switch) so that it decides as if they were saved,
// without anything being written to the shortcuts.
//
// The format, UTF-8 (a byte-order mark is allowed) with lines ending in CR LF (or LF alone):
//
//   Wisket ticks 1
//   +<TAB>C:\Users\me\Favorites\Bank.url
//   -<TAB>C:\Users\me\Favorites\News\Daily.url
//
// The first line names the format and its version. Each further line gives one shortcut by its
// full path: "+" ticked (its caches are kept, as with a mark that does not exclude it), "-"
// unticked (excluded, as with the mark "Off"). Paths compare without case; a path given twice
// takes its last line. Empty lines are passed over; any other line makes the file unusable.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"

namespace wisket {

inline constexpr char kTicksFileHeader[] = "Wisket ticks 1";

class TickOverrides {
 public:
  void Set(const std::wstring& shortcut, bool ticked);
  // The tick the file gives the shortcut, or null when it gives none.
  const bool* Find(const std::wstring& shortcut) const;
  std::size_t Count() const { return ticks_.size(); }

 private:
  std::unordered_map<std::wstring, bool> ticks_;  // by case-folded path
};

// The file's bytes for these ticks (a shortcut's full path, true for ticked), in their order.
std::string TicksFileText(const std::vector<std::pair<std::wstring, bool>>& ticks);

struct TicksStatus {
  Status Read;           // the platform's failure to read the file
  std::size_t Line = 0;  // the first line that is not of the format (1 for a wrong header)
  explicit operator bool() const { return Read.ok() && Line == 0; }
};

// On failure `ticks` is left as it was.
TicksStatus ParseTicks(const std::string& bytes, TickOverrides& ticks);
TicksStatus ReadTicksFile(FileSystem& files, const std::wstring& path, TickOverrides& ticks);

}  // namespace wisket

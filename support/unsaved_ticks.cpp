#include "support/unsaved_ticks.h"

#include <cstdint>

#include "support/case_fold.h"
#include "support/favorites.h"

namespace wisket {
namespace {

void PutUnit(std::string& out, std::uint16_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

void PutText(std::string& out, const std::wstring& text) {
  for (wchar_t c : text) PutUnit(out, static_cast<std::uint16_t>(c));
}

}  // namespace

std::string WriteUnsavedTicks(const std::vector<UnsavedTick>& ticks) {
  std::string out;
  PutUnit(out, 0xFEFF);
  for (const UnsavedTick& tick : ticks) {
    PutText(out, MarkValue(tick.Ticked));
    PutText(out, L"\t" + tick.Shortcut + L"\r\n");
  }
  return out;
}

UnsavedTicksRead ReadUnsavedTicks(const std::string& bytes) {
  UnsavedTicksRead read;
  if (bytes.size() < 2 || bytes.size() % 2 != 0 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
      static_cast<unsigned char>(bytes[1]) != 0xFE)
    return read;
  std::wstring text;
  for (std::size_t i = 2; i < bytes.size(); i += 2)
    text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                        (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  int line = 0;
  for (std::size_t at = 0; at < text.size();) {
    ++line;
    const std::size_t end = text.find(L"\r\n", at);
    if (end == std::wstring::npos) {
      read.BadLine = line;  // the last line has no end: the file was cut short
      return read;
    }
    const std::wstring entry = text.substr(at, end - at);
    at = end + 2;
    const std::size_t tab = entry.find(L'\t');
    const std::wstring value = tab == std::wstring::npos ? entry : entry.substr(0, tab);
    const bool on = value == kMarkProtects, off = value == kMarkExcluded;
    if ((!on && !off) || tab + 1 >= entry.size() ||
        entry.find_first_of(L"\t\r\n", tab + 1) != std::wstring::npos) {
      read.BadLine = line;
      return read;
    }
    read.Ticks.push_back(UnsavedTick{entry.substr(tab + 1), on});
  }
  read.Ok = true;
  return read;
}

std::optional<bool> UnsavedTickOf(const std::vector<UnsavedTick>& ticks,
                                  const std::wstring& shortcut) {
  std::optional<bool> found;
  for (const UnsavedTick& tick : ticks)
    if (SameIgnoringCase(tick.Shortcut, shortcut)) found = tick.Ticked;
  return found;
}

}  // namespace wisket

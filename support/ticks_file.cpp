#include "support/ticks_file.h"

#include "platform/code_page.h"
#include "support/case_fold.h"

namespace wisket {

void TickOverrides::Set(const std::wstring& shortcut, bool ticked) {
  ticks_[FoldCase(shortcut)] = ticked;
}

const bool* TickOverrides::Find(const std::wstring& shortcut) const {
  if (ticks_.empty()) return nullptr;
  const auto it = ticks_.find(FoldCase(shortcut));
  return it == ticks_.end() ? nullptr : &it->second;
}

std::string TicksFileText(const std::vector<std::pair<std::wstring, bool>>& ticks) {
  std::string out = std::string(kTicksFileHeader) + "\r\n";
  for (const auto& [path, ticked] : ticks) {
    out += ticked ? "+\t" : "-\t";
    out += PortableToUtf8(path);
    out += "\r\n";
  }
  return out;
}

TicksStatus ParseTicks(const std::string& bytes, TickOverrides& ticks) {
  TicksStatus status;
  std::size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  TickOverrides read;
  for (std::size_t line = 1; at < bytes.size() || line == 1; ++line) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string text = bytes.substr(at, end - at);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    at = end + 1;
    if (line == 1) {
      if (text != kTicksFileHeader) {
        status.Line = 1;
        return status;
      }
      continue;
    }
    if (text.empty()) continue;
    if (text.size() < 3 || (text[0] != '+' && text[0] != '-') || text[1] != '\t') {
      status.Line = line;
      return status;
    }
    read.Set(PortableFromUtf8(text.substr(2)), text[0] == '+');
  }
  ticks = std::move(read);
  return status;
}

TicksStatus ReadTicksFile(FileSystem& files, const std::wstring& path, TickOverrides& ticks) {
  std::string bytes;
  TicksStatus status;
  status.Read = files.ReadFile(path, bytes);
  if (!status.Read) return status;
  return ParseTicks(bytes, ticks);
}

}  // namespace wisket

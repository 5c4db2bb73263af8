#include "support/files.h"

namespace wisket {

bool ListedByMask(std::uint32_t, std::int32_t) { return true; }

std::vector<std::wstring> clsFiles::Find(std::wstring) { return {}; }
std::vector<std::wstring> clsFiles::ListFolder(const std::wstring&) { return {}; }
void clsFiles::WalkFolder(const std::wstring&) {}

}  // namespace wisket

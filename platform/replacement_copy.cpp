/*
 * Builds a copy's name and takes it apart again, reading from the right because the file's own
 * name may hold dots, dashes and digits too.
 */
#include "platform/replacement_copy.h"

namespace wisket {

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

std::wstring ReplacementCopyName(const std::wstring& file, std::uint32_t writer, int n) {
  return file + L"." + std::to_wstring(writer) + L"-" + std::to_wstring(n) + L".tmp";
}

std::optional<ReplacementCopy> ParseReplacementCopy(const std::wstring& entryName) {
  constexpr std::size_t kSuffix = 4;  // ".tmp", in any case
  if (entryName.size() < kSuffix) return std::nullopt;
  std::wstring suffix = entryName.substr(entryName.size() - kSuffix);
  for (wchar_t& c : suffix)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  if (suffix != L".tmp") return std::nullopt;
  // Backwards from the suffix: the copy's number, "-", the writer's id, "." and a file's name.
  std::size_t end = entryName.size() - kSuffix, i = end;
  while (i > 0 && IsDigit(entryName[i - 1])) --i;
  if (i == end || i == 0 || entryName[i - 1] != L'-') return std::nullopt;
  end = --i;
  while (i > 0 && IsDigit(entryName[i - 1])) --i;
  // Ten digits hold any 32-bit id and cannot overflow the 64-bit sum below; i < 2 would leave an
  // empty file name.
  if (i == end || end - i > 10 || i < 2 || entryName[i - 1] != L'.') return std::nullopt;
  std::uint64_t writer = 0;
  for (std::size_t k = i; k < end; ++k) writer = writer * 10 + (entryName[k] - L'0');
  // Ten digits can still exceed 32 bits: 4294967296 would be cast to writer 0, a different id, so
  // it is refused.
  if (writer > 0xFFFFFFFFu) return std::nullopt;
  return ReplacementCopy{entryName.substr(0, i - 1), static_cast<std::uint32_t>(writer)};
}

}  // namespace wisket

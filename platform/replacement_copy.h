#pragma once
// The copy a whole-file replacement writes beside its file before renaming it over the file:
// "<file>.<writer's process id>-<n>.tmp". A writer stopped between the two steps leaves it
// behind; the next writer in that folder removes it once its writer is known to be gone. Both
// the adapters and the doubles name and recognise copies by these two functions.
#include <cstdint>
#include <optional>
#include <string>

namespace wisket {

std::wstring ReplacementCopyName(const std::wstring& file, std::uint32_t writer, int n);

struct ReplacementCopy {
  std::wstring File;  // the name of the file it was to replace
  std::uint32_t Writer = 0;
};

// What a folder entry's name says when it is that of a copy ("Bank.url.1234-0.tmp": of
// "Bank.url", by 1234); nothing for any other name ("notes.tmp", ".1234-0.tmp").
std::optional<ReplacementCopy> ParseReplacementCopy(const std::wstring& entryName);

}  // namespace wisket

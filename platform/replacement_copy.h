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

// The writer's process id when a folder entry's name is that of a copy of some file
// ("Bank.url.1234-0.tmp" gives 1234; "notes.tmp" and ".1234-0.tmp" give nothing).
std::optional<std::uint32_t> ReplacementCopyWriter(const std::wstring& entryName);

}  // namespace wisket

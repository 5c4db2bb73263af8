#include "support/case_fold.h"

#include <cstdint>

namespace wisket {

namespace {

// A run of capitals from First to Last, every Step-th one, whose small letters lie Delta above.
struct FoldRun {
  std::uint32_t First, Last, Step, Delta;
};

// Latin Extended-A pairs capital and small letter even/odd, except the runs 0x139-0x148 and
// 0x179-0x17E (odd/even); 0x130, 0x131, 0x138, 0x149 and 0x17F have no simple partner, and
// 0x178 (Y with diaeresis) pairs with 0xFF of Latin-1.
constexpr FoldRun kRuns[] = {
    {0x41, 0x5A, 1, 0x20},   {0xC0, 0xD6, 1, 0x20},
    {0xD8, 0xDE, 1, 0x20},   {0x100, 0x12E, 2, 1},
    {0x132, 0x136, 2, 1},    {0x139, 0x147, 2, 1},
    {0x14A, 0x176, 2, 1},    {0x178, 0x178, 1, 0xFF - 0x178 + 0x10000},
    {0x179, 0x17D, 2, 1},    {0x391, 0x3A1, 1, 0x20},
    {0x3A3, 0x3AB, 1, 0x20}, {0x400, 0x40F, 1, 0x50},
    {0x410, 0x42F, 1, 0x20}, {0xFF21, 0xFF3A, 1, 0x20},
};

bool InRun(const FoldRun& run, std::uint32_t u) {
  return u >= run.First && u <= run.Last && (u - run.First) % run.Step == 0;
}

std::uint32_t SmallOf(const FoldRun& run, std::uint32_t capital) {
  return (capital + run.Delta) & 0xFFFF;
}

}  // namespace

wchar_t FoldCase(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);  // NOLINT(bugprone-signed-char-misuse)
  if (u < 0x80) return (u >= 0x41 && u <= 0x5A) ? static_cast<wchar_t>(u + 0x20) : c;
  for (const FoldRun& run : kRuns)
    if (InRun(run, u)) return static_cast<wchar_t>(SmallOf(run, u));
  return c;
}

std::wstring FoldCase(std::wstring text) {
  for (wchar_t& c : text) c = FoldCase(c);
  return text;
}

wchar_t CapitalOf(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);  // NOLINT(bugprone-signed-char-misuse)
  if (u < 0x80) return (u >= 0x61 && u <= 0x7A) ? static_cast<wchar_t>(u - 0x20) : c;
  for (const FoldRun& run : kRuns) {
    const std::uint32_t capital = (u - run.Delta) & 0xFFFF;
    if (InRun(run, capital) && SmallOf(run, capital) == u) return static_cast<wchar_t>(capital);
  }
  return c;
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

}  // namespace wisket

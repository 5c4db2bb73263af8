#include "support/wildcard.h"

#include <cstddef>

namespace wisket {

namespace {

// Simple one-to-one case folding to small letters, the same table on every build (the C
// library's towlower depends on the process locale, and the match must not). It covers the
// letters of ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and the full-width forms.
wchar_t FoldCase(wchar_t c) {
  if (c < 0x80) return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 0x20) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<wchar_t>(c + 0x20);
  if (c >= 0x100 && c <= 0x17F) {
    // Pairs of capital and small letter, even/odd, with the run 0x139-0x148 and 0x179-0x17E
    // odd/even instead; 0x130, 0x131, 0x138, 0x149 and 0x17F have no simple partner here.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (c == 0x178) return 0xFF;
    bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    bool capital = oddCapital ? (c % 2 == 1) : (c % 2 == 0);
    return capital ? static_cast<wchar_t>(c + 1) : c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<wchar_t>(c + 0x20);
  if (c >= 0x410 && c <= 0x42F) return static_cast<wchar_t>(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return static_cast<wchar_t>(c + 0x50);
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<wchar_t>(c + 0x20);
  return c;
}

// One token of the pattern that stands for exactly one character of the text.
struct Token {
  std::size_t end;  // pattern position just after the token
  bool matches;     // whether the text character fits it
};

bool InRange(wchar_t c, wchar_t low, wchar_t high) { return low <= c && c <= high; }

// Reads the token that starts at p (not a "*") and tests the text character against it.
//
// A bracketed list runs to the first "]" after its "[" (after the "!" that negates it). Inside,
// "x-y" is a range from x to y (nothing when y comes before x), and a "-" at the list's start or
// end stands for itself. "[]" lists nothing and so matches no character; "[!]" matches any one.
// A "[" with no closing "]" stands for itself: a pattern built from outside text then matches
// that text literally rather than failing in a way nobody can see.
Token ReadToken(const std::wstring& pattern, std::size_t p, wchar_t c, CaseMode mode) {
  const bool fold = mode == CaseMode::Ignore;
  const wchar_t pc = pattern[p];
  if (pc == L'?') return {p + 1, true};
  if (pc == L'#') return {p + 1, c >= L'0' && c <= L'9'};
  if (pc == L'[') {
    std::size_t first = p + 1;
    bool negated = first < pattern.size() && pattern[first] == L'!';
    if (negated) ++first;
    std::size_t close = pattern.find(L']', first);
    if (close != std::wstring::npos) {
      const wchar_t folded = fold ? FoldCase(c) : c;
      bool found = false;
      for (std::size_t i = first; i < close && !found; ++i) {
        wchar_t low = pattern[i];
        wchar_t high = low;
        if (i + 2 < close && pattern[i + 1] == L'-') {
          high = pattern[i + 2];
          i += 2;
        }
        // Without case, [A-Z] and [a-z] both take every letter of either case.
        found = InRange(c, low, high) || (fold && InRange(folded, FoldCase(low), FoldCase(high)));
      }
      return {close + 1, found != negated};
    }
    // Unclosed: the "[" is an ordinary character.
  }
  bool same = fold ? FoldCase(pc) == FoldCase(c) : pc == c;
  return {p + 1, same};
}

}  // namespace

// Greedy match with a return to the last "*": on a mismatch, the last star takes one more text
// character and matching resumes just after it. Earlier stars never need revisiting, since the
// last one can absorb whatever they would have, so the cost is at most pattern x text steps.
bool MatchesWildcard(const std::wstring& text, const std::wstring& pattern, CaseMode mode) {
  const std::size_t n = text.size();
  const std::size_t m = pattern.size();
  std::size_t t = 0;
  std::size_t p = 0;
  std::size_t starP = std::wstring::npos;  // pattern position just after the last star
  std::size_t starT = 0;                   // text position that star has absorbed up to
  while (t < n) {
    if (p < m && pattern[p] == L'*') {
      while (p < m && pattern[p] == L'*') ++p;
      starP = p;
      starT = t;
      continue;
    }
    if (p < m) {
      Token token = ReadToken(pattern, p, text[t], mode);
      if (token.matches) {
        p = token.end;
        ++t;
        continue;
      }
    }
    if (starP == std::wstring::npos) return false;
    p = starP;
    t = ++starT;
  }
  while (p < m && pattern[p] == L'*') ++p;
  return p == m;
}

}  // namespace wisket

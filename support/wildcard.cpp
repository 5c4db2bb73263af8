#include "support/wildcard.h"

#include <cstddef>

#include "support/case_fold.h"

namespace wisket {

namespace {

// One token of the pattern that stands for exactly one character of the text.
struct Token {
  std::size_t end;  // pattern position just after the token
  bool matches;     // whether the text character fits it
};

bool InRange(wchar_t c, wchar_t low, wchar_t high) { return low <= c && c <= high; }

// Without case a range takes every character that, case ignored, is one of the characters it
// holds as written: [A-C] and [a-c] both take a, B and c, [Z-a] takes z and A as well, and a
// reversed range such as [a-Z] holds nothing in either mode.
bool InRangeIgnoringCase(wchar_t c, wchar_t low, wchar_t high) {
  const wchar_t small = FoldCase(c);
  return InRange(c, low, high) || InRange(small, low, high) || InRange(CapitalOf(small), low, high);
}

// Reads the token that starts at p (not a "*") and tests the text character against it.
//
// A bracketed list runs to the first "]" after its "[" (after the "!" that negates it). Inside,
// "x-y" is a range from x to y (nothing when y comes before x, as written), and a "-" at the list's
// start or end stands for itself. "[]" lists nothing and so matches no character; "[!]" matches any
// one. A "[" with no closing "]" stands for itself: a pattern built from outside text then matches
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
      bool found = false;
      for (std::size_t i = first; i < close && !found; ++i) {
        wchar_t low = pattern[i];
        wchar_t high = low;
        if (i + 2 < close && pattern[i + 1] == L'-') {
          high = pattern[i + 2];
          i += 2;
        }
        found = fold ? InRangeIgnoringCase(c, low, high) : InRange(c, low, high);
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

// The wildcard match over arbitrary patterns and texts, against a table-driven reference: a
// pattern turned into tokens, matched by dynamic programming over (token, text position). Any
// disagreement, crash or slow input (libFuzzer's -timeout) is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/wildcard.h"

using namespace wisket;

namespace {

// A small alphabet that holds every character the pattern language gives a meaning to, and
// letters of each folded script (ranges between them cross the cases and the blocks).
const wchar_t kAlphabet[] =
    L"aAbBzZ_09*?#[]!-.~\u00e9\u00c9\u00ff\u0178\u0141\u0142\u03a9\u03c9\u0416\u0436\uff21\uff41";

// The fold written out pair by pair from its definition, apart from the one the match uses.
wchar_t Fold(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);  // NOLINT(bugprone-signed-char-misuse)
  auto plus = [&](std::uint32_t d) { return static_cast<wchar_t>(u + d); };
  if (u >= 'A' && u <= 'Z') return plus(0x20);
  if ((u >= 0xC0 && u <= 0xD6) || (u >= 0xD8 && u <= 0xDE)) return plus(0x20);
  if (u == 0x178) return static_cast<wchar_t>(0xFF);
  const bool evenCapitals =
      (u >= 0x100 && u <= 0x12F) || (u >= 0x132 && u <= 0x137) || (u >= 0x14A && u <= 0x177);
  const bool oddCapitals = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
  if ((evenCapitals && u % 2 == 0) || (oddCapitals && u % 2 == 1)) return plus(1);
  if ((u >= 0x391 && u <= 0x3A1) || (u >= 0x3A3 && u <= 0x3AB)) return plus(0x20);
  if (u >= 0x400 && u <= 0x40F) return plus(0x50);
  if (u >= 0x410 && u <= 0x42F) return plus(0x20);
  if (u >= 0xFF21 && u <= 0xFF3A) return plus(0x20);
  return c;
}

struct Token {
  enum Kind { Star, Any, Digit, Literal, List } kind;
  wchar_t ch = 0;
  bool negated = false;
  std::vector<std::pair<wchar_t, wchar_t>> ranges{};
  std::vector<bool> folded{};  // by character: the fold of one the ranges hold, as written
};

std::vector<Token> Tokenize(const std::wstring& p) {
  std::vector<Token> out;
  for (std::size_t i = 0; i < p.size(); ++i) {
    Token t{Token::Literal};
    if (p[i] == L'*')
      t.kind = Token::Star;
    else if (p[i] == L'?')
      t.kind = Token::Any;
    else if (p[i] == L'#')
      t.kind = Token::Digit;
    else if (p[i] == L'[') {
      std::size_t first = i + 1;
      bool neg = first < p.size() && p[first] == L'!';
      if (neg) ++first;
      std::size_t close = p.find(L']', first);
      if (close == std::wstring::npos) {
        t.ch = L'[';
      } else {
        t.kind = Token::List;
        t.negated = neg;
        for (std::size_t k = first; k < close; ++k) {
          if (k + 2 < close && p[k + 1] == L'-') {
            t.ranges.emplace_back(p[k], p[k + 2]);
            k += 2;
          } else {
            t.ranges.emplace_back(p[k], p[k]);
          }
        }
        t.folded.assign(0x10000, false);
        for (auto [lo, hi] : t.ranges)
          for (std::uint32_t x =
                   static_cast<std::uint32_t>(lo);  // NOLINT(bugprone-signed-char-misuse)
               x <= static_cast<std::uint32_t>(hi); ++x)
            t.folded[static_cast<std::uint32_t>(Fold(static_cast<wchar_t>(x))) & 0xFFFF] = true;
        i = close;
      }
    } else {
      t.ch = p[i];
    }
    out.push_back(t);
  }
  return out;
}

bool Fits(const Token& t, wchar_t c, bool fold) {
  switch (t.kind) {
    case Token::Any:
      return true;
    case Token::Digit:
      return c >= L'0' && c <= L'9';
    case Token::Literal:
      return fold ? Fold(t.ch) == Fold(c) : t.ch == c;
    case Token::List: {
      // Case ignored, a character fits when it is, folded, the fold of one the list holds.
      bool found = false;
      for (auto [lo, hi] : t.ranges) found = found || (lo <= c && c <= hi);
      if (fold) found = found || t.folded[static_cast<std::uint32_t>(Fold(c)) & 0xFFFF];
      return found != t.negated;
    }
    case Token::Star:
      break;
  }
  return false;
}

bool Reference(const std::wstring& text, const std::wstring& pattern, bool fold) {
  std::vector<Token> tokens = Tokenize(pattern);
  // can[j] : the first i tokens match the first j characters.
  std::vector<char> can(text.size() + 1, 0), next(text.size() + 1);
  can[0] = 1;
  for (const Token& t : tokens) {
    std::fill(next.begin(), next.end(), 0);
    for (std::size_t j = 0; j <= text.size(); ++j) {
      if (t.kind == Token::Star) {
        next[j] = static_cast<char>(can[j] || (j > 0 && next[j - 1]));
      } else if (j > 0 && can[j - 1] && Fits(t, text[j - 1], fold)) {
        next[j] = 1;
      }
    }
    can.swap(next);
  }
  return can[text.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // First byte: where the pattern ends; the rest: characters of the small alphabet, or, with
  // the high bit set, a long run of one character (to reach large texts cheaply).
  std::size_t split = data[0] % (size);
  std::wstring pattern, text;
  for (std::size_t i = 1; i < size; ++i) {
    wchar_t c = kAlphabet[(data[i] & 0x3F) % (sizeof(kAlphabet) / sizeof(wchar_t) - 1)];
    std::wstring& into = i <= split ? pattern : text;
    into.append((data[i] & 0x80) && &into == &text ? 500 : 1, c);
  }
  for (CaseMode mode : {CaseMode::Sensitive, CaseMode::Ignore}) {
    bool got = MatchesWildcard(text, pattern, mode);
    bool want = Reference(text, pattern, mode == CaseMode::Ignore);
    if (got != want) std::abort();
  }
  return 0;
}

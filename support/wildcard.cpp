#include "support/wildcard.h"

namespace wisket {

bool MatchesWildcard(const std::wstring& text, const std::wstring& pattern, CaseMode) {
  return text == pattern;
}

}  // namespace wisket

#include "oracles/widening_oracle.h"

#include <utility>
#include <vector>

#include "support/case_fold.h"
#include "support/wildcard.h"

namespace wisket::testing {

namespace {

// InStr(start, text, what) with positions from 1: the first occurrence at or after start, or 0.
// An empty what is found at start when start lies within the text.
std::size_t InStr(std::size_t start, const std::wstring& text, const std::wstring& what,
                  bool ignoreCase) {
  if (start < 1 || start > text.size()) return 0;
  if (what.empty()) return start;
  for (std::size_t i = start - 1; i + what.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < what.size() &&
           (ignoreCase ? FoldCase(text[i + k]) == FoldCase(what[k]) : text[i + k] == what[k]))
      ++k;
    if (k == what.size()) return i + 1;
  }
  return 0;
}

}  // namespace

std::vector<std::wstring> SplitBarsLiteral(const std::wstring& text) {
  std::vector<std::wstring> cut;
  if (text.empty()) return cut;
  std::wstring part;
  for (wchar_t c : text) {
    if (c == L'|') {
      cut.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  cut.push_back(part);
  std::vector<std::wstring> names;
  for (std::wstring& p : cut) {
    const std::wstring blanks = L" \t\u3000";
    const std::size_t first = p.find_first_not_of(blanks);
    if (first == std::wstring::npos) continue;  // empty, or blanks only: names nothing
    names.push_back(p.substr(first, p.find_last_not_of(blanks) - first + 1));
  }
  return names;
}

bool IsExceptionServerLiteral(const std::wstring& entry,
                              const std::wstring& exceptionServerStrings) {
  // Positions are counted from the "http://" (from 1 when there is none), so a history entry is
  // read past its "Visited: login@".
  const std::size_t http = InStr(1, entry, L"http://", false);
  const std::wstring text = http > 0 ? entry.substr(http - 1) : entry;
  if (InStr(12, text, L"~", false) > 0) return true;
  std::size_t dot = InStr(8, text, L".", false);
  std::wstring head = dot > 0 ? text.substr(0, dot) : L"";
  for (const std::wstring& element : SplitBarsLiteral(exceptionServerStrings))
    if (InStr(8, head, element, true) > 0) return true;
  return false;
}

void WidenRootLinksLiteral(RunContext& run, std::uint32_t entryType) {
  WorkingList* list;
  std::wstring prefix;
  if (entryType == 1) {
    list = &run.State.lstCache;
    prefix = L"http://";
  } else if (entryType == 0x200000) {
    list = &run.State.lstVisit;
    prefix = L"Visited: " + run.State.LoginPrefix + L"http://";
  } else {
    return;
  }
  run.State.ProgressBar.Min(0);
  run.State.ProgressBar.Max(80);
  std::vector<std::pair<std::wstring, std::int32_t>> exceptions;
  const WorkingList& urls = run.State.lstUrl;
  const std::int32_t count = urls.Count();
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t tag = urls.TagAt(i);
    if (tag != 1 && tag != 2) continue;
    const std::wstring& text = urls.TextAt(i);
    const std::wstring middle = tag == 1 ? (text.size() > 3 ? text.substr(3) : L"") : text;
    const std::wstring pattern = prefix + L"*" + middle + L"*";
    for (std::int32_t j = list->Count() - 1; j >= 0; --j) {
      if (!MatchesWildcard(list->TextAt(j), pattern, CaseMode::Sensitive)) continue;
      if (IsExceptionServerLiteral(list->TextAt(j), run.Config.ExceptionServerStrings))
        exceptions.emplace_back(list->TextAt(j), list->TagAt(j));
      list->RemoveAt(j);
    }
    if (i % 2 == 0) {
      run.State.ProgressBar.Working(2);
      AnswerNow(run);
    }
  }
  for (const auto& [text, tag] : exceptions) list->SetTag(list->Insert(text), tag);
}

}  // namespace wisket::testing

#include "engine/widening.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/url_cache.h"
#include "support/bar_list.h"
#include "support/case_fold.h"
#include "support/wildcard.h"

namespace wisket {

namespace {

constexpr std::int32_t kNoRoot = std::numeric_limits<std::int32_t>::max();

bool IsWildcardChar(wchar_t c) { return c == L'*' || c == L'?' || c == L'#' || c == L'['; }

bool HasWildcardChar(const std::wstring& text) {
  return std::any_of(text.begin(), text.end(), IsWildcardChar);
}

// The server strings split and case-folded once, so that testing thousands of matched entries
// does not split the setting again for each; only whether one occurs matters, so each is kept
// once.
class ExceptionServers {
 public:
  explicit ExceptionServers(const std::wstring& strings) : elements_(SplitAtBars(strings)) {
    for (std::wstring& e : elements_) e = FoldCase(std::move(e));
    std::sort(elements_.begin(), elements_.end());
    elements_.erase(std::unique(elements_.begin(), elements_.end()), elements_.end());
  }

  // Positions count from the entry's "http://": the start of a cache entry, the end of the
  // "Visited: login@" of a history entry, so that a history entry is an exception exactly when
  // the cache entry of its address is, whatever the login.
  bool Matches(const std::wstring& entry) const {
    const std::size_t http = entry.find(L"http://");
    const std::size_t at = http == std::wstring::npos ? 0 : http;
    // Personal pages: a "~" from the 12th character on (past "http://www.").
    if (entry.size() > at + 11 && entry.find(L'~', at + 11) != std::wstring::npos) return true;
    // The head runs through the first "." from the 8th character on, so it ends with the server
    // name's first label; the strings are looked for from its 8th character.
    const std::size_t dot = entry.size() > at + 7 ? entry.find(L'.', at + 7) : std::wstring::npos;
    if (dot == std::wstring::npos) return false;
    const std::wstring label = FoldCase(entry.substr(at + 7, dot + 1 - (at + 7)));
    for (const std::wstring& e : elements_)
      if (label.find(e) != std::wstring::npos) return true;
    return false;
  }

 private:
  std::vector<std::wstring> elements_;
};

// Aho-Corasick automaton over the root literals, answering for a text the smallest root rank
// whose literal occurs in it. Characters that occur in no literal share class 0, which always
// leads back to the start state; the others get dense classes, so the automaton is a table.
class LiteralSearch {
 public:
  void Add(const std::wstring& literal, std::int32_t rank) {
    literals_.emplace_back(literal, rank);
  }

  void Build() {
    for (const auto& lr : literals_)
      for (wchar_t c : lr.first)
        if (ClassOf(c) == 0) AssignClass(c);
    width_ = static_cast<std::size_t>(classes_) + 1;
    NewNode();
    for (const auto& lr : literals_) {
      std::int32_t node = 0;
      for (wchar_t c : lr.first) {
        std::size_t slot = static_cast<std::size_t>(node) * width_ + ClassOf(c);
        if (next_[slot] < 0) {
          std::int32_t child = NewNode();
          next_[slot] = child;  // NewNode may reallocate: index again, do not hold a reference
        }
        node = next_[slot];
      }
      best_[node] = std::min(best_[node], lr.second);
    }
    literals_.clear();
    // Breadth first, so each node's failure target is complete before its children need it.
    std::vector<std::int32_t> fail(best_.size(), 0);
    std::vector<std::int32_t> queue;
    for (std::size_t cls = 0; cls < width_; ++cls) {
      std::int32_t& to = next_[cls];
      if (to < 0) {
        to = 0;
      } else {
        fail[to] = 0;
        best_[to] = std::min(best_[to], best_[0]);
        queue.push_back(to);
      }
    }
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const std::int32_t u = queue[head];
      const std::size_t row = static_cast<std::size_t>(u) * width_;
      const std::size_t failRow = static_cast<std::size_t>(fail[u]) * width_;
      for (std::size_t cls = 0; cls < width_; ++cls) {
        std::int32_t& to = next_[row + cls];
        if (to < 0) {
          to = next_[failRow + cls];
        } else {
          fail[to] = next_[failRow + cls];
          best_[to] = std::min(best_[to], best_[fail[to]]);
          queue.push_back(to);
        }
      }
    }
    for (std::int32_t b : best_) smallest_ = std::min(smallest_, b);
  }

  // Smallest rank of a literal occurring in text from index `from` on, or kNoRoot.
  std::int32_t FirstRoot(const std::wstring& text, std::size_t from) const {
    std::int32_t best = best_[0];
    std::size_t node = 0;
    for (std::size_t i = from; i < text.size() && best > smallest_; ++i) {
      const std::size_t cls = ClassOf(text[i]);
      node = cls == 0 ? 0 : static_cast<std::size_t>(next_[node * width_ + cls]);
      best = std::min(best, best_[node]);
    }
    return best;
  }

  bool Empty() const { return smallest_ == kNoRoot; }

 private:
  // wchar_t is signed only natively, where a negative one, never UTF-16, lands in the map.
  std::uint32_t ClassOf(wchar_t c) const {
    const auto u = static_cast<std::uint32_t>(c);  // NOLINT(bugprone-signed-char-misuse)
    if (u < 0x10000) return narrow_.empty() ? 0 : narrow_[u];
    auto it = wide_.find(u);
    return it == wide_.end() ? 0 : it->second;
  }

  void AssignClass(wchar_t c) {
    const auto u = static_cast<std::uint32_t>(c);  // NOLINT(bugprone-signed-char-misuse)
    const std::uint32_t cls = ++classes_;
    if (u < 0x10000) {
      if (narrow_.empty()) narrow_.assign(0x10000, 0);
      narrow_[u] = cls;
    } else {
      wide_[u] = cls;
    }
  }

  std::int32_t NewNode() {
    next_.resize(next_.size() + width_, -1);
    best_.push_back(kNoRoot);
    return static_cast<std::int32_t>(best_.size() - 1);
  }

  std::vector<std::pair<std::wstring, std::int32_t>> literals_;
  std::vector<std::uint32_t> narrow_;  // class of each 16-bit character, empty while unused
  std::unordered_map<std::uint32_t, std::uint32_t> wide_;
  std::uint32_t classes_ = 0;
  std::size_t width_ = 1;
  std::vector<std::int32_t> next_;  // node * width_ + class -> node
  std::vector<std::int32_t> best_;  // smallest rank ending here or at any suffix of here
  std::int32_t smallest_ = kNoRoot;
};

// Finds, for a list entry, the first root favourite (in lstUrl order) whose widening pattern
// prefix + "*" + literal + "*" matches it.
//
// With a literal free of wildcard characters, the pattern matches exactly when the entry begins
// with the prefix and the literal occurs in the rest, so all such roots are tested together by
// one automaton pass. Roots whose literal holds a wildcard character are matched one by one,
// and only those ranked before the automaton's answer. A prefix with "?" or "#" still consumes
// exactly its own length; one with "*" or "[" does not split that way, and then every root is
// matched one by one (a login name cannot hold those characters on Windows).
class RootMatcher {
 public:
  RootMatcher(const std::wstring& prefix, const std::vector<std::wstring>& literals)
      : prefix_(prefix) {
    const bool prefixSplits =
        prefix.find(L'*') == std::wstring::npos && prefix.find(L'[') == std::wstring::npos;
    prefixIsPattern_ = HasWildcardChar(prefix);
    for (std::size_t rank = 0; rank < literals.size(); ++rank) {
      const std::wstring& literal = literals[rank];
      if (prefixSplits && !HasWildcardChar(literal)) {
        automaton_.Add(literal, static_cast<std::int32_t>(rank));
      } else {
        patterned_.emplace_back(static_cast<std::int32_t>(rank), prefix + L"*" + literal + L"*");
      }
    }
    automaton_.Build();
    matchAll_ = !prefixSplits;
  }

  std::int32_t FirstRoot(const std::wstring& text) const {
    std::int32_t best = kNoRoot;
    if (!matchAll_) {
      if (!HasPrefix(text)) return kNoRoot;
      if (!automaton_.Empty()) best = automaton_.FirstRoot(text, prefix_.size());
    }
    for (const auto& [rank, pattern] : patterned_) {
      if (rank >= best) break;
      if (MatchesWildcard(text, pattern, CaseMode::Sensitive)) return rank;
    }
    return best;
  }

 private:
  bool HasPrefix(const std::wstring& text) const {
    if (text.size() < prefix_.size()) return false;
    if (!prefixIsPattern_) return text.compare(0, prefix_.size(), prefix_) == 0;
    return MatchesWildcard(text.substr(0, prefix_.size()), prefix_, CaseMode::Sensitive);
  }

  std::wstring prefix_;
  bool prefixIsPattern_ = false;
  bool matchAll_ = false;
  LiteralSearch automaton_;
  std::vector<std::pair<std::int32_t, std::wstring>> patterned_;  // ascending rank
};

struct Exception {
  std::int32_t Rank;
  std::int32_t Position;
  std::wstring Text;
  std::int32_t Tag;
};

}  // namespace

bool IsExceptionServer(const std::wstring& entry, const std::wstring& exceptionServerStrings) {
  return ExceptionServers(exceptionServerStrings).Matches(entry);
}

// Each entry leaves the list through the first root, in lstUrl order, whose pattern matches
// it; entries are never added before the end, so that root is simply the smallest matching
// rank, and one pass over the list finds it for every entry at once. The exceptions are
// collected root by root, each root's from the end of the list backwards, and come back in
// that order, each with the tag it had.
//
// Unlike a scan per root, the matching is done before the progress steps rather than between
// them. The steps and event calls are the same, as they do not depend on the matches; a
// cancel seen during them ends the process, which leaves nothing behind of an unfinished list.
void WidenRootLinks(RunContext& run, std::uint32_t entryType) {
  WorkingList* list;
  std::wstring prefix;
  if (entryType == kNormalCacheEntry) {
    list = &run.State.lstCache;
    prefix = L"http://";
  } else if (entryType == kUrlHistoryCacheEntry) {
    list = &run.State.lstVisit;
    prefix = run.State.HistoryPrefix();
  } else {
    return;
  }
  clsProgress& bar = run.State.ProgressBar;
  bar.Min(0);
  bar.Max(80);

  const WorkingList& urls = run.State.lstUrl;
  const std::int32_t urlCount = urls.Count();
  std::vector<std::wstring> literals;
  std::vector<std::wstring> roots;  // lstUrl's text of each literal, for the record
  std::int32_t steps = 0;
  for (std::int32_t i = 0; i < urlCount; ++i) {
    const std::int32_t tag = urls.TagAt(i);
    if (tag != WwwRoot && tag != BareDomainRoot) continue;
    const std::wstring text = urls.TextAt(i);
    // A "www." root widens to its domain: the text less "www", keeping the ".".
    literals.push_back(tag == WwwRoot ? text.substr(std::min<std::size_t>(3, text.size())) : text);
    roots.push_back(text);
    if (i % 2 == 0) ++steps;
  }

  // Without roots nothing matches and no step is made.
  if (literals.empty()) return;

  const RootMatcher matcher(prefix, literals);
  const ExceptionServers servers(run.Config.ExceptionServerStrings);
  std::vector<std::int32_t> matched;  // positions, ascending
  std::vector<Exception> exceptions;
  RunRecord* record = run.State.Record;
  if (record)
    record->BeginWidening(entryType == kNormalCacheEntry ? EntryKind::Temporary
                                                         : EntryKind::History);
  list->ForEach([&](std::int32_t pos, const std::wstring& text, std::int32_t tag) {
    const std::int32_t rank = matcher.FirstRoot(text);
    if (rank == kNoRoot) return;
    matched.push_back(pos);
    if (record) record->Widened(text, roots[static_cast<std::size_t>(rank)]);
    if (servers.Matches(text)) exceptions.push_back({rank, pos, text, tag});
  });
  std::sort(exceptions.begin(), exceptions.end(), [](const Exception& a, const Exception& b) {
    return a.Rank != b.Rank ? a.Rank < b.Rank : a.Position > b.Position;
  });

  list->RemovePositions(matched);

  for (std::int32_t s = 0; s < steps; ++s) {
    bar.Working(2);
    AnswerNow(run);
  }
  // An exception is only an exception to the root's widening: what a favourite protects in its
  // own right (its marker, or an entry holding one) comes back protected.
  for (const Exception& e : exceptions) {
    list->SetTag(list->Insert(e.Text), e.Tag);
    if (record) record->PutBack(e.Text, e.Tag, roots[static_cast<std::size_t>(e.Rank)]);
  }
  if (record) record->EndWidening();
}

}  // namespace wisket

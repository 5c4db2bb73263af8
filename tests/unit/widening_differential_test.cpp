// The one-pass widening against the per-root scan, on random lists built to hit the awkward
// spots: nested and suffix-sharing hosts, "~", wildcard characters in links, logins and entries,
// case variants that collate equal, duplicates, odd tags, server strings with empty elements.
#include <gtest/gtest.h>

#include <cstdint>
#include <cwctype>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "doubles/list_contents.h"
#include "doubles/memory_platform.h"
#include "engine/widening.h"
#include "oracles/widening_oracle.h"

namespace wisket {
namespace {

using testing::Contents;
using testing::Entries;

// Everything one comparison starts from, kept apart from the run's lists because widening removes
// and retags entries there; both implementations are filled from the same scenario.
struct Scenario {
  std::wstring login;
  std::wstring serverStrings;
  Entries urls, cache, visit;
  std::vector<std::uint32_t> passes;
};

// Draws random scenarios from one seeded engine. Each draw moves the engine on, so adding or
// reordering one changes the scenarios after it. hosts_ holds the hosts of the scenario in
// progress and is filled before links and entries pick from it.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}

  Scenario Make() {
    Scenario s;
    // Repeated values weight the draw: the plain login comes up 3 times in 8, and four of the
    // others hold wildcard characters.
    s.login = Pick({L"me@", L"me@", L"me@", L"@", L"joe#1@", L"j?e@", L"a*b@", L"x[1-3]@"});
    s.serverStrings =
        Pick({L"", L"", L"members", L"|", L"home||members", L"members|", L"WWW|ex", L"~", L"m?|a"});
    // At least one host is needed: Entry picks from hosts_, and Below(0) would divide by zero.
    const int hosts = Below(12) + 1;
    for (int i = 0; i < hosts; ++i) hosts_.push_back(Host());
    const int roots = Below(10);
    // 1 and 2, the root classes in the other widening tests, make up 4 of the 7 choices, so most
    // links widen but not all.
    for (int i = 0; i < roots; ++i) s.urls.emplace_back(Link(), Tag({0, 1, 1, 2, 2, 3, -1}));
    const int entries = Below(Chance(10) ? 400 : 40);
    for (int i = 0; i < entries; ++i) {
      s.cache.emplace_back(Entry(L"http://", s.cache), Tag({0, 0, 0, 1, 2, 9}));
      s.visit.emplace_back(Entry(L"Visited: " + VisitLogin(s.login) + L"http://", s.visit),
                           Tag({0, 0, 0, 1, 2, 9}));
    }
    s.passes = Pick(std::vector<std::vector<std::uint32_t>>{
        {kNormalCacheEntry}, {kUrlHistoryCacheEntry}, {kNormalCacheEntry, kUrlHistoryCacheEntry}});
    // The next scenario must start without these, or Host would build on the hosts of an earlier
    // round.
    hosts_.clear();
    return s;
  }

 private:
  // n must be above zero; the result lies in 0 to n - 1. std::mt19937 yields the same numbers for
  // a seed in each standard library, and a plain remainder keeps that, which the standard
  // distributions do not promise.
  int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T>
  T Pick(const std::vector<T>& from) {
    return from[static_cast<std::size_t>(Below(static_cast<int>(from.size())))];
  }
  std::wstring Pick(std::initializer_list<const wchar_t*> from) {
    return Pick(std::vector<const wchar_t*>(from));
  }
  std::int32_t Tag(std::initializer_list<std::int32_t> from) {
    return Pick(std::vector<std::int32_t>(from));
  }

  std::wstring Label() {
    return Pick({L"www", L"www", L"images", L"a", L"ex", L"example", L"ample", L"members", L"m~e",
                 L"x?y", L"n#1", L"[ab]", L"b", L"co", L"com", L"net", L"WWW", L"Ex"});
  }
  // Hosts nest and share suffixes: a new host often extends an earlier one.
  std::wstring Host() {
    if (!hosts_.empty() && Chance(50)) return Label() + L"." + Pick(hosts_);
    std::wstring h = Label();
    for (int n = Below(3); n > 0; --n) h += L"." + Label();
    return h;
  }
  std::wstring Link() {
    std::wstring host = hosts_.empty() || Chance(20) ? Host() : Pick(hosts_);
    switch (Below(8)) {
      case 0:
        return L"www." + host;
      case 1:
        return host.substr(0, static_cast<std::size_t>(Below(4)));  // short, even empty
      case 2:
        return host + L"/dir";
      default:
        return host;
    }
  }
  // The other logins fit the wildcard ones: joe71@ matches joe#1@, jxe@ matches j?e@, a-b@ matches
  // a*b@ and x2@ matches x[1-3]@.
  std::wstring VisitLogin(const std::wstring& login) {
    return Chance(80) ? login : Pick({L"you@", L"joe71@", L"jxe@", L"a-b@", L"x2@", L"me"});
  }
  std::wstring Entry(const std::wstring& prefix, const Entries& earlier) {
    if (!earlier.empty() && Chance(10))  // a duplicate
      return earlier[static_cast<std::size_t>(Below(static_cast<int>(earlier.size())))].first;
    std::wstring start = Chance(90) ? prefix : Pick({L"https://", L"HTTP://", L"", L"Cookie: me@"});
    std::wstring host = Chance(85) ? Pick(hosts_) : Host();
    if (Chance(10))
      for (wchar_t& c : host) c = static_cast<wchar_t>(std::towupper(c));
    return start + host + Pick({L"", L"/", L"/a.gif", L"/~u/", L"/?q=a.example.com", L"/x#1"});
  }

  std::mt19937 rng_;
  std::vector<std::wstring> hosts_;
};

struct Outcome {
  Entries cache, visit;
  std::vector<std::wstring> log;
  std::int32_t value = 0;
  SystemBrush brush{};
};

// Runs the scenario's passes on a fresh platform, state and view, through the per-root scan if
// literal is set and the one-pass version otherwise, so no run sees lists another has changed.
Outcome Widen(const Scenario& s, bool literal) {
  testing::MemoryPlatform p;
  Settings settings;
  settings.ExceptionServerStrings = s.serverStrings;
  RunState state{p.collation};
  state.LoginPrefix = s.login;
  testing::RecordingView view;
  RunContext run{settings, state, p.sys, view};
  state.ProgressBar.hDC(&view);
  state.ProgressBar.Right(4720);
  state.ProgressBar.Bottom(855);
  auto fill = [](WorkingList& list, const Entries& entries) {
    for (const auto& [text, tag] : entries) list.SetTag(list.Insert(text), tag);
  };
  fill(state.lstUrl, s.urls);
  fill(state.lstCache, s.cache);
  fill(state.lstVisit, s.visit);
  view.log.clear();
  for (std::uint32_t pass : s.passes) {
    if (literal)
      testing::WidenRootLinksLiteral(run, pass);
    else
      WidenRootLinks(run, pass);
    // The marker keeps the passes apart in the log, so a step moved from one pass into the next
    // shows as a difference.
    view.log.emplace_back(L"end of pass");
  }
  return {Contents(state.lstCache), Contents(state.lstVisit), view.log, state.ProgressBar.Value(),
          state.ProgressBar.hBrush()};
}

std::string Describe(const Scenario& s) {
  std::wstring out = L"login " + s.login + L", strings \"" + s.serverStrings + L"\"\nurls:";
  for (const auto& [t, tag] : s.urls) out += L" " + t + L"=" + std::to_wstring(tag);
  out += L"\ncache:";
  for (const auto& [t, tag] : s.cache) out += L" " + t + L"=" + std::to_wstring(tag);
  // Narrowing cuts each wide character to a char, which loses nothing here as the generated texts
  // are ASCII.
  return std::string(out.begin(), out.end());
}

TEST(WideningDifferentialTest, OnePassAgreesWithTheScanPerRoot) {
  Generator gen(20240607);
  int withMatches = 0;
  for (int round = 0; round < 4000; ++round) {
    const Scenario s = gen.Make();
    const Outcome fast = Widen(s, false);
    const Outcome literal = Widen(s, true);
    if (fast.cache != literal.cache || fast.visit != literal.visit || fast.log != literal.log ||
        fast.value != literal.value || fast.brush != literal.brush) {
      // Added explicitly because the checks below cover the lists and the log; a difference in the
      // bar's value or brush alone would pass them.
      ADD_FAILURE() << "round " << round << "\n" << Describe(s);
      EXPECT_EQ(fast.cache, literal.cache);
      EXPECT_EQ(fast.visit, literal.visit);
      EXPECT_EQ(fast.log, literal.log);
      return;
    }
    // Counts rounds in which a list got shorter. A match that comes back as an exception leaves
    // the size as it was, so a round with exceptions alone is not counted.
    if (fast.cache.size() != s.cache.size() || fast.visit.size() != s.visit.size()) ++withMatches;
  }
  // The generator must keep producing lists that roots actually widen.
  EXPECT_GT(withMatches, 1000);
}

}  // namespace
}  // namespace wisket

// The whole cleaning decision on random caches, favourites and settings: the engine's run
// (favourites, survey, widening, deletion passes) must hand exactly the same URLs, in the same
// order, to the cache's delete as the literal model of the rules.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "doubles/memory_platform.h"
#include "engine/cache_survey.h"
#include "engine/cleaner.h"
#include "engine/run_record.h"
#include "oracles/cleaning_model.h"

using namespace wisket;

namespace {

const wchar_t* const kHosts[] = {L"www.example.com",
                                 L"images.example.com",
                                 L"example.com",
                                 L"notexample.com",
                                 L"members.example.com",
                                 L"www.members.example.com",
                                 L"www.example.ne.jp",
                                 L"a~b.example.com",
                                 L"ex?mple.com",
                                 L"www.ex#mple.com",
                                 L"x[ab].com",
                                 L"www.x[!a]y.com",
                                 L"abc",
                                 L"www.",
                                 L"homepage.example.net",
                                 L"www.example.com-shop.com",
                                 L"Example.COM",
                                 L"www.ex*.com",
                                 L"www.my-bank.example",
                                 L"www.mybank.example",
                                 L"\u00c4rger.example.com",
                                 L"WWW.Example.COM"};
const wchar_t* const kPaths[] = {
    L"",           L"/",           L"/a.gif",       L"/img/a.gif",
    L"/~user/",    L"/find?q=a/b", L"/x=1",         L"/dir/page.html",
    L"/http://x/", L"/News/a.gif", L"/news/b.gif",  L"/news/today.html",
    L"/?utm=1",    L"/app/#/in",   L"/f/i.php?b=5", L"#x/y"};
const wchar_t* const kSchemes[] = {L"http://",
                                   L"Http://",
                                   L"https://",
                                   L"ftp://",
                                   L"HTTP://",
                                   L"file:",
                                   L"Visited: me@http://",
                                   L"Visited: me@https://",
                                   L"Cookie:me@",
                                   L"Visited: other@http://"};
const std::uint32_t kTypes[] = {0x1, 0x100000, 0x200000, 0x100001, 0x200001, 0x0, 0x4};
const wchar_t* const kOrgs[] = {L"", L"ne", L"ne|co", L"|", L"nee", L"n", L" ne | co "};
const wchar_t* const kStrings[] = {
    L"",        L"members", L"homepage|members", L"members|",           L"homepage||members",
    L"EXAMPLE", L"~",       L"\u00e4rger",       L"homepage | members", L"\u3000|"};

template <typename T, std::size_t N>
const T& Pick(FuzzedDataProvider& fdp, const T (&items)[N]) {
  return items[fdp.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// UTF-7 the simple way: ASCII as it is, "+" as "+-", every other character a run of its own.
std::wstring Utf7(const std::wstring& text) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::wstring out;
  for (wchar_t c : text) {
    const auto u = static_cast<std::uint32_t>(c);  // NOLINT(bugprone-signed-char-misuse)
    if (c == L'+') {
      out += L"+-";
    } else if (u < 0x80) {
      out += c;
    } else {
      out += L'+';
      out += static_cast<wchar_t>(kDigits[(u >> 10) & 63]);
      out += static_cast<wchar_t>(kDigits[(u >> 4) & 63]);
      out += static_cast<wchar_t>(kDigits[(u << 2) & 63]);
      out += L'-';
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider fdp(data, size);
  testing::MemoryPlatform p;
  p.clock.biasMinutes = fdp.ConsumeIntegralInRange<int>(-600, 600);

  model::Input in;
  Settings& s = in.Config;
  s.Flags = fdp.ConsumeIntegral<std::uint8_t>() & ~LocalizeIcons;
  s.ExceptionOrganizations = Pick(fdp, kOrgs);
  s.ExceptionServerStrings = Pick(fdp, kStrings);
  s.CacheDays = fdp.ConsumeIntegralInRange<int>(-3, 3);
  s.CookieDays = fdp.ConsumeIntegralInRange<int>(-3, 3);
  s.DayLinesPresent = true;
  in.Login = p.shell.login;

  // The favourites tree: folders (some hidden or system, so never walked), shortcuts among them
  // (some hidden, some with names the "*.url" pattern does not take, some with the same address
  // as an earlier one), a folder named like a shortcut, and links back up the tree. Entries are
  // listed in the order they are made; the model gets the favourites in the walk's order.
  const std::wstring root = p.shell.favorites;
  p.files.AddFolder(root);
  struct Folder {
    std::wstring path;
    bool walked;
    std::vector<int> children;                // folders, in the order made
    std::vector<int> shortcuts;               // indexes into made, in the order made
    std::vector<std::pair<bool, int>> order;  // (is folder, index) as listed
  };
  std::vector<Folder> folders{{root, true, {}, {}, {}}};
  struct Made {
    model::Favorite f;
    bool found = false;
  };
  std::vector<Made> made;
  const wchar_t* const kExtensions[] = {L".url", L".URL", L".Url", L".url.txt", L".uri"};
  // ANSI bytes of each mark under the test code page: "Off" 3, "On" 2, two kana 4, one kana 2.
  const wchar_t* const kMarks[] = {L"Off", L"On", L"オフ", L"ア", L"OFF", L"1"};
  const bool kMarkExcludes[] = {true, false, true, false, true, false};
  const int items = fdp.ConsumeIntegralInRange<int>(0, 14);
  for (int i = 0; i < items; ++i) {
    const int at = fdp.ConsumeIntegralInRange<int>(0, static_cast<int>(folders.size()) - 1);
    const std::wstring name = L"i" + std::to_wstring(i);
    const int kind = fdp.ConsumeIntegralInRange<int>(0, 9);
    if (kind < 2) {  // a folder: plain, hidden, or system
      const int look = fdp.ConsumeIntegralInRange<int>(0, 3);
      const std::uint32_t a = attr::Directory | (look == 1   ? attr::Hidden
                                                 : look == 2 ? attr::System
                                                             : 0);
      p.files.AddFolder(folders[at].path + L"\\" + name, a);
      folders[at].order.emplace_back(true, static_cast<int>(folders.size()));
      folders[at].children.push_back(static_cast<int>(folders.size()));
      folders.push_back({folders[at].path + L"\\" + name,
                         folders[at].walked && a == attr::Directory,
                         {},
                         {},
                         {}});
    } else if (kind == 2) {  // a link back to this folder or one above it
      int target = at;
      while (target > 0 && fdp.ConsumeBool()) {
        for (int f = 0; f < static_cast<int>(folders.size()); ++f)
          for (int c : folders[f].children)
            if (c == target) target = f;
      }
      p.files.AddLink(folders[at].path + L"\\" + name, folders[target].path);
    } else if (kind == 3) {  // a folder named like a shortcut: returned, read as empty, walked
      p.files.AddFolder(folders[at].path + L"\\" + name + L".url");
      folders[at].order.emplace_back(true, static_cast<int>(folders.size()));
      folders[at].children.push_back(static_cast<int>(folders.size()));
      folders.push_back(
          {folders[at].path + L"\\" + name + L".url", folders[at].walked, {}, {}, {}});
    } else {
      Made m;
      if (!made.empty() && fdp.ConsumeIntegralInRange<int>(0, 3) == 0) {
        m.f.Url = made[fdp.ConsumeIntegralInRange<std::size_t>(0, made.size() - 1)].f.Url;
      } else {
        m.f.Url = std::wstring(Pick(fdp, kSchemes)) + Pick(fdp, kHosts) + Pick(fdp, kPaths);
        if (m.f.Url.rfind(L"Visited: ", 0) == 0 || m.f.Url.rfind(L"Cookie:", 0) == 0)
          m.f.Url = m.f.Url.substr(m.f.Url.find(L'@') + 1);
      }
      // Some carry their address only in the wide section (as UTF-7), URL= holding question
      // marks or another address altogether.
      std::wstring body;
      switch (fdp.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
          body = L"[InternetShortcut]\r\nURL=http://?\?.example/\r\n[InternetShortcut.W]\r\nURL=" +
                 Utf7(m.f.Url) + L"\r\n";
          break;
        case 1:
          body = L"[InternetShortcut.W]\r\nURL=" + Utf7(m.f.Url) + L"\r\n";
          break;
        default:
          body = L"[InternetShortcut]\r\nURL=" + m.f.Url + L"\r\n";
          break;
      }
      m.f.Excluded = false;
      if (fdp.ConsumeBool()) {
        const std::size_t k = fdp.ConsumeIntegralInRange<std::size_t>(0, 5);
        body += std::wstring(L"[Wisket]\r\nEx=") + kMarks[k] + L"\r\n";
        m.f.Excluded = kMarkExcludes[k];
      }
      const std::size_t ext = fdp.ConsumeIntegralInRange<std::size_t>(0, 4);
      const bool hidden = fdp.ConsumeIntegralInRange<int>(0, 5) == 0;
      p.files.AddFile(folders[at].path + L"\\" + name + kExtensions[ext], p.ansi.ToAnsi(body),
                      attr::Archive | (hidden ? attr::Hidden : 0));
      m.found = !hidden && ext < 3;
      folders[at].order.emplace_back(false, static_cast<int>(made.size()));
      made.push_back(m);
    }
  }
  // The walk: a folder's own shortcuts in listing order, then its walked subfolders in turn.
  std::function<void(int)> walk = [&](int f) {
    for (auto [isFolder, i] : folders[f].order)
      if (!isFolder && made[i].found) in.Favorites.push_back(made[i].f);
    for (int c : folders[f].children)
      if (folders[c].walked) walk(c);
  };
  walk(0);

  in.NowTime = NowFileTime(p.clock);
  in.CacheCutoff = CutoffFileTime(p.clock, static_cast<std::int16_t>(s.CacheDays));
  in.CookieCutoff = CutoffFileTime(p.clock, static_cast<std::int16_t>(s.CookieDays));
  const std::uint64_t times[] = {0,
                                 in.NowTime,
                                 in.NowTime + 1,
                                 in.CacheCutoff - 1,
                                 in.CacheCutoff,
                                 in.CookieCutoff,
                                 in.CookieCutoff - 1,
                                 ~0ULL};
  const int entries = fdp.ConsumeIntegralInRange<int>(0, 40);
  for (int i = 0; i < entries; ++i) {
    UrlCacheEntry e;
    e.SourceUrl = std::wstring(Pick(fdp, kSchemes)) + Pick(fdp, kHosts) + Pick(fdp, kPaths);
    e.EntryType = Pick(fdp, kTypes);
    e.LastAccessTime = Pick(fdp, times);
    e.ExpireTime = Pick(fdp, times);
    p.cache.Add(e);
    in.Cache.push_back(e);
  }

  testing::RecordingView view;
  view.recordDrawing = false;
  view.recordEvents = false;
  frmDialog dialog(s, p.sys, view);
  view.onPaint = [&] { dialog.Form_Paint(); };
  RunRecord record;
  dialog.State().Record = &record;
  dialog.Form_Initialize();
  dialog.Form_Load();
  dialog.Form_Terminate();

  std::vector<Reason> reasons;
  const std::vector<std::wstring> expected = model::Run(in, p.collation, &reasons);
  if (p.cache.deletes != expected) {
    std::fprintf(stderr, "flags %u orgs '%s' strings '%s'\n", s.Flags,
                 Narrow(s.ExceptionOrganizations).c_str(),
                 Narrow(s.ExceptionServerStrings).c_str());
    for (const auto& f : in.Favorites)
      std::fprintf(stderr, "fav %s%s\n", Narrow(f.Url).c_str(), f.Excluded ? " (excluded)" : "");
    for (const auto& e : in.Cache)
      std::fprintf(stderr, "entry %s type %x\n", Narrow(e.SourceUrl).c_str(), e.EntryType);
    for (const auto& d : p.cache.deletes)
      std::fprintf(stderr, "engine deletes %s\n", Narrow(d).c_str());
    for (const auto& d : expected) std::fprintf(stderr, "model deletes %s\n", Narrow(d).c_str());
    std::abort();
  }

  // The record's deleted entries are the ones the deletion passes took from the cache: by
  // address, since the cache's delete takes the first entry of an address.
  std::set<std::wstring> cached, recorded, deleted;
  for (const auto& e : in.Cache) cached.insert(e.SourceUrl);
  for (const auto& d : p.cache.deletes)
    if (cached.count(d)) deleted.insert(d);
  for (std::size_t i = 0; i < record.Count(); ++i)
    if (record.At(i).Deleted()) recorded.insert(record.Address(i));
  // And each entry's reason is the model's, where its address is its own: of two entries with
  // one address, the cache's delete takes whichever it finds first.
  std::map<std::wstring, int> uses;
  for (const auto& e : in.Cache) ++uses[e.SourceUrl];
  bool sameReasons = record.Count() == in.Cache.size();
  for (std::size_t i = 0; sameReasons && i < in.Cache.size(); ++i)
    if (uses[in.Cache[i].SourceUrl] == 1 && record.At(i).Why() != reasons[i]) sameReasons = false;
  if (record.Count() != in.Cache.size() || recorded != deleted || !sameReasons) {
    std::fprintf(stderr, "flags %u strings '%s'\n", s.Flags,
                 Narrow(s.ExceptionServerStrings).c_str());
    for (const auto& f : in.Favorites) std::fprintf(stderr, "fav %s\n", Narrow(f.Url).c_str());
    for (std::size_t i = 0; i < record.Count(); ++i)
      std::fprintf(stderr, "entry %s type %x reason %d model %d\n",
                   Narrow(record.Address(i)).c_str(), in.Cache[i].EntryType,
                   static_cast<int>(record.At(i).Why()),
                   i < reasons.size() ? static_cast<int>(reasons[i]) : -1);
    for (const auto& d : deleted) std::fprintf(stderr, "deleted %s\n", Narrow(d).c_str());
    std::abort();
  }
  return 0;
}

// The whole cleaning decision on random caches, favourites and settings: the engine's run
// (favourites, survey, widening, deletion passes) must hand exactly the same URLs, in the same
// order, to the cache's delete as the literal model of the rules.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/cache_survey.h"
#include "engine/cleaner.h"
#include "fuzz/cleaning_model.h"
#include "tests/doubles/memory_platform.h"

using namespace wisket;

namespace {

const wchar_t* const kHosts[] = {
    L"www.example.com", L"images.example.com", L"example.com", L"notexample.com",
    L"members.example.com", L"www.members.example.com", L"www.example.ne.jp", L"a~b.example.com",
    L"ex?mple.com", L"www.ex#mple.com", L"x[ab].com", L"www.x[!a]y.com", L"abc", L"www.",
    L"homepage.example.net", L"www.example.com-shop.com", L"Example.COM", L"www.ex*.com"};
const wchar_t* const kPaths[] = {L"", L"/", L"/a.gif", L"/img/a.gif", L"/~user/", L"/find?q=a/b",
                                 L"/x=1", L"/dir/page.html", L"/http://x/"};
const wchar_t* const kSchemes[] = {L"http://", L"https://", L"ftp://", L"HTTP://", L"file:",
                                   L"Visited: me@http://", L"Visited: me@https://",
                                   L"Cookie:me@", L"Visited: other@http://"};
const std::uint32_t kTypes[] = {0x1, 0x100000, 0x200000, 0x100001, 0x200001, 0x0, 0x4};
const wchar_t* const kOrgs[] = {L"", L"ne", L"ne|co", L"|", L"nee", L"n"};
const wchar_t* const kStrings[] = {L"", L"members", L"homepage|members", L"members|",
                                   L"homepage||members", L"EXAMPLE", L"~"};

template <typename T, std::size_t N>
const T& Pick(FuzzedDataProvider& fdp, const T (&items)[N]) {
  return items[fdp.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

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

  const std::wstring fav = p.shell.favorites + L"\\";
  p.files.AddFolder(p.shell.favorites);
  const int favorites = fdp.ConsumeIntegralInRange<int>(0, 8);
  for (int i = 0; i < favorites; ++i) {
    model::Favorite f;
    f.Url = std::wstring(Pick(fdp, kSchemes)) + Pick(fdp, kHosts) + Pick(fdp, kPaths);
    if (f.Url.rfind(L"Visited: ", 0) == 0 || f.Url.rfind(L"Cookie:", 0) == 0) f.Url = f.Url.substr(f.Url.find(L"@") + 1);
    f.Excluded = fdp.ConsumeBool() && fdp.ConsumeBool();
    std::string body = "[InternetShortcut]\r\nURL=" + Narrow(f.Url) + "\r\n";
    if (f.Excluded) body += "[Wisket]\r\nEx=Off\r\n";
    else if (fdp.ConsumeBool()) body += "[Wisket]\r\nEx=On\r\n";
    p.files.AddFile(fav + L"f" + std::to_wstring(i) + L".url", body);
    in.Favorites.push_back(f);
  }

  in.NowTime = NowFileTime(p.clock);
  in.CacheCutoff = DaysAgoFileTime(p.clock, static_cast<std::int16_t>(s.CacheDays));
  in.CookieCutoff = DaysAgoFileTime(p.clock, static_cast<std::int16_t>(s.CookieDays));
  const std::uint64_t times[] = {0, in.NowTime, in.NowTime + 1, in.CacheCutoff - 1, in.CacheCutoff,
                                 in.CookieCutoff, in.CookieCutoff - 1, ~0ULL};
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
  dialog.Form_Initialize();
  dialog.Form_Load();
  dialog.Form_Terminate();

  const std::vector<std::wstring> expected = model::Run(in, p.collation);
  if (p.cache.deletes != expected) {
    std::fprintf(stderr, "flags %u orgs '%s' strings '%s'\n", s.Flags,
                 Narrow(s.ExceptionOrganizations).c_str(), Narrow(s.ExceptionServerStrings).c_str());
    for (const auto& f : in.Favorites) std::fprintf(stderr, "fav %s%s\n", Narrow(f.Url).c_str(), f.Excluded ? " (excluded)" : "");
    for (const auto& e : in.Cache) std::fprintf(stderr, "entry %s type %x\n", Narrow(e.SourceUrl).c_str(), e.EntryType);
    for (const auto& d : p.cache.deletes) std::fprintf(stderr, "engine deletes %s\n", Narrow(d).c_str());
    for (const auto& d : expected) std::fprintf(stderr, "model deletes %s\n", Narrow(d).c_str());
    std::abort();
  }
  return 0;
}

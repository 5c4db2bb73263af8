#include "engine/deletion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/run_fixture.h"

namespace wisket {
namespace {

std::wstring Url(int i) {
  std::wstring n = std::to_wstring(i);
  // Padding to four digits turns 7 into 0007; without it 10 would sort before 2. Numbers must fit
  // in four digits, because the unsigned subtraction would wrap for a longer one.
  return L"http://h/" + std::wstring(4 - n.size(), L'0') + n;  // sorts in number order
}

// One deletion pass's world: the cache, the run's state and a window that counts event calls.
struct Pass : testing::RunFixture {
  void FillList(int n, std::int32_t tag = 0) {
    for (int i = 0; i < n; ++i) state.lstCache.SetTag(state.lstCache.Insert(Url(i)), tag);
  }
  void FillCollection(UrlCollection& col, int n) {
    for (int i = 0; i < n; ++i) col.Add(L"ftp://o/" + std::to_wstring(i));
  }
};

TEST(DeleteListedTest, DeletesOnlyTagZeroInListOrder) {
  Pass p;
  // Only an exact 0 marks an entry for deletion: 1, 7 and -1 all keep theirs, which leaves entries
  // 0 and 4 to delete.
  const std::int32_t tags[] = {0, 1, 7, -1, 0};
  for (int i = 0; i < 5; ++i) p.state.lstCache.SetTag(p.state.lstCache.Insert(Url(i)), tags[i]);
  DeleteListed(p.run, p.state.lstCache, 0);
  EXPECT_EQ(p.mp.cache.deletes, (std::vector<std::wstring>{Url(0), Url(4)}));
  EXPECT_EQ(p.state.lstCache.Count(), 5) << "the pass leaves the list as it is";
}

TEST(DeleteListedTest, ProgressRangeAndStepsCoverTheListAndTheCollectionAfterIt) {
  struct Case {
    int list, collection;
    std::int32_t tag;
    std::int32_t max, afterList, afterCollection;
    const char* why;
  };
  const Case cases[] = {
      {0, 0, 0, -1, 0, 0, "empty list: Max -1, nothing drawn beyond the frame"},
      {1, 0, 0, 0, 0, 0, "one entry: the step at position 0 is clamped to Max 0"},
      {20, 30, 0, 49, 24, 48, "steps at positions 0, 8, 16 and after every 8th delete"},
      {9, 7, 0, 15, 15, 15, "nine entries step twice; seven in the collection: none"},
      {17, 8, 1, 24, 24, 24, "protected entries still step"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Pass p;
    p.FillList(c.list, c.tag);
    p.FillCollection(*p.state.colOther, c.collection);
    DeleteListed(p.run, p.state.lstCache, p.state.colOther->Count());
    EXPECT_EQ(p.state.ProgressBar.MinValue(), 0);
    EXPECT_EQ(p.state.ProgressBar.MaxValue(), c.max);
    EXPECT_EQ(p.state.ProgressBar.Value(), c.afterList);
    DeleteOther(p.run, *p.state.colOther);
    EXPECT_EQ(p.state.ProgressBar.MaxValue(), c.max) << "DeleteOther keeps the range";
    EXPECT_EQ(p.state.ProgressBar.Value(), c.afterCollection);
    EXPECT_EQ(p.mp.cache.deletes.size(),
              static_cast<std::size_t>((c.tag == 0 ? c.list : 0) + c.collection));
  }
}

TEST(DeleteCookiesTest, RangeFromOneAndAStepAfterEveryEighthCookie) {
  for (const int cookies : {0, 7, 8, 17}) {
    SCOPED_TRACE(cookies);
    Pass p;
    p.FillCollection(*p.state.colCookie, cookies);
    DeleteCookies(p.run);
    EXPECT_EQ(p.state.ProgressBar.MinValue(), 1);
    EXPECT_EQ(p.state.ProgressBar.MaxValue(), cookies);
    EXPECT_EQ(p.state.ProgressBar.Value(), cookies < 8 ? 1 : cookies) << "clamped at Max";
    EXPECT_EQ(p.mp.cache.deletes.size(), static_cast<std::size_t>(cookies));
  }
}

TEST(DeleteCookiesTest, TheWindowAnswersAfterADeleteNotBeforeIt) {
  Pass p;
  p.FillCollection(*p.state.colCookie, 8);
  std::size_t deletesAtEvent = 0;
  struct EventView final : RunView {
    void SetCaption(const std::wstring&) override {}
    void SetCancelCaption(const std::wstring&) override {}
    void SetLabel(const std::wstring&) override {}
    void Show() override {}
    void RepaintNow() override {}
    void ProcessPendingEvents() override { onEvents(); }
    void ShowWarning(const std::wstring&, const std::wstring&) override {}
    Canvas& DeviceContext() override { return *canvas; }
    std::function<void()> onEvents;
    Canvas* canvas = nullptr;
  } view;
  view.canvas = &p.view;
  view.onEvents = [&] { deletesAtEvent = p.mp.cache.deletes.size(); };
  RunContext run{p.config, p.state, p.faulty.sys, view};
  DeleteCookies(run);
  EXPECT_EQ(deletesAtEvent, 4u) << "a still clock: the first reading, after the fourth delete";
}

TEST(DeleteOtherTest, EveryEntryIsHandedToTheCacheOnceEvenWhenDeletesFail) {
  Pass p;
  p.mp.cache.Add(L"ftp://o/a", 1);
  p.state.colOldVisit->Add(L"ftp://o/a");
  p.state.colOldVisit->Add(L"ftp://o/a");  // a duplicate is deleted twice
  p.state.colOldVisit->Add(L"ftp://o/missing");
  // The third delete fails, yet its address is still expected in the log, which therefore holds
  // attempts and not successes.
  p.mp.cache.faults.FailFrom("Delete", 3);
  DeleteOther(p.run, *p.state.colOldVisit);
  EXPECT_EQ(p.mp.cache.deletes,
            (std::vector<std::wstring>{L"ftp://o/a", L"ftp://o/a", L"ftp://o/missing"}));
  EXPECT_TRUE(p.mp.cache.Remaining().empty());
}

}  // namespace
}  // namespace wisket

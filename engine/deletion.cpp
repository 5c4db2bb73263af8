#include "engine/deletion.h"

namespace wisket {

namespace {

// The collection passes step the bar after every eighth delete; they continue whatever bar range
// the pass before them set. The window answers by the run's event clock.
void DeleteAll(RunContext& run, const UrlCollection& urls) {
  UrlCache& cache = run.Sys.Cache;
  std::int64_t n = 1;
  for (const std::wstring& url : urls) {
    if (!run.State.Preview) cache.Delete(url);
    if (n % 8 == 0) run.State.ProgressBar.Progress(8);
    StepDone(run);
    ++n;
  }
}

}  // namespace

void DeleteListed(RunContext& run, WorkingList& DelList, std::int32_t lExtra) {
  clsProgress& bar = run.State.ProgressBar;
  const std::int32_t count = DelList.Count();
  bar.Min(0);
  bar.Max(count - 1 + lExtra);
  bar.Refresh();
  UrlCache& cache = run.Sys.Cache;
  // The bar steps at positions 0, 8, 16 ..., protected entries included.
  for (std::int32_t i = 0; i < count; ++i) {
    if (DelList.TagAt(i) == 0 && !run.State.Preview) cache.Delete(DelList.TextAt(i));
    if (i % 8 == 0) bar.Progress(8);
    StepDone(run);
  }
}

void DeleteCookies(RunContext& run) {
  clsProgress& bar = run.State.ProgressBar;
  bar.Min(1);
  bar.Max(run.State.colCookie->Count());
  bar.Refresh();
  DeleteAll(run, *run.State.colCookie);
}

void DeleteOther(RunContext& run, UrlCollection& DelCollection) { DeleteAll(run, DelCollection); }

}  // namespace wisket

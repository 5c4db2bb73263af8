#include "engine/cleaner.h"

#include <memory>

#include "platform/text_ids.h"
#include "support/messages.h"

namespace wisket {
namespace {

// The bar's place on the window, in twips, and the survey's range.
// The progress window's client area is 4905 twips wide: the bar keeps 210 on either side.
constexpr std::int16_t kBarLeft = 210, kBarTop = 600, kBarRight = 4695, kBarBottom = 855;
constexpr std::int32_t kBarMin = 0, kBarMax = 3000;

}  // namespace

Startup StartCleaner(Platform& sys, Settings& settings) {
  return StartCleaner(sys, settings, L"", nullptr);
}

std::wstring CleanerSettingsPath(Shell& shell, const std::wstring& settingsPath) {
  return settingsPath.empty() ? AppFolder(shell) + kSettingsFileName : settingsPath;
}

Startup StartCleaner(Platform& sys, Settings& settings, const std::wstring& settingsPath,
                     std::wstring* failure) {
  if (sys.Sh.AnotherInstanceRunning(kCleanerProgramName)) return Startup::AnotherInstance;
  const std::wstring path = CleanerSettingsPath(sys.Sh, settingsPath);
  if (SettingsStatus read = ReadSettings(sys.Files, sys.Ansi, path, DayWidth::Cleaner16, settings);
      !read) {
    const std::wstring text = SettingsFailureText(sys.Sh, path, read);
    if (failure) {
      *failure = text;
    } else {
      sys.Sh.ReportError(kCleanerCaption, text);
    }
    return Startup::SettingsFailed;
  }
  return Startup::Run;
}

std::wstring NoFavoritesText(Shell& shell) {
  return shell.LoadText(IDS_NO_FAVORITES) + L"\n\n" +
         FormatText(shell.LoadText(IDS_NO_FAVORITES_DETAIL), {shell.LoginName()});
}

frmDialog::frmDialog(const Settings& settings, Platform& sys, RunView& view)
    : settings_(settings),
      sys_(sys),
      view_(view),
      state_(sys.Collate),
      run_{settings, state_, sys, view} {}

void frmDialog::Form_Initialize() {
  state_.ProgressBar = clsProgress();
  state_.LoginPrefix = sys_.Sh.LoginName() + L"@";
}

void frmDialog::Form_Load() {
  CleaningPhases phases(run_);
  Form_Load(phases);
}

void frmDialog::Form_Load(Phases& phases) {
  Shell& sh = sys_.Sh;
  view_.SetCaption(kCleanerCaption);
  view_.SetCancelCaption(sh.LoadText(IDS_CANCEL));

  state_.FavoritesPath = sh.SpecialFolder(kCsidlFavorites);
  if (state_.FavoritesPath.empty()) {
    foundFavorites_ = false;
    view_.ShowWarning(NoFavoritesText(sh), kCleanerCaption);
    return;
  }
  // A favourites folder at a drive root already ends in "\"; a second one would make every
  // path below it differ from the shell's own form.
  if (state_.FavoritesPath.back() != L'\\') state_.FavoritesPath += L'\\';
  if (state_.Record) state_.Record->SetFavoritesFolder(state_.FavoritesPath);

  view_.Show();

  // The canvas first: the bar converts its twips with the screen metrics the canvas reports.
  clsProgress& bar = state_.ProgressBar;
  bar.hDC(&view_.DeviceContext());
  bar.Left(kBarLeft);
  bar.Top(kBarTop);
  bar.Right(kBarRight);
  bar.Bottom(kBarBottom);
  bar.Min(kBarMin);
  bar.Max(kBarMax);

  // Refresh never erases, so only the window's repaint takes the last phase's fill away.
  auto clearAndRepaint = [&] {
    bar.Clear();
    view_.RepaintNow();
  };
  auto label = [&](int id) { view_.SetLabel(sh.LoadText(id)); };
  const Settings& s = settings_;

  label(IDS_GETTING_FAVORITES);
  phases.CollectFavorites();
  if (state_.Record && state_.FavoritesWalk.Bounded)
    state_.Record->SetWalkBounded(state_.FavoritesWalk.Folders, state_.FavoritesWalk.Entries);

  state_.colOther = std::make_unique<UrlCollection>();
  state_.colOldVisit = std::make_unique<UrlCollection>();
  state_.colCookie = std::make_unique<UrlCollection>();

  label(IDS_GETTING_CACHES);
  phases.SurveyCache();

  clearAndRepaint();
  label(IDS_SEARCHING_CACHES);
  if (s.Has(RootLinksIncludeSubServers)) phases.WidenRootLinks(kNormalCacheEntry);

  // The count of the DeleteOther step that follows is passed even when that step does not run,
  // so one bar covers both.
  clearAndRepaint();
  label(IDS_DELETING_CACHES);
  phases.DeleteListed(state_.lstCache, state_.colOther->Count());
  if (s.Has(DeleteOldCaches)) phases.DeleteOther(*state_.colOther);

  if (s.Has(DeleteHistory)) {
    clearAndRepaint();
    label(IDS_SEARCHING_HISTORY);
    if (s.Has(RootLinksIncludeSubServers)) phases.WidenRootLinks(kUrlHistoryCacheEntry);

    clearAndRepaint();
    label(IDS_DELETING_HISTORY);
    phases.DeleteListed(state_.lstVisit, state_.colOldVisit->Count());
    if (s.Has(DeleteOldCaches)) phases.DeleteOther(*state_.colOldVisit);
  }

  if (s.Has(DeleteExpiredCookies) || s.Has(DeleteOldCookies)) {
    clearAndRepaint();
    label(IDS_DELETING_COOKIES);
    phases.DeleteCookies();
  }

  state_.colOther.reset();
  state_.colOldVisit.reset();
  state_.colCookie.reset();

  // The bar keeps what the last phase drew; the window closes straight after this.
  label(IDS_COMPLETED);
}

void frmDialog::Form_Paint() { state_.ProgressBar.Refresh(); }

// Releasing the bar also drops its device context, so a paint that still arrives after the
// window closed draws nothing.
void frmDialog::Form_Terminate() { state_.ProgressBar = clsProgress(); }

}  // namespace wisket

/*
 * Follows a cleaner run from reading the settings to the last label. CleanerTest drives the dialog
 * through Form_Initialize and then Form_Load, with RecordingPhases in place of the real work;
 * phases and view write to one log, so a test can compare the order of labels, repaints and
 * deletions as a whole. StartCleanerTest covers the step before any window exists: the check for a
 * second instance and the reading of the settings file. One test in each group runs the real
 * phases against the memory platform and looks at what was deleted.
 */
#include "engine/cleaner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

using Log = std::vector<std::wstring>;

// StartCleaner finds the file through the shell's program folder, so this path has to agree with
// the folder the shell double reports by default.
constexpr wchar_t kSettingsPath[] = L"C:\\Program Files\\Wisket\\Wiskrun.set";

// Writes each phase call into the view's log, so labels, repaints and operations appear in one
// order. Every call after the favourites phase (which leaves the bar alone) leaves the bar in a
// state that a missing Clear would show at the next repaint.
class RecordingPhases final : public Phases {
 public:
  // Keeps references only: the state belongs to the dialog and the log to the view, and both must
  // outlive this object.
  RecordingPhases(RunState& state, Log& log) : state_(state), log_(log) {}

  void CollectFavorites() override {
    log_.push_back(L"CollectFavorites");
    EXPECT_FALSE(state_.colOther || state_.colOldVisit || state_.colCookie)
        << "the collections are created after the favourites phase";
  }
  void SurveyCache() override {
    log_.push_back(L"SurveyCache");
    clsProgress& bar = state_.ProgressBar;
    EXPECT_EQ(bar.MaxValue(), 3000) << "the survey runs on the placement's range";
    EXPECT_EQ(bar.rcOuter(), (Rect{14, 40, 313, 57}));
    // ASSERT_TRUE leaves the method when a collection is missing, before the lines below would
    // follow a null pointer.
    ASSERT_TRUE(state_.colOther && state_.colOldVisit && state_.colCookie);
    // The counts 3 and 2 differ on purpose of the log: they come back as the lExtra argument of
    // DeleteListed, so "lstCache,3" and "lstVisit,2" prove that each list was given the size of
    // its own collection.
    for (int i = 0; i < 3; ++i) state_.colOther->Add(L"o");
    for (int i = 0; i < 2; ++i) state_.colOldVisit->Add(L"v");
    state_.colCookie->Add(L"c");
    Dirty();
  }
  void WidenRootLinks(std::uint32_t entryType) override {
    wchar_t hex[16];
    std::swprintf(hex, 16, L"%#x", static_cast<unsigned>(entryType));
    log_.push_back(L"WidenRootLinks:" + std::wstring(hex));
    Dirty();
  }
  void DeleteListed(WorkingList& DelList, std::int32_t lExtra) override {
    log_.push_back(L"DeleteListed:" + ListName(DelList) + L"," + std::to_wstring(lExtra));
    Dirty();
  }
  void DeleteOther(UrlCollection& DelCollection) override {
    // Collections are told apart by address, not by content. A copy, or the wrong collection,
    // would be logged as "?" or under the other name and would not match the expected line.
    const wchar_t* name = &DelCollection == state_.colOther.get()      ? L"colOther"
                          : &DelCollection == state_.colOldVisit.get() ? L"colOldVisit"
                                                                       : L"?";
    log_.push_back(L"DeleteOther:" + std::wstring(name));
    Dirty();
  }
  void DeleteCookies() override {
    log_.push_back(L"DeleteCookies");
    Dirty();
  }

 private:
  std::wstring ListName(const WorkingList& list) const {
    if (&list == &state_.lstCache) return L"lstCache";
    if (&list == &state_.lstVisit) return L"lstVisit";
    return L"?";
  }
  // Leaves the range 1 to 9 behind. If the dialog did not clear the bar before its next repaint,
  // the paint line would show these numbers instead of "paint:0,0,0".
  void Dirty() {
    state_.ProgressBar.Min(1);
    state_.ProgressBar.Max(9);
  }
  RunState& state_;
  Log& log_;
};

class CleanerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.recordDrawing = false;
    // What the window's paint event sees of the bar, then the paint itself.
    view.onPaint = [this] {
      const clsProgress& bar = dialog.State().ProgressBar;
      view.log.push_back(L"paint:" + std::to_wstring(bar.Value()) + L"," +
                         std::to_wstring(bar.MinValue()) + L"," + std::to_wstring(bar.MaxValue()));
      dialog.Form_Paint();
    };
  }
  // The phases are made after Form_Initialize and live until Form_Load returns, so the whole run
  // must finish within that call. The log is cleared first, because one test may call Run many
  // times on the same dialog.
  Log Run(std::uint8_t flags) {
    settings.Flags = flags;
    view.log.clear();
    dialog.Form_Initialize();
    RecordingPhases phases(dialog.State(), view.log);
    dialog.Form_Load(phases);
    return view.log;
  }

  testing::MemoryPlatform p;
  testing::RecordingView view;
  Settings settings;
  // Declared last because it is built from the members above, and so it is also destroyed before
  // them. It must see later changes to settings, since Run sets the flags after the dialog has
  // been constructed.
  frmDialog dialog{settings, p.sys, view};
};

// Log lines, named by what they show.
const std::wstring kCaption = L"caption:Internet Explorer Wisket";
const std::wstring kCancel = L"cancel:Cancel";
const std::wstring kL201 = L"label:Getting Favorite Links...";
const std::wstring kL202 = L"label:Getting All Caches...";
const std::wstring kL203 = L"label:Searching Caches to Delete";
const std::wstring kL204 = L"label:Deleting Normal Caches...";
const std::wstring kL205 = L"label:Searching History to Delete";
const std::wstring kL206 = L"label:Deleting History Caches...";
const std::wstring kL207 = L"label:Deleting Expired Cookies...";
const std::wstring kL208 = L"label:Completed !";
const std::wstring kRepaint = L"repaint";
const std::wstring kClearedPaint = L"paint:0,0,0";
const std::wstring kWidenCache = L"WidenRootLinks:0x1";
const std::wstring kWidenHistory = L"WidenRootLinks:0x200000";
// The 3 is the size of colOther, and it is passed even when bit 32 is clear and colOther itself is
// not deleted; the row for flags 0 expects this same line. The history line below works the same
// way with the 2 of colOldVisit.
const std::wstring kDeleteCache = L"DeleteListed:lstCache,3";
const std::wstring kDeleteHistory = L"DeleteListed:lstVisit,2";
const std::wstring kOldCache = L"DeleteOther:colOther";
const std::wstring kOldHistory = L"DeleteOther:colOldVisit";
const std::wstring kCookies = L"DeleteCookies";

TEST_F(CleanerTest, PhaseGatesLabelsAndRepaintsFollowTheFlags) {
  // The first repaint comes after the survey. The favourites phase and the survey follow their
  // labels directly, while the later stages clear and repaint the bar first.
  const Log start = {kCaption, kCancel,        L"show",  kL201,         L"CollectFavorites",
                     kL202,    L"SurveyCache", kRepaint, kClearedPaint, kL203};
  const Log cacheDeletion = {kRepaint, kClearedPaint, kL204, kDeleteCache};
  const Log history = {kRepaint, kClearedPaint, kL205};
  const Log historyDeletion = {kRepaint, kClearedPaint, kL206, kDeleteHistory};
  const Log cookies = {kRepaint, kClearedPaint, kL207, kCookies};
  auto join = [](std::initializer_list<Log> parts) {
    Log out;
    for (const Log& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
  };
  // Every option on: bits 16 and 128 add nothing to it.
  const Log everything = join({start,
                               {kWidenCache},
                               cacheDeletion,
                               {kOldCache},
                               history,
                               {kWidenHistory},
                               historyDeletion,
                               {kOldHistory},
                               cookies,
                               {kL208}});
  // The flags are sums of bits: 20 is 4 + 16, 33 is 1 + 32, 127 is every bit up to 64. Bit 8
  // widens the history list only together with bit 1, bit 32 adds a collection after each list
  // that is deleted, and either 2 or 64 is enough for the cookie phase.
  struct Case {
    int flags;
    Log expected;
    const char* why;
  } cases[] = {
      {0, join({start, cacheDeletion, {kL208}}), "every bit clear: 201 to 204 and 208"},
      {20, join({start, cacheDeletion, {kL208}}), "icons and run-after-OK do not gate the run"},
      {1, join({start, cacheDeletion, history, historyDeletion, {kL208}}),
       "history without bit 8: 205 and 206 shown, no widening"},
      {8, join({start, {kWidenCache}, cacheDeletion, {kL208}}), "bit 8 alone widens the cache"},
      {9,
       join({start,
             {kWidenCache},
             cacheDeletion,
             history,
             {kWidenHistory},
             historyDeletion,
             {kL208}}),
       "bits 1 and 8 widen both lists"},
      {32, join({start, cacheDeletion, {kOldCache, kL208}}),
       "bit 32 deletes colOther after lstCache"},
      {33,
       join({start, cacheDeletion, {kOldCache}, history, historyDeletion, {kOldHistory}, {kL208}}),
       "bits 1 and 32 delete colOldVisit after lstVisit"},
      {2, join({start, cacheDeletion, cookies, {kL208}}), "expired cookies"},
      {64, join({start, cacheDeletion, cookies, {kL208}}), "old cookies"},
      {127, everything, "every option"},
      {255, everything, "bits 16 and 128 change nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // All rows run on one dialog, so a list, collection or bar state left over from an earlier row
    // would show up in the next one.
    EXPECT_EQ(Run(static_cast<std::uint8_t>(c.flags)), c.expected);
    const RunState& s = dialog.State();
    EXPECT_FALSE(s.colOther || s.colOldVisit || s.colCookie) << "released at the end";
  }
}

// The log ends with the warning: there is no "show" line and no phase was called, although 127
// asks for everything. The folder is looked up once, and composing the warning text does not look
// it up again.
TEST_F(CleanerTest, MissingFavoritesFolderWarnsAndDoesNothingElse) {
  p.shell.favorites.clear();
  EXPECT_EQ(Run(127), (Log{kCaption, kCancel,
                           L"warning:" + NoFavoritesText(p.shell) + L"|Internet Explorer Wisket"}));
  // rfind with position 0 can match only at the start, so this is a test for the text's beginning.
  EXPECT_EQ(NoFavoritesText(p.shell).rfind(L"Failed to get Favorites path.\n\n", 0), 0u)
      << "the words it always had come first";
  EXPECT_NE(NoFavoritesText(p.shell).find(L"Nothing has been deleted"), std::wstring::npos);
  EXPECT_FALSE(dialog.FoundFavorites());
  EXPECT_EQ(p.shell.specialFolderCalls, 1);
}

TEST_F(CleanerTest, FavoritesPathEndsInOneBackslash) {
  struct Case {
    std::wstring shell, expected;
    const char* why;
  } cases[] = {
      {L"C:\\users\\me\\Favorites", L"C:\\users\\me\\Favorites\\", "appended"},
      {L"D:\\", L"D:\\", "a drive root keeps its single one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    p.shell.favorites = c.shell;
    Run(0);
    EXPECT_EQ(dialog.State().FavoritesPath, c.expected);
  }
}

TEST_F(CleanerTest, LoginPrefixIsTheLoginNameAndAnAtSign) {
  // The prefix is built in Form_Initialize, so no run is needed, and a second call must replace
  // the old value rather than add to it. An empty login name still leaves the "@".
  dialog.Form_Initialize();
  EXPECT_EQ(dialog.State().LoginPrefix, L"me@");
  p.shell.login.clear();
  dialog.Form_Initialize();
  EXPECT_EQ(dialog.State().LoginPrefix, L"@");
}

TEST_F(CleanerTest, JapaneseUserSeesJapaneseTexts) {
  p.shell.japanese = true;
  const Log log = Run(0);
  // Guards the fixed positions below: caption, cancel button, show, first label.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[1], L"cancel:\uFF77\uFF6C\uFF9D\uFF7E\uFF99");
  EXPECT_EQ(log[3], L"label:お気に入りのリンクを取得しています...");
  EXPECT_EQ(log.back(), L"label:完了しました。");
}

TEST_F(CleanerTest, PaintDrawsTheBarOnTheWindowsCanvasUntilTerminate) {
  view.recordDrawing = true;
  const Log log = Run(0);
  // The repaint after the survey: the cleared bar shows its frame only.
  const Log afterSurvey(log.begin() + 7, log.begin() + 10);
  EXPECT_EQ(afterSurvey, (Log{kRepaint, kClearedPaint, L"edge:14,40,313,57/2,15"}));

  view.log.clear();
  dialog.Form_Terminate();
  // This calls Form_Paint directly and not through the view, so no "paint:" line is written and
  // anything in the log would have to come from drawing.
  dialog.Form_Paint();
  EXPECT_TRUE(view.log.empty()) << "the released bar no longer draws on the window";
}

TEST_F(CleanerTest, RealPhasesWithEveryBitClearDeleteOnlyUnprotectedCacheEntries) {
  p.files.AddFolder(L"C:\\users\\me\\Favorites");
  p.cache.Add(L"http://other.example.net/c.gif", kNormalCacheEntry);
  p.cache.Add(L"Visited: me@http://other.example.net/", kUrlHistoryCacheEntry);
  p.cache.Add(L"Cookie:me@example.net/", kCookieCacheEntry);
  view.recordEvents = false;
  dialog.Form_Initialize();
  // Without an argument Form_Load uses the real phases. The history page is filed but its deletion
  // needs bit 1, and the cookie needs bit 2 or 64, so one deletion remains. The favourites folder
  // exists but is empty, so nothing is protected.
  dialog.Form_Load();
  Log labels;
  for (const std::wstring& line : view.log)
    if (line.rfind(L"label:", 0) == 0) labels.push_back(line);
  EXPECT_EQ(labels, (Log{kL201, kL202, kL203, kL204, kL208}));
  EXPECT_EQ(p.cache.deletes, (Log{L"http://other.example.net/c.gif"}));
}

class StartCleanerTest : public ::testing::Test {
 protected:
  testing::MemoryPlatform p;
  Settings settings;
};

TEST_F(StartCleanerTest, SecondInstanceReadsNothingAndShowsNothing) {
  p.shell.anotherInstance = true;
  // The content would be refused if it were read, so the empty error list and the count of
  // ReadFile calls both show that the instance check comes first.
  p.files.AddFile(kSettingsPath, "bad");
  EXPECT_EQ(StartCleaner(p.sys, settings), Startup::AnotherInstance);
  EXPECT_EQ(p.files.faults.Calls("ReadFile"), 0);
  EXPECT_TRUE(p.shell.errors.empty());
}

TEST_F(StartCleanerTest, ReadsTheFileBesideTheProgramWithSixteenBitDays) {
  // The first line holds the flags, with blanks around the number allowed; the fourth and fifth
  // hold the day counts. Both counts here are the ends of the 16-bit range and must be accepted.
  p.files.AddFile(kSettingsPath, " 9 \r\nne\r\nx\r\n-32768\r\n32767\r\n");
  ASSERT_EQ(StartCleaner(p.sys, settings), Startup::Run);
  EXPECT_EQ(settings.Flags, 9);
  EXPECT_EQ(settings.CacheDays, -32768);
  EXPECT_TRUE(p.shell.errors.empty());

  p.shell.programFolder = L"C:\\";
  p.files.AddFile(L"C:\\Wiskrun.set", "3\r\n\r\n\r\n");
  ASSERT_EQ(StartCleaner(p.sys, settings), Startup::Run);
  EXPECT_EQ(settings.Flags, 3) << "in a drive root the file is looked up in the root";
}

// A settings file without its day lines means what the settings window shows for it (its
// default days), not 0 days, which deleted every cache entry and cookie, protected ones too.
TEST_F(StartCleanerTest, AFileWithoutDayLinesKeepsWhatTheWindowsDefaultDaysKeep) {
  constexpr std::uint64_t kHour = 36000000000ULL;
  const std::uint64_t now = *p.clock.SystemTimeToFileTime(p.clock.now);  // bias 0: UTC
  // The ages lie close to the default limits: 89 and 91 days around 90 for cookies, and 181 days
  // just beyond 180 for the cache. With 0 days even the page used an hour ago would be older than
  // the cutoff.
  struct Case {
    const wchar_t* url;
    std::uint32_t type;
    std::uint64_t lastUsed;
    bool deleted;
    const char* why;
  } cases[] = {
      {L"http://a.example/hour.gif", kNormalCacheEntry, now - kHour, false,
       "a protected entry used an hour ago"},
      {L"http://a.example/old.gif", kNormalCacheEntry, now - 181 * 24 * kHour, true,
       "a protected entry unused for more than 180 days"},
      {L"Cookie:me@a.example/", kCookieCacheEntry, now - 89 * 24 * kHour, false,
       "a cookie used 89 days ago"},
      {L"Cookie:me@b.example/", kCookieCacheEntry, now - 91 * 24 * kHour, true,
       "a cookie unused for more than 90 days"},
  };
  // 96 is 32 + 64, the options for old cache entries and old cookies. The file ends after its
  // third line, so both day counts must come from the defaults.
  p.files.AddFile(kSettingsPath, " 96 \r\nne\r\nhomepage|members\r\n");
  ASSERT_EQ(StartCleaner(p.sys, settings), Startup::Run);
  EXPECT_EQ(settings.CacheDays, 180);
  EXPECT_EQ(settings.CookieDays, 90);
  // A favourite protects a.example; only the age can delete its entries.
  p.files.AddFile(p.shell.favorites + L"\\a.url",
                  "[InternetShortcut]\r\nURL=http://a.example/\r\n");
  // The expiry of 0 means none was recorded, so the cookies are judged by their last use alone.
  // All entries go in before the single run that decides every row.
  for (const Case& c : cases) p.cache.Add(c.url, c.type, c.lastUsed, 0);
  testing::RecordingView view;
  view.recordDrawing = false;
  view.recordEvents = false;
  frmDialog dialog(settings, p.sys, view);
  dialog.Form_Initialize();
  dialog.Form_Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const bool deleted =
        std::find(p.cache.deletes.begin(), p.cache.deletes.end(), c.url) != p.cache.deletes.end();
    EXPECT_EQ(deleted, c.deleted);
  }
}

TEST_F(StartCleanerTest, ReadFailureIsReportedByName) {
  const std::wstring title = L"Internet Explorer Wisket: ";
  const std::wstring path = kSettingsPath;
  struct Case {
    std::string bytes;  // empty: no file
    std::wstring report;
    const char* why;
  } cases[] = {
      {"",
       title + L"The settings file " + path +
           L" cannot be read.\n\nKeep Wiskrun.set in the folder of Wiskrun.exe and Wiskcfg.exe: "
           L"extract every file of the zip into one folder, then start the program again.\n\nThe "
           L"system cannot find the file specified.",
       "no settings file"},
      {"1\r\na\r\nb\r\n40000\r\n1\r\n",
       title + L"Line 4 of the settings file " + path +
           L" cannot be used: \"40000\" is not a number from -32768 to 32767.\n\nReplace "
           L"Wiskrun.set with the one in the zip, or correct that line, then start the program "
           L"again.",
       "the cleaner reads 16-bit day counts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The platform is shared by the rows, so the errors are cleared here and the file is removed
    // or replaced below. Otherwise a report from the row before would break the comparison with
    // exactly one report.
    p.shell.errors.clear();
    if (c.bytes.empty())
      p.files.Remove(kSettingsPath);
    else
      p.files.AddFile(kSettingsPath, c.bytes);
    EXPECT_EQ(StartCleaner(p.sys, settings), Startup::SettingsFailed);
    EXPECT_EQ(p.shell.errors, (Log{c.report}));
  }
}

}  // namespace
}  // namespace wisket

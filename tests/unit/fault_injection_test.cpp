// Faults of the file system while the programs write: the settings file refused by a
// write-protected program folder, a full disk or a read-only file, and shortcut files that
// cannot be written. The settings program must report the failure by name, keep the old file
// whole (or the shortcut's old mark), keep the window open with the user's work and start no
// cleaner; the cleaner passes an unwritable shortcut over and keeps it for its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "doubles/fault_wrappers.h"
#include "doubles/memory_platform.h"
#include "doubles/setting_view_doubles.h"
#include "engine/cleaner.h"
#include "platform/replacement_copy.h"
#include "settings/favorites_tree.h"
#include "settings/frm_setting.h"

namespace wisket {
namespace {

using testing::MemoryPlatform;

const std::wstring kProgramFolder = L"C:\\Program Files\\Wisket";
const std::wstring kSettingsPath = kProgramFolder + L"\\Wiskrun.set";
const std::wstring kFav = L"C:\\users\\me\\Favorites";
const std::string kOldSettings = " 16 \r\nold\r\n\r\n30\r\n40\r\n";

std::string Shortcut(const std::string& url, const std::string& icon = "") {
  std::string s = "[InternetShortcut]\r\nURL=" + url + "\r\n";
  if (!icon.empty()) s += "IconFile=" + icon + "\r\n";
  return s;
}

class NoIcons final : public IconLoader {
 public:
  std::optional<int> Load(const std::wstring&, int) override { return std::nullopt; }
};

// The settings window's second page over the real favourites tree.
class TreeOverFolder final : public TreePage {
 public:
  explicit TreeOverFolder(FavoritesTree& tree) : tree_(tree) {}
  int NodeCount() const override { return tree_.NodeCount(); }
  void LoadTree(const std::wstring& path) override { tree_.LoadTree(path); }
  bool MarksChanged() const override { return tree_.MarksChanged(); }
  std::vector<UnwrittenShortcut> WriteMarks(const MarkProgress& progress) override {
    return tree_.WriteMarks(progress);
  }

 private:
  FavoritesTree& tree_;
};

void Advance(SystemTime& t, int ms) {
  int total = ((t.Hour * 60 + t.Minute) * 60 + t.Second) * 1000 + t.Milliseconds + ms;
  t.Milliseconds = static_cast<std::uint16_t>(total % 1000);
  t.Second = static_cast<std::uint16_t>(total / 1000 % 60);
  t.Minute = static_cast<std::uint16_t>(total / 60000 % 60);
  t.Hour = static_cast<std::uint16_t>(total / 3600000 % 24);
}

// Shortcut files whose every replacement takes msPerWrite on the clock.
class SlowProfiles final : public ProfileFiles {
 public:
  SlowProfiles(ProfileFiles& inner, testing::MemoryClock& clock) : inner_(inner), clock_(clock) {}
  Status Read(const std::wstring& f, std::string& bytes) override { return inner_.Read(f, bytes); }
  Status Replace(const std::wstring& f, const std::string& bytes) override {
    Advance(clock_.now, msPerWrite);
    return inner_.Replace(f, bytes);
  }
  void BeginWrites() override { inner_.BeginWrites(); }
  Status LockWithin(std::uint32_t ms) override { return inner_.LockWithin(ms); }
  void Unlock() override { inner_.Unlock(); }
  int msPerWrite = 0;

 private:
  ProfileFiles& inner_;
  testing::MemoryClock& clock_;
};

enum class Fault { None, WriteProtectedFolder, DiskFull, ReadOnlyFile };

// The settings program from opening to OK, with the favourites page shown and every
// favourite unticked, over a file system that may refuse the settings file.
struct SettingsProgram {
  explicit SettingsProgram(Fault fault, SettingView* shown = nullptr)
      : slow(p.profiles, p.clock),
        tree(p.files, slow, p.ansi, icons),
        page(tree),
        form(w.sys, page, shown ? *shown : view, L".") {
    p.files.AddFile(kSettingsPath, kOldSettings,
                    fault == Fault::ReadOnlyFile ? attr::ReadOnly | attr::Archive : attr::Archive);
    p.files.AddFile(kFav + L"\\A.url", Shortcut("http://a.example/"));
    p.files.AddFile(kFav + L"\\Sub\\B.url", Shortcut("http://b.example/"));
    if (fault == Fault::WriteProtectedFolder) testing::DenyWritesBelow(w.files, kProgramFolder);
    if (fault == Fault::DiskFull) w.files.faults.FailFrom("ReplaceContents");
  }
  void OpenUntickAndOk(const std::function<void()>& beforeOk = {}) {
    ASSERT_EQ(form.Form_Load(), frmSetting::Opening::Show);
    form.TabStrip1_Click(2);
    ASSERT_GT(tree.NodeCount(), 1);
    tree.UserCheck(FavoritesTree::kRoot, false);
    if (beforeOk) beforeOk();
    form.cmdOk_Click();
  }

  MemoryPlatform p;
  testing::FaultyPlatform w{p.sys};
  SlowProfiles slow;
  NoIcons icons;
  FavoritesTree tree;
  TreeOverFolder page;
  testing::QuietSettingView view;
  frmSetting form;
};

TEST(FaultInjectionTest, ARefusedSettingsFileIsReportedAndNothingElseIsWrittenOrStarted) {
  struct Case {
    Fault fault;
    std::wstring words;
    bool curable;  // the test can take the fault away again
    const char* why;
  } cases[] = {
      {Fault::WriteProtectedFolder, L"Access is denied.", false,
       "the program folder is write-protected"},
      {Fault::DiskFull, L"There is not enough space on the disk.", true, "the disk is full"},
      {Fault::ReadOnlyFile, L"Access is denied.", true, "the settings file is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SettingsProgram run(c.fault);
    const std::string a = run.p.files.Content(kFav + L"\\A.url");
    const std::string b = run.p.files.Content(kFav + L"\\Sub\\B.url");
    run.OpenUntickAndOk();

    ASSERT_EQ(run.p.shell.errors.size(), 1u);
    const std::wstring& report = run.p.shell.errors[0];
    EXPECT_NE(report.find(kSettingsPath), std::wstring::npos) << "names the file";
    EXPECT_NE(report.find(c.words), std::wstring::npos) << "names the failure";
    EXPECT_EQ(run.p.files.Content(kSettingsPath), kOldSettings) << "the old file stays whole";
    EXPECT_EQ(run.p.files.Content(kFav + L"\\A.url"), a) << "no marks";
    EXPECT_EQ(run.p.files.Content(kFav + L"\\Sub\\B.url"), b) << "no marks";
    EXPECT_TRUE(run.p.profiles.replaced.empty());
    EXPECT_TRUE(run.p.shell.started.empty()) << "the cleaner is not started";
    EXPECT_FALSE(run.form.Closed()) << "the window stays open with the user's work";
    EXPECT_EQ(run.form.ExitCode(), 1);
    if (!c.curable) continue;

    // Put right, the second OK writes everything the user entered before the first.
    if (c.fault == Fault::ReadOnlyFile) run.p.files.SetAttributes(kSettingsPath, attr::Archive);
    run.w.files.faults.Clear();
    run.form.cmdOk_Click();
    EXPECT_TRUE(run.form.Closed());
    EXPECT_EQ(run.form.ExitCode(), 0);
    EXPECT_EQ(run.p.profiles.replaced.size(), 2u) << "the unticks of the first attempt";
    EXPECT_EQ(run.p.shell.started, std::vector<std::wstring>{kProgramFolder + L"\\Wiskrun.exe"});
  }
}

TEST(FaultInjectionTest, ASaveKilledBetweenItsWriteAndItsRenameLeavesNoCopyAfterTheNextOk) {
  constexpr std::uint32_t kKilledWriter = 4000;
  const std::wstring left = ReplacementCopyName(kSettingsPath, kKilledWriter, 0);
  SettingsProgram run(Fault::None);
  run.w.files.faults.FailOnce("ReplaceContents").Interrupted(kKilledWriter);
  run.OpenUntickAndOk();
  ASSERT_TRUE(run.p.files.Exists(left)) << "the killed save's copy, beside the file";
  EXPECT_EQ(run.p.files.Content(kSettingsPath), kOldSettings) << "the old file stays whole";

  // The next OK (here the same window's; after a real kill, the next start's).
  run.form.cmdOk_Click();
  EXPECT_TRUE(run.form.Closed());
  EXPECT_FALSE(run.p.files.Exists(left));
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(run.p.files.ListFolder(kProgramFolder + L"\\", entries));
  for (const FolderEntry& e : entries)
    EXPECT_TRUE(e.Name == L"." || e.Name == L".." || e.Name == L"Wiskrun.set")
        << "left beside: " << ::testing::PrintToString(e.Name);
}

TEST(FaultInjectionTest, WithoutAFaultTheSameStepsWriteEverythingAndStartTheCleaner) {
  // The counterpart of the faulty runs above, so that their silence means something.
  SettingsProgram run(Fault::None);
  run.OpenUntickAndOk();
  EXPECT_TRUE(run.p.shell.errors.empty());
  EXPECT_EQ(run.p.files.faults.Calls("ReplaceContents"), 1);
  EXPECT_EQ(run.p.files.Content(kSettingsPath), kOldSettings) << "the same values, written again";
  EXPECT_EQ(run.p.profiles.replaced.size(), 2u);
  EXPECT_EQ(run.p.shell.started, std::vector<std::wstring>{kProgramFolder + L"\\Wiskrun.exe"});
}

TEST(FaultInjectionTest, MarksThatCannotBeWrittenAreReportedTogetherAndHoldTheCleaner) {
  const std::wstring locked = kFav + L"\\Locked.url";
  struct Case {
    std::function<void(SettingsProgram&)> beforeLoad, beforeOk;
    std::size_t unwritten;
    std::wstring reason, advice;
    const char* why;
  } cases[] = {
      {[&](SettingsProgram& r) {
         r.p.files.AddFile(locked, Shortcut("http://l.example/"), attr::ReadOnly | attr::Archive);
       },
       {},
       1,
       L"read-only",
       L"Clear the read-only attribute",
       "a read-only shortcut"},
      {[&](SettingsProgram& r) {
         r.p.files.AddFile(locked, std::string("[InternetShortcut]\r\nURL=http://l/\r\n\0", 36));
       },
       {},
       1,
       L"not text that can be changed safely",
       L"add it again",
       "the editor refuses it"},
      {{},
       [&](SettingsProgram& r) { r.p.profiles.heldElsewhere = true; },
       2,
       L"kept the favorites' lock taken",
       L"Wait until Wiskrun.exe has finished",
       "another program holds the lock for good"},
      {[&](SettingsProgram& r) { r.p.files.AddFile(locked, Shortcut("http://l.example/")); },
       [&](SettingsProgram& r) { r.p.files.Remove(locked); }, 1, L"moved or deleted",
       L"open them again", "the file is gone since the listing"},
      {{},
       [](SettingsProgram& r) { r.p.profiles.faults.FailOnce("Replace"); },
       1,
       L"the disk is full",
       L"Free some space",
       "the disk is full"},
      {{},
       [](SettingsProgram& r) {
         r.p.profiles.faults.FailOnce("Replace").As(32, L"The process cannot access the file.");
       },
       1,
       L"another program has the file open",
       L"Close the program that has the file open",
       "a file open without sharing at the rename"},
      {{},
       [](SettingsProgram& r) {
         r.p.profiles.faults.FailOnce("Replace").As(5, L"Access is denied.");
       },
       1,
       L"another program has the file open, or you may not change it",
       L"or get the right to change them",
       "denied, and not read-only: open without delete share"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SettingsProgram run(Fault::None);
    if (c.beforeLoad) c.beforeLoad(run);
    std::string before;
    run.OpenUntickAndOk([&] {
      if (c.beforeOk) c.beforeOk(run);
      before = run.p.files.Content(locked);
    });

    ASSERT_EQ(run.p.shell.errors.size(), 1u) << "one report for every unwritten mark";
    const std::wstring& report = run.p.shell.errors[0];
    EXPECT_EQ(report.find(L"Internet Explorer Wisket Settings: The ticks of " +
                          std::to_wstring(c.unwritten) + L" favorites"),
              0u)
        << "the window's title, then how many";
    EXPECT_NE(report.find(c.reason), std::wstring::npos) << "why";
    EXPECT_NE(report.find(c.advice), std::wstring::npos) << "what to do";
    if (c.advice.find(L"read-only") == std::wstring::npos) {
      EXPECT_EQ(report.find(L"read-only"), std::wstring::npos) << "no advice for another reason";
    }
    EXPECT_NE(report.find(L"Wiskrun.exe has not been started"), std::wstring::npos);
    if (c.unwritten == 1 && c.beforeLoad) {
      EXPECT_NE(report.find(locked + L": "), std::wstring::npos) << "names the file";
    }
    EXPECT_EQ(run.p.files.Content(locked), before) << "the file keeps its old bytes";
    EXPECT_TRUE(run.p.shell.started.empty()) << "the cleaner would delete what was unticked";
    EXPECT_FALSE(run.form.Closed()) << "the window keeps the ticks";
    EXPECT_LE(run.p.profiles.waitedMs, ProfileFiles::kLockWaitMs) << "one wait per OK at most";

    // The ticks stay: once the cause is gone, OK writes what is left and starts the cleaner;
    // cancelled instead, the program says that the last OK failed.
    run.p.profiles.heldElsewhere = false;
    if (c.unwritten == 2 || !c.beforeLoad) {
      run.p.shell.errors.clear();
      run.form.cmdOk_Click();
      EXPECT_TRUE(run.p.shell.errors.empty());
      EXPECT_TRUE(run.form.Closed());
      EXPECT_EQ(run.form.ExitCode(), 0);
      EXPECT_EQ(run.p.shell.started.size(), 1u);
      EXPECT_EQ(run.p.profiles.Key(kFav + L"\\Sub\\B.url", L"Wisket", L"Ex"), L"Off");
    } else {
      run.form.cmdCancel_Click();
      EXPECT_TRUE(run.form.Closed());
      EXPECT_EQ(run.form.ExitCode(), 1);
      EXPECT_TRUE(run.p.shell.started.empty());
    }
  }
}

TEST(FaultInjectionTest, TheReportOfUnwrittenMarksIsInTheWindowsLanguage) {
  SettingsProgram run(Fault::None);
  run.p.shell.japanese = true;
  run.p.files.AddFile(kFav + L"\\R.url", Shortcut("http://r.example/"),
                      attr::ReadOnly | attr::Archive);
  run.OpenUntickAndOk();
  ASSERT_EQ(run.p.shell.errors.size(), 1u);
  const std::wstring& report = run.p.shell.errors[0];
  EXPECT_NE(report.find(L"1 \u4EF6\u306E\u304A\u6C17\u306B\u5165\u308A"), std::wstring::npos)
      << "1 件のお気に入り";
  EXPECT_NE(report.find(kFav + L"\\R.url: \u30D5\u30A1\u30A4\u30EB"), std::wstring::npos);
  EXPECT_EQ(report.find(L"read-only"), std::wstring::npos) << "no English";
}

TEST(FaultInjectionTest, ManyUnwrittenMarksNameTheFirstFiveAndCountTheRest) {
  SettingsProgram run(Fault::None);
  for (int i = 0; i < 1000; ++i)
    run.p.files.AddFile(kFav + L"\\R\\" + std::to_wstring(i) + L".url",
                        Shortcut("http://r.example/"), attr::ReadOnly | attr::Archive);
  run.OpenUntickAndOk();
  ASSERT_EQ(run.p.shell.errors.size(), 1u);
  const std::wstring& report = run.p.shell.errors[0];
  EXPECT_NE(report.find(L"The ticks of 1,000 favorites"), std::wstring::npos);
  EXPECT_NE(report.find(L"... and 995 more."), std::wstring::npos);
  EXPECT_EQ(report.find(L"R\\5.url"), std::wstring::npos) << "the sixth is only counted";
  std::size_t advice = 0;
  for (std::size_t at = 0; (at = report.find(L"Clear the read-only", at)) != std::wstring::npos;
       ++at)
    ++advice;
  EXPECT_EQ(advice, 1u) << "each advice once";
}

// The window during a long OK: what it was told to show, and the user pressing Cancel, OK and
// the close box whenever it is let answer.
class BusyView final : public testing::QuietSettingView {
 public:
  void Close() override { closed = true; }
  void ShowProgress(const std::wstring& text) override { progress.push_back(text); }
  void AnswerEvents() override {
    ++answers;
    if (!form) return;
    form->cmdCancel_Click();
    form->cmdOk_Click();
    closedWhileSaving = closedWhileSaving || closed;
  }
  frmSetting* form = nullptr;
  std::vector<std::wstring> progress;
  int answers = 0;
  bool closed = false, closedWhileSaving = false;
};

TEST(FaultInjectionTest, ALongOkShowsHowFarItIsAnswersAndCannotBeClosedHalfWay) {
  struct Case {
    int msPerWrite;
    bool shown;
    const char* why;
  } cases[] = {{10, true, "1,000 writes of 10 ms"}, {0, false, "writes that take no time"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    BusyView view;
    SettingsProgram run(Fault::None, &view);
    for (int i = 0; i < 998; ++i)
      run.p.files.AddFile(kFav + L"\\Many\\" + std::to_wstring(i) + L".url",
                          Shortcut("http://m.example/"));
    run.slow.msPerWrite = c.msPerWrite;
    run.OpenUntickAndOk([&] { view.form = &run.form; });

    EXPECT_FALSE(view.closedWhileSaving) << "neither Cancel nor OK acts half way";
    EXPECT_TRUE(run.form.Closed()) << "the OK ends as usual";
    EXPECT_EQ(run.p.profiles.replaced.size(), 1000u) << "every mark written once";
    EXPECT_EQ(run.p.shell.started.size(), 1u);
    if (!c.shown) {
      EXPECT_TRUE(view.progress.empty()) << "nothing to see in a short OK";
      continue;
    }
    EXPECT_GE(view.answers, 500) << "the window answers all along (16 ms at most between)";
    ASSERT_GE(view.progress.size(), 2u);
    EXPECT_EQ(view.progress.back(), L"") << "the line goes when the writes are done";
    EXPECT_EQ(view.progress[0], L"Saving 51 of 1,000 favorites...") << "after half a second";
    EXPECT_NE(std::find(view.progress.begin(), view.progress.end(),
                        L"Saving 1,000 of 1,000 favorites..."),
              view.progress.end());
  }
}

TEST(FaultInjectionTest, ALockHeldForGoodCostsTheCleanerOneWaitAndIsKeptForTheRecord) {
  MemoryPlatform p;
  for (const wchar_t* name : {L"\\1.url", L"\\2.url", L"\\3.url"}) {
    p.files.AddFile(kFav + name, Shortcut("http://one.example/", "http://one.example/i.ico"));
  }
  p.files.AddFile(L"C:\\cache\\i.ico", "ICON");
  p.cache.Add(L"http://one.example/i.ico", kNormalCacheEntry, 0, 0, L"C:\\cache\\i.ico");
  p.profiles.heldElsewhere = true;
  Settings settings;
  settings.Flags = LocalizeIcons;
  testing::RecordingView view;
  view.recordEvents = false;
  frmDialog dialog(settings, p.sys, view);
  dialog.Form_Initialize();
  const int eventsBefore = view.events;
  dialog.Form_Load();
  EXPECT_EQ(p.profiles.waitedMs, ProfileFiles::kLockWaitMs) << "one wait in the whole run";
  EXPECT_GE(view.events - eventsBefore,
            static_cast<int>(ProfileFiles::kLockWaitMs / ShortcutWrites::kSliceMs) - 1)
      << "the window answers throughout the wait";
  const std::vector<UnwrittenShortcut>& unwritten = dialog.State().Shortcuts.Unwritten();
  ASSERT_EQ(unwritten.size(), 3u);
  EXPECT_EQ(unwritten[0].File, kFav + L"\\1.url");
  EXPECT_EQ(unwritten[0].Step, ShortcutWriteStep::Lock);
  EXPECT_TRUE(p.shell.errors.empty()) << "the cleaner shows no message box";
  dialog.Form_Terminate();
}

TEST(FaultInjectionTest, ReadOnlyShortcutsAndFailedCopiesAreSkippedByTheIconPhase) {
  // Three favourites with web icons: the first shortcut is read-only, the second icon's copy
  // fails, the third goes through. Each failure touches only its own shortcut, and the run
  // goes on to the cleaning.
  MemoryPlatform p;
  const std::string icon1 = "http://one.example/favicon.ico";
  const std::string icon2 = "http://two.example/favicon.ico";
  const std::string icon3 = "http://three.example/favicon.ico";
  const std::string s1 = Shortcut("http://one.example/", icon1);
  const std::string s2 = Shortcut("http://two.example/", icon2);
  p.files.AddFile(kFav + L"\\1.url", s1, attr::ReadOnly | attr::Archive);
  p.files.AddFile(kFav + L"\\2.url", s2);
  p.files.AddFile(kFav + L"\\3.url", Shortcut("http://three.example/", icon3));
  int n = 0;
  for (const std::string& icon : {icon1, icon2, icon3}) {
    const std::wstring local = L"C:\\cache\\" + std::to_wstring(++n) + L".ico";
    p.files.AddFile(local, "ICON" + std::to_string(n));
    p.cache.Add(std::wstring(icon.begin(), icon.end()), kNormalCacheEntry, 0, 0, local);
  }
  p.cache.Add(L"http://gone.example/", kNormalCacheEntry);
  p.files.faults.FailOnce("CopyOver", 2);

  Settings settings;
  settings.Flags = LocalizeIcons;
  testing::RecordingView view;
  frmDialog dialog(settings, p.sys, view);
  dialog.Form_Initialize();
  dialog.Form_Load();
  dialog.Form_Terminate();

  const std::wstring icons = kFav + L"\\Icon\\";
  EXPECT_EQ(p.files.Content(kFav + L"\\1.url"), s1);
  EXPECT_EQ(p.files.Content(icons + L"one.example_favicon.ico"), "ICON1")
      << "the copy stays, so a later run can try the shortcut again";
  EXPECT_EQ(p.files.Content(kFav + L"\\2.url"), s2);
  EXPECT_FALSE(p.files.Exists(icons + L"two.example_favicon.ico"));
  EXPECT_EQ(p.profiles.Key(kFav + L"\\3.url", L"InternetShortcut", L"IconFile"),
            icons + L"three.example_favicon.ico");
  EXPECT_EQ(p.cache.Remaining().size(), 3u) << "the cached icons are below their favourites";
  EXPECT_EQ(p.cache.deletes, std::vector<std::wstring>{L"http://gone.example/"});
}

}  // namespace
}  // namespace wisket

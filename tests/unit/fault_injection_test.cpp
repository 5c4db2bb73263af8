// Faults of the file system while the programs write: the settings file refused by a
// write-protected program folder, a full disk or a read-only file, and shortcut files that
// cannot be written. The settings program must report the failure by name, keep the old file
// whole, write no marks and start no cleaner; a shortcut that cannot be written is passed over
// and everything else goes on as usual.
#include <gtest/gtest.h>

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
  std::optional<int> Load(const std::wstring&) override { return std::nullopt; }
};

// The settings window's second page over the real favourites tree.
class TreeOverFolder final : public TreePage {
 public:
  explicit TreeOverFolder(FavoritesTree& tree) : tree_(tree) {}
  int NodeCount() const override { return tree_.NodeCount(); }
  void LoadTree(const std::wstring& path) override { tree_.LoadTree(path); }
  bool MarksChanged() const override { return tree_.MarksChanged(); }
  void WriteMarks() override { tree_.WriteMarks(FavoritesTree::kRoot); }

 private:
  FavoritesTree& tree_;
};

enum class Fault { None, WriteProtectedFolder, DiskFull, ReadOnlyFile };

// The settings program from opening to OK, with the favourites page shown and every
// favourite unticked, over a file system that may refuse the settings file.
struct SettingsProgram {
  explicit SettingsProgram(Fault fault)
      : tree(p.files, p.profiles, p.ansi, icons), page(tree), form(w.sys, page, view, L".") {
    p.files.AddFile(kSettingsPath, kOldSettings,
                    fault == Fault::ReadOnlyFile ? attr::ReadOnly | attr::Archive : attr::Archive);
    p.files.AddFile(kFav + L"\\A.url", Shortcut("http://a.example/"));
    p.files.AddFile(kFav + L"\\Sub\\B.url", Shortcut("http://b.example/"));
    if (fault == Fault::WriteProtectedFolder) testing::DenyWritesBelow(w.files, kProgramFolder);
    if (fault == Fault::DiskFull) w.files.faults.FailFrom("ReplaceContents");
  }
  void OpenUntickAndOk() {
    ASSERT_EQ(form.Form_Load(), frmSetting::Opening::Show);
    form.TabStrip1_Click(2);
    ASSERT_GT(tree.NodeCount(), 1);
    tree.UserCheck(FavoritesTree::kRoot, false);
    form.cmdOk_Click();
  }

  MemoryPlatform p;
  testing::FaultyPlatform w{p.sys};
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

TEST(FaultInjectionTest, AReadOnlyShortcutKeepsItsMarkAndTheOthersAreWritten) {
  SettingsProgram run(Fault::None);
  const std::string locked = Shortcut("http://locked.example/");
  run.p.files.AddFile(kFav + L"\\Locked.url", locked, attr::ReadOnly | attr::Archive);
  run.OpenUntickAndOk();

  EXPECT_TRUE(run.p.shell.errors.empty()) << "a mark that cannot be written is not reported";
  EXPECT_EQ(run.p.files.Content(kFav + L"\\Locked.url"), locked);
  for (const wchar_t* name : {L"\\A.url", L"\\Sub\\B.url"})
    EXPECT_EQ(run.p.profiles.Key(kFav + name, L"Wisket", L"Ex"), L"Off");
  EXPECT_EQ(run.p.shell.started.size(), 1u) << "and the cleaner still starts";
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

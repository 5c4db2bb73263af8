// Faults of the file system while the programs write: the settings file refused by a
// write-protected program folder, a full disk or a read-only file, and shortcut files that
// cannot be written. The settings program must report the failure by name, keep the old file
// whole, write no marks and start no cleaner; a shortcut that cannot be written is passed over
// and everything else goes on as usual.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/memory_platform.h"
#include "doubles/setting_view_doubles.h"
#include "engine/cleaner.h"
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

// The file system of a folder the user may read but not write, as an access list that denies
// writing makes it: every change below the folder is refused with "Access is denied".
class WriteProtectedFolder final : public FileSystem {
 public:
  WriteProtectedFolder(FileSystem& inner, std::wstring folder)
      : inner_(inner), folder_(std::move(folder) + L"\\") {}
  bool ListFolder(const std::wstring& f, std::vector<FolderEntry>& e) override {
    return inner_.ListFolder(f, e);
  }
  std::optional<std::uint32_t> GetAttributes(const std::wstring& p) override {
    return inner_.GetAttributes(p);
  }
  bool SetAttributes(const std::wstring& p, std::uint32_t a) override {
    return !Below(p) && inner_.SetAttributes(p, a);
  }
  bool CreateFolder(const std::wstring& p) override { return !Below(p) && inner_.CreateFolder(p); }
  bool CopyOver(const std::wstring& from, const std::wstring& to) override {
    return !Below(to) && inner_.CopyOver(from, to);
  }
  Status ReadFile(const std::wstring& p, std::string& bytes) override {
    return inner_.ReadFile(p, bytes);
  }
  Status ReplaceContents(const std::wstring& p, const std::string& bytes) override {
    if (Below(p)) return Status::Fail(L"Access is denied.", 5);
    return inner_.ReplaceContents(p, bytes);
  }
  std::optional<FolderIdentity> IdentifyFolder(const std::wstring& p) override {
    return inner_.IdentifyFolder(p);
  }

 private:
  bool Below(const std::wstring& p) const {
    if (p.size() < folder_.size()) return false;
    for (std::size_t i = 0; i < folder_.size(); ++i)
      if (std::towlower(p[i]) != std::towlower(folder_[i])) return false;
    return true;
  }
  FileSystem& inner_;
  std::wstring folder_;
};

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
      : guarded(p.files, kProgramFolder),
        sys{p.cache,
            p.profiles,
            fault == Fault::WriteProtectedFolder ? static_cast<FileSystem&>(guarded) : p.files,
            p.clock,
            p.collation,
            p.ansi,
            p.shell},
        tree(p.files, p.profiles, p.ansi, icons),
        page(tree),
        form(sys, page, view, L".") {
    p.files.AddFile(kSettingsPath, kOldSettings,
                    fault == Fault::ReadOnlyFile ? attr::ReadOnly | attr::Archive : attr::Archive);
    p.files.AddFile(kFav + L"\\A.url", Shortcut("http://a.example/"));
    p.files.AddFile(kFav + L"\\Sub\\B.url", Shortcut("http://b.example/"));
    if (fault == Fault::DiskFull) p.files.faults.FailFrom("ReplaceContents");
  }
  void OpenUntickAndOk() {
    ASSERT_EQ(form.Form_Load(), frmSetting::Opening::Show);
    form.TabStrip1_Click(2);
    ASSERT_GT(tree.NodeCount(), 1);
    tree.UserCheck(FavoritesTree::kRoot, false);
    form.cmdOk_Click();
  }

  MemoryPlatform p;
  WriteProtectedFolder guarded;
  Platform sys;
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
    run.p.files.faults.Clear();
    run.form.cmdOk_Click();
    EXPECT_TRUE(run.form.Closed());
    EXPECT_EQ(run.form.ExitCode(), 0);
    EXPECT_EQ(run.p.profiles.replaced.size(), 2u) << "the unticks of the first attempt";
    EXPECT_EQ(run.p.shell.started, std::vector<std::wstring>{kProgramFolder + L"\\Wiskrun.exe"});
  }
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

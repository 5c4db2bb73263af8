// The unpacked release package as a user first meets it: both programs started straight from
// the package's own folder, with the settings file that came in it. The package script names
// the folder in WISKET_PACKAGE (a Unix path); without it there is nothing to look at and the
// tests are skipped.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "apps/wiskcfg/control_ids.h"
#include "settings/frm_setting.h"
#include "tests/win32/support/harness.h"

namespace wisket {
namespace {

using namespace wintest;

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring unixFolder = Env(L"WISKET_PACKAGE");
    if (unixFolder.empty()) GTEST_SKIP() << "WISKET_PACKAGE names no unpacked package";
    folder_ = FromUnixPath(unixFolder);
    // The build tree's copy is the repository's default settings file.
    packaged_ = ReadBytes(DistFile(L"Wiskrun.set"));
    ASSERT_TRUE(packaged_.has_value());
    ASSERT_EQ(ReadBytes(File(L"Wiskrun.set")), packaged_);
    // A user's profile has a favourites folder; without one the cleaner stops at a warning.
    ASSERT_TRUE(MakeFolders(FavoritesFolder()));
  }
  void TearDown() override {
    if (folder_.empty()) return;
    EXPECT_EQ(ReadBytes(File(L"Wiskrun.set")), packaged_)
        << "a program changed the packaged settings file";
  }

  std::wstring File(const wchar_t* name) const { return folder_ + L"\\" + name; }

  std::wstring folder_;
  std::optional<std::string> packaged_;
};

TEST_F(PackageTest, TheCleanerRunsToItsEndOnAnEmptyCache) {
  Process run = Process::Start(File(L"Wiskrun.exe"));
  ASSERT_TRUE(run.started());
  EXPECT_EQ(run.WaitForExit(120000), std::optional<DWORD>(0));
}

TEST_F(PackageTest, TheSettingsProgramOpensWithThePackagedSettingsAndCloses) {
  Process settings = Process::Start(File(L"Wiskcfg.exe"));
  ASSERT_TRUE(settings.started());
  HWND window =
      WaitForTopLevel(settings.pid(), win32::kSettingsWindowClass, nullptr, kFirstWindowMs);
  ASSERT_NE(window, nullptr) << "no settings window";
  // The organisation box, inside its frame on the first page, shows line 2 of the packaged file.
  EXPECT_EQ(Text(FindDescendantById(window, win32::ControlId(Ctl::txtOrg))), L"ne");
  // A first run is safe: only root links are on, so OK saves and deletes nothing further, and
  // it starts no cleaner.
  const struct {
    Ctl box;
    LRESULT state;
  } ticks[] = {{Ctl::chkRun0, BST_UNCHECKED}, {Ctl::chkRun1, BST_UNCHECKED},
               {Ctl::chkRun2, BST_UNCHECKED}, {Ctl::chkRun3, BST_UNCHECKED},
               {Ctl::chkLAP0, BST_UNCHECKED}, {Ctl::chkLAP1, BST_UNCHECKED},
               {Ctl::chkRoot, BST_CHECKED}};
  for (const auto& tick : ticks)
    EXPECT_EQ(
        SendMessageW(FindDescendantById(window, win32::ControlId(tick.box)), BM_GETCHECK, 0, 0),
        tick.state)
        << "box " << static_cast<int>(tick.box);

  HWND cancel = FindDescendantById(window, win32::ControlId(Ctl::cmdCancel));
  ASSERT_NE(cancel, nullptr);
  SendMessageW(cancel, BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(window); }, 10000)) << "the window stayed open";
  EXPECT_EQ(settings.WaitForExit(30000), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace wisket

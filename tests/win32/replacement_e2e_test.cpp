// Whole-file replacements through the built programs: the copies a stopped writer left beside
// the settings file, the shortcuts and the icons are gone after the next save or run, and a
// link inside the icon folder never takes a write outside the favourites.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "apps/wiskcfg/control_ids.h"
#include "tests/win32/support/cache.h"
#include "tests/win32/support/harness.h"

namespace wisket::wintest {
namespace {

const std::wstring kIconUrl = L"http://www.example.com/favicon.ico";
const std::wstring kOtherIconUrl = L"http://other.example.org/favicon.ico";

std::string Shortcut(const std::wstring& url, const std::wstring& icon) {
  return "[InternetShortcut]\r\nURL=" + std::string(url.begin(), url.end()) +
         "\r\nIconFile=" + std::string(icon.begin(), icon.end()) + "\r\nIconIndex=1\r\n";
}

// "<file>.<writer>-<n>.tmp", as a writer stopped before its rename leaves it.
std::wstring LeftCopy(const std::wstring& file, DWORD writer, int n) {
  return file + L"." + std::to_wstring(writer) + L"-" + std::to_wstring(n) + L".tmp";
}

// The id of a process that has run and ended.
DWORD EndedProcess() {
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  Process ended = Process::Start(std::wstring(system, n) + L"\\hostname.exe");
  return ended.WaitForExit(30000) ? ended.pid() : 0;
}

TEST(ReplacementE2e, TheNextOkRemovesTheCopyAKilledSaveOfTheSettingsLeft) {
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  ASSERT_TRUE(MakeFolders(FavoritesFolder()));
  const std::string shipped = ReadBytes(folder.File(L"Wiskrun.set")).value_or("");

  // A settings program killed while its save had written the copy and not yet renamed it.
  Process killed = Process::Start(folder.SettingsProgram());
  ASSERT_NE(WaitForTopLevel(killed.pid(), win32::kSettingsWindowClass, nullptr, kFirstWindowMs),
            nullptr);
  const DWORD writer = killed.pid();
  killed.Kill();
  const std::wstring left = LeftCopy(folder.File(L"Wiskrun.set"), writer, 0);
  ASSERT_TRUE(WriteBytes(left, std::string(10 * 1024 * 1024, 'x')));

  Process cfg = Process::Start(folder.SettingsProgram());
  HWND window = WaitForTopLevel(cfg.pid(), win32::kSettingsWindowClass, nullptr, kFirstWindowMs);
  ASSERT_NE(window, nullptr);
  SendMessageW(FindDescendantById(window, win32::ControlId(Ctl::chkRun0)), BM_CLICK, 0, 0);
  SendMessageW(FindDescendantById(window, win32::ControlId(Ctl::cmdOk)), BM_CLICK, 0, 0);
  EXPECT_EQ(cfg.WaitForExit(30000), std::optional<DWORD>(0));

  EXPECT_FALSE(FileExists(left));
  const std::string saved = ReadBytes(folder.File(L"Wiskrun.set")).value_or("");
  EXPECT_NE(saved, shipped) << "the history box ticked";
  EXPECT_EQ(saved.substr(saved.find('\r')), shipped.substr(shipped.find('\r')));
}

TEST(ReplacementE2e, TheCleanersRunRemovesTheCopiesStoppedWritersLeftWhereItWrites) {
  ProgramFolder folder{" 4 \r\n\r\n\r\n"};  // icons copied locally
  ASSERT_TRUE(folder.ok());
  const std::wstring fav = EmptyFavoritesFolder();
  ASSERT_FALSE(fav.empty());
  ASSERT_TRUE(MakeFolders(fav + L"\\Sub"));
  ASSERT_TRUE(MakeFolders(fav + L"\\Icon"));
  SetFileAttributesW((fav + L"\\Icon").c_str(), FILE_ATTRIBUTE_HIDDEN);
  CommitWithFile(kIconUrl, "ICON-A");
  ASSERT_TRUE(WriteBytes(fav + L"\\A.url", Shortcut(L"http://www.example.com/", kIconUrl)));
  ASSERT_TRUE(WriteBytes(fav + L"\\Sub\\B.url", Shortcut(L"http://www.example.com/b/", kIconUrl)));
  const DWORD stopped = EndedProcess();
  ASSERT_NE(stopped, 0u);
  const std::vector<std::wstring> left = {
      LeftCopy(fav + L"\\A.url", stopped, 0),
      LeftCopy(fav + L"\\Gone.url", stopped, 4),
      LeftCopy(fav + L"\\Sub\\B.url", stopped, 1),
      LeftCopy(fav + L"\\Icon\\www.example.com_favicon.ico", stopped, 0),
  };
  for (const std::wstring& copy : left) ASSERT_TRUE(WriteBytes(copy, "half written"));
  // This test's own process still runs: a copy of its making is not the cleaner's to remove.
  const std::wstring running = LeftCopy(fav + L"\\A.url", GetCurrentProcessId(), 0);
  ASSERT_TRUE(WriteBytes(running, "at work"));

  Process run = Process::Start(folder.Cleaner());
  ASSERT_EQ(run.WaitForExit(120000), std::optional<DWORD>(0));

  for (const std::wstring& copy : left)
    EXPECT_FALSE(FileExists(copy)) << ::testing::PrintToString(copy);
  EXPECT_TRUE(FileExists(running));
  EXPECT_EQ(ReadBytes(fav + L"\\Icon\\www.example.com_favicon.ico").value_or(""), "ICON-A");
  EXPECT_NE(ReadBytes(fav + L"\\Sub\\B.url").value_or("").find("Icon\\www.example.com"),
            std::string::npos)
      << "the shortcut below was written too";
}

// A hard link and a symbolic link to a file inside the icon folder, under the names the icons'
// copies take, both pointing outside the favourites: after the run, the files outside hold
// their bytes.
TEST(ReplacementE2e, LinksInsideTheIconFolderTakeNoWriteOutsideTheFavourites) {
  ProgramFolder folder{" 4 \r\n\r\n\r\n"};
  ASSERT_TRUE(folder.ok());
  const std::wstring fav = EmptyFavoritesFolder();
  ASSERT_FALSE(fav.empty());
  const std::wstring icons = fav + L"\\Icon";
  ASSERT_TRUE(MakeFolders(icons));
  const std::wstring hardTarget = folder.File(L"hard.txt"), softTarget = folder.File(L"soft.txt");
  ASSERT_TRUE(WriteBytes(hardTarget, "outside, hard"));
  ASSERT_TRUE(WriteBytes(softTarget, "outside, soft"));
  const std::wstring hard = icons + L"\\www.example.com_favicon.ico";
  const std::wstring soft = icons + L"\\other.example.org_favicon.ico";
  ASSERT_TRUE(CreateHardLinkW(hard.c_str(), hardTarget.c_str(), nullptr));
  const std::wstring unixSoft = ToUnixPath(soft);
  if (unixSoft.empty()) GTEST_SKIP() << "the file link is made on the Unix side";
  ASSERT_EQ(RunUnix(L"ln -s '" + ToUnixPath(softTarget) + L"' '" + unixSoft + L"'"),
            std::optional<int>(0));
  CommitWithFile(kIconUrl, "ICON-A");
  CommitWithFile(kOtherIconUrl, "ICON-B");
  ASSERT_TRUE(WriteBytes(fav + L"\\A.url", Shortcut(L"http://www.example.com/", kIconUrl)));
  ASSERT_TRUE(WriteBytes(fav + L"\\B.url", Shortcut(L"http://other.example.org/", kOtherIconUrl)));

  Process run = Process::Start(folder.Cleaner());
  ASSERT_EQ(run.WaitForExit(120000), std::optional<DWORD>(0));

  EXPECT_EQ(ReadBytes(hardTarget).value_or(""), "outside, hard");
  EXPECT_EQ(ReadBytes(softTarget).value_or(""), "outside, soft");
  EXPECT_EQ(ReadBytes(hard).value_or(""), "ICON-A") << "the copy took the name";
  RunUnix(L"rm -f '" + unixSoft + L"'");
}

}  // namespace
}  // namespace wisket::wintest

// OK of the real settings program when marks cannot be written at once: a read-only favourite,
// the shortcuts' lock held by another program for good or its name taken by another kind of
// object. The window reports what it could not store, keeps the ticks, starts no cleaner, and
// answers and shows its progress while it waits.
#include <windows.h>
// After <windows.h>.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "apps/wiskcfg/control_ids.h"
#include "platform/win32/profile_files.h"
#include "tests/win32/support/cleaner_stand_in.h"
#include "tests/win32/support/harness.h"

namespace wisket::wintest {
namespace {

constexpr wchar_t kCaption[] = L"Internet Explorer Wisket Settings";

std::wstring Mark(const std::wstring& file) {
  wchar_t buffer[64] = L"";
  GetPrivateProfileStringW(L"Wisket", L"Ex", L"", buffer, ARRAYSIZE(buffer), file.c_str());
  return buffer;
}

std::string Shortcut(const std::string& url) { return "[InternetShortcut]\r\nURL=" + url + "\r\n"; }

class WiskcfgOkGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.ok());
    ASSERT_TRUE(CopyFileW(ModulePath().c_str(), folder.Cleaner().c_str(), FALSE));
    fav = EmptyFavoritesFolder();
    ASSERT_FALSE(fav.empty());
    for (const wchar_t* name : {L"Bank.url", L"News.url", L"Shop.url"})
      ASSERT_TRUE(WriteBytes(fav + L"\\" + name, Shortcut("http://www.example.com/")));
  }
  void TearDown() override {
    SetFileAttributesW((fav + L"\\Bank.url").c_str(), FILE_ATTRIBUTE_NORMAL);
  }

  // Starts the program, opens the favourites page, unticks every favourite (Space on the
  // root) and presses OK.
  void StartUntickAndOk() {
    cfg = Process::Start(folder.SettingsProgram());
    ASSERT_TRUE(cfg.started());
    window = WaitForTopLevel(0, win32::kSettingsWindowClass, nullptr, kFirstWindowMs);
    ASSERT_NE(window, nullptr);
    HWND tabs = FindDescendantById(window, win32::ControlId(Ctl::TabStrip1));
    HWND tree = FindDescendantById(window, win32::ControlId(Ctl::trvBm));
    ASSERT_TRUE(tabs && tree);
    SendMessageW(tabs, TCM_SETCURFOCUS, 1, 0);
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(tree, TVM_GETCOUNT, 0, 0) == 4; }, 10000));
    auto* root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    auto ticked = [&] {
      const LRESULT state =
          SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(root), TVIS_STATEIMAGEMASK);
      return ((state & TVIS_STATEIMAGEMASK) >> 12) == 2;
    };
    ASSERT_TRUE(ticked());
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
    PostMessageW(tree, WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageW(tree, WM_CHAR, L' ', 0x00390001);
    PostMessageW(tree, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001));
    ASSERT_TRUE(WaitFor([&] { return !ticked(); }, 5000));
    okPressed = GetTickCount();
    PostMessageW(FindDescendantById(window, IDOK), BM_CLICK, 0, 0);
  }
  bool CleanerStarted(DWORD waitMs) const {
    return WaitFor([&] { return FileExists(folder.File(kStartedMarker)); }, waitMs);
  }
  bool Answers() const {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
  }
  std::wstring Progress() const {
    HWND line = FindDescendantById(window, win32::kSavingProgressId);
    return line && IsWindowVisible(line) ? Text(line) : std::wstring();
  }
  // Cancel leaves: the exit code says that the last OK failed.
  void CancelAndExpectFailure() {
    PostMessageW(FindDescendantById(window, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(cfg.WaitForExit(30000), std::optional<DWORD>(1));
    EXPECT_FALSE(CleanerStarted(500));
  }

  ProgramFolder folder{" 16 \r\n\r\n\r\n180\r\n90\r\n"};  // the cleaner runs after OK
  std::wstring fav;
  Process cfg;
  HWND window = nullptr;
  DWORD okPressed = 0;
};

TEST_F(WiskcfgOkGuiTest, AReadOnlyFavouritesTickIsReportedAndHoldsTheCleaner) {
  const std::wstring bank = fav + L"\\Bank.url";
  ASSERT_TRUE(SetFileAttributesW(bank.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_NO_FATAL_FAILURE(StartUntickAndOk());
  const std::optional<MessageBoxView> box = WaitForMessageBox(cfg.pid(), kFirstWindowMs);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->caption, kCaption);
  EXPECT_EQ(box->text.find(L"The ticks of 1 favorites could not be saved"), 0u)
      << box->text.c_str();
  EXPECT_NE(box->text.find(bank + L": the file is read-only"), std::wstring::npos);
  EXPECT_NE(box->text.find(L"Clear the read-only attribute"), std::wstring::npos);
  EXPECT_NE(box->text.find(L"Wiskrun.exe has not been started"), std::wstring::npos);
  EXPECT_EQ(ReadBytes(bank), Shortcut("http://www.example.com/")) << "the old bytes stay";
  EXPECT_EQ(Mark(fav + L"\\News.url"), L"Off") << "the others are written";
  EXPECT_EQ(Mark(fav + L"\\Shop.url"), L"Off");
  EXPECT_TRUE(DismissMessageBox(*box));
  EXPECT_TRUE(IsWindow(window)) << "the window keeps the ticks";
  EXPECT_FALSE(CleanerStarted(1000));

  // Made writable, the next OK writes the one mark left and starts the cleaner.
  ASSERT_TRUE(SetFileAttributesW(bank.c_str(), FILE_ATTRIBUTE_NORMAL));
  PostMessageW(FindDescendantById(window, IDOK), BM_CLICK, 0, 0);
  EXPECT_EQ(cfg.WaitForExit(30000), std::optional<DWORD>(0));
  EXPECT_EQ(Mark(bank), L"Off");
  EXPECT_TRUE(CleanerStarted(15000));
}

// Another program takes the lock and keeps it: OK waits once (the window answering, showing
// that it saves, and neither Cancel nor the close box acting), then reports every favourite.
TEST_F(WiskcfgOkGuiTest, ALockHeldForGoodIsReportedAfterOneWaitWhileTheWindowAnswers) {
  HANDLE lock = CreateMutexW(nullptr, TRUE, win32::Win32ProfileFiles::MutexName().c_str());
  ASSERT_NE(lock, nullptr);
  ASSERT_NO_FATAL_FAILURE(StartUntickAndOk());
  ASSERT_TRUE(WaitFor([&] { return !Progress().empty(); }, 5000)) << "progress after 0.5 s";
  EXPECT_EQ(Progress(), L"Saving 1 of 3 favorites...");
  Screenshot(L"wiskcfg_saving");
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(Answers()) << "the window answers during the wait";
    Sleep(100);
  }
  PostMessageW(FindDescendantById(window, IDCANCEL), BM_CLICK, 0, 0);
  PostMessageW(window, WM_CLOSE, 0, 0);
  Sleep(300);
  EXPECT_TRUE(IsWindow(window)) << "not closed half way";

  const std::optional<MessageBoxView> box = WaitForMessageBox(cfg.pid(), kFirstWindowMs);
  ASSERT_TRUE(box);
  const DWORD waited = GetTickCount() - okPressed;
  EXPECT_LT(waited, 18000u) << "one wait of 10 s for all three, not one for each";
  EXPECT_EQ(box->text.find(L"The ticks of 3 favorites could not be saved"), 0u)
      << box->text.c_str();
  EXPECT_NE(box->text.find(L"kept the favorites' lock taken"), std::wstring::npos);
  EXPECT_NE(box->text.find(L"Wait until Wiskrun.exe has finished"), std::wstring::npos);
  EXPECT_TRUE(DismissMessageBox(*box));
  EXPECT_EQ(Progress(), L"") << "the line goes with the writes";
  EXPECT_EQ(Mark(fav + L"\\News.url"), L"");

  // Let go, the next OK writes all three.
  ReleaseMutex(lock);
  CloseHandle(lock);
  PostMessageW(FindDescendantById(window, IDOK), BM_CLICK, 0, 0);
  EXPECT_EQ(cfg.WaitForExit(30000), std::optional<DWORD>(0));
  for (const wchar_t* name : {L"\\Bank.url", L"\\News.url", L"\\Shop.url"})
    EXPECT_EQ(Mark(fav + name), L"Off");
  EXPECT_TRUE(CleanerStarted(15000));
}

// An event created under the lock's name makes the lock impossible to have: OK says so at once
// and keeps the window, rather than closing with nothing written.
TEST_F(WiskcfgOkGuiTest, ALockNameTakenByAnEventIsReportedAndTheWindowStays) {
  HANDLE squatter =
      CreateEventW(nullptr, TRUE, FALSE, win32::Win32ProfileFiles::MutexName().c_str());
  ASSERT_NE(squatter, nullptr);
  ASSERT_NO_FATAL_FAILURE(StartUntickAndOk());
  const std::optional<MessageBoxView> box = WaitForMessageBox(cfg.pid(), kFirstWindowMs);
  ASSERT_TRUE(box);
  EXPECT_LT(GetTickCount() - okPressed, 8000u) << "no wait for a lock that cannot be had";
  EXPECT_NE(box->text.find(L"The ticks of 3 favorites"), std::wstring::npos) << box->text.c_str();
  EXPECT_NE(box->text.find(L"cannot be had"), std::wstring::npos);
  EXPECT_NE(box->text.find(L"sign out of Windows"), std::wstring::npos);
  EXPECT_TRUE(DismissMessageBox(*box));
  EXPECT_TRUE(IsWindow(window));
  CancelAndExpectFailure();
  CloseHandle(squatter);
}

}  // namespace
}  // namespace wisket::wintest

// Icon localisation through the real cleaner: favourites with web icons in a real URL cache,
// one run of Wiskrun.exe with the icon option, and what the favourites folder holds afterwards.
#include <windows.h>
// After <windows.h>.
#include <wininet.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/profile_files.h"
#include "tests/win32/support/cache.h"
#include "tests/win32/support/harness.h"

namespace wisket::wintest {
namespace {

// The tests seed the URL cache, write shortcuts into an emptied favourites folder, run the cleaner
// as a separate process and then judge it by what is on disk. Cache entries and shortcuts must be
// in place before the cleaner starts, because nothing is handed to it afterwards. Results are read
// as INI values where a change is expected and as raw bytes where none is allowed. The last test
// also holds a named mutex across two runs, to measure how long the cleaner waits and how it
// cancels.
const std::wstring kIconUrl = L"http://www.example.com/favicon.ico";
const std::wstring kOtherIconUrl = L"http://other.example.org/favicon.ico";
const std::wstring kTraversalUrl = L"http://evil.example/..\\..\\Start Menu\\x.exe";

// The first call measures, with the terminator counted: "ab" gives n = 3 and a string of 2. The
// second call's terminating null lands on the string's own.
std::string Ansi(const std::wstring& s) {
  int n = WideCharToMultiByte(CP_ACP, 0, s.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  WideCharToMultiByte(CP_ACP, 0, s.c_str(), -1, out.data(), n, nullptr, nullptr);
  return out;
}

// IconIndex starts at 1 so that a later 0 proves the cleaner wrote it. Text in more follows the
// last key, so it must open with its own section header or its keys would join [InternetShortcut].
std::string Shortcut(const std::wstring& url, const std::wstring& icon,
                     const std::string& more = "") {
  return "[DEFAULT]\r\nBASEURL=" + Ansi(url) + "\r\n[InternetShortcut]\r\nURL=" + Ansi(url) +
         "\r\nIconFile=" + Ansi(icon) + "\r\nIconIndex=1\r\nHotKey=0\r\n" + more;
}

// A missing file, section or key reads as an empty string, and a value is cut at 511 characters.
std::wstring Value(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
  wchar_t buffer[512] = L"";
  GetPrivateProfileStringW(section, key, L"", buffer, ARRAYSIZE(buffer), file.c_str());
  return buffer;
}

class IconE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.ok());
    fav = EmptyFavoritesFolder();
    ASSERT_FALSE(fav.empty());
    iconDir = fav + L"\\Icon";
  }
  void Add(const std::wstring& name, const std::string& bytes) {
    ASSERT_TRUE(WriteBytes(fav + L"\\" + name, bytes));
  }
  void RunCleaner() {
    Process run = Process::Start(folder.Cleaner());
    ASSERT_TRUE(run.started());
    ASSERT_EQ(run.WaitForExit(120000), std::optional<DWORD>(0));
  }

  // gtest builds a new fixture for each test, so each has its own program folder, constructed
  // before SetUp checks it.
  ProgramFolder folder{" 4 \r\n\r\n\r\n"};
  std::wstring fav, iconDir;
};

TEST_F(IconE2eTest, WebIconsAreCopiedIntoTheHiddenIconFolderAndTheShortcutsPointThere) {
  CommitWithFile(kIconUrl, "ICON-A");
  CommitWithFile(kOtherIconUrl, "ICON-B");
  const std::string excludedMark = "[Wisket]\r\nEx=Off\r\n";
  Add(L"Example.url", Shortcut(L"http://www.example.com/", kIconUrl));
  Add(L"Example again.url", Shortcut(L"http://www.example.com/news/", kIconUrl));
  Add(L"Excluded.url", Shortcut(L"http://other.example.org/", kOtherIconUrl, excludedMark));
  // Taken before the run, as the cleaner rewrites this file.
  const std::vector<std::string> before = IniEntries(fav + L"\\Example.url");

  RunCleaner();

  // Host and file name are joined by an underscore, so favicon.ico from two sites gives two files.
  const std::wstring copy = iconDir + L"\\www.example.com_favicon.ico";
  EXPECT_EQ(ReadBytes(copy).value_or("<missing>"), "ICON-A");
  EXPECT_EQ(ReadBytes(iconDir + L"\\other.example.org_favicon.ico").value_or("<missing>"),
            "ICON-B");
  DWORD attributes = GetFileAttributesW(iconDir.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without this check a missing folder would pass
  // both flag tests below.
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);

  for (const wchar_t* name : {L"Example.url", L"Example again.url"}) {
    // The lengths, 11 and 17, tell which of the two names failed.
    SCOPED_TRACE(std::wstring(name).size());
    const std::wstring file = fav + L"\\" + name;
    EXPECT_EQ(Value(file, L"InternetShortcut", L"IconFile"), copy);  // one copy, shared
    EXPECT_EQ(Value(file, L"InternetShortcut", L"IconIndex"), L"0");
  }
  std::vector<std::string> expected = before;
  // Only these two values may differ; comparing the whole list also catches entries lost, added or
  // reordered.
  for (auto& e : expected) {
    if (e.rfind("[InternetShortcut]|IconFile=", 0) == 0)
      e = "[InternetShortcut]|IconFile=" + Ansi(copy);
    if (e.rfind("[InternetShortcut]|IconIndex=", 0) == 0) e = "[InternetShortcut]|IconIndex=0";
  }
  EXPECT_EQ(IniEntries(fav + L"\\Example.url"), expected) << "every other line stays";
  // An excluded favourite protects nothing, but keeps its icon all the same.
  EXPECT_EQ(Value(fav + L"\\Excluded.url", L"InternetShortcut", L"IconFile"),
            iconDir + L"\\other.example.org_favicon.ico");
  EXPECT_EQ(Value(fav + L"\\Excluded.url", L"Wisket", L"Ex"), L"Off");

  // Once localised, a shortcut is left alone.
  const std::string localised = ReadBytes(fav + L"\\Example.url").value_or("");
  RunCleaner();
  EXPECT_EQ(ReadBytes(fav + L"\\Example.url").value_or(""), localised);
}

TEST_F(IconE2eTest, IconNotCachedOrNotAPlainNameLeavesTheShortcutByteForByte) {
  // This one is in the cache, so only its name can be the reason it is not copied.
  CommitWithFile(kTraversalUrl, "MZ-not-an-icon");
  const std::string notCached = Shortcut(L"http://a.example/", L"http://a.example/favicon.ico");
  const std::string traversal = Shortcut(L"http://evil.example/", kTraversalUrl);
  Add(L"Not cached.url", notCached);
  Add(L"Traversal.url", traversal);

  RunCleaner();

  EXPECT_EQ(ReadBytes(fav + L"\\Not cached.url").value_or(""), notCached);
  EXPECT_EQ(ReadBytes(fav + L"\\Traversal.url").value_or(""), traversal);
  // The folder is there (created hidden), and empty: nothing was copied, in it or beside it.
  DWORD attributes = GetFileAttributesW(iconDir.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((iconDir + L"\\*").c_str(), &found);
  // Even an empty folder yields its "." entry, so a failure here is not emptiness.
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  std::vector<std::wstring> names;
  do {
    if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
      names.emplace_back(found.cFileName);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  EXPECT_TRUE(names.empty());
  // From Icon, the two ".." steps of the URL climb past the favourites folder to its parent; a
  // single step would end in the favourites folder itself. Both places are checked.
  const std::wstring parent = fav.substr(0, fav.rfind(L'\\'));
  EXPECT_FALSE(FileExists(parent + L"\\Start Menu\\x.exe"));
  EXPECT_FALSE(FileExists(fav + L"\\Start Menu\\x.exe"));
}

// Another program holds the shortcuts' lock for good: the icon phase waits for it once in the
// run, not once per favourite, and the window answers Cancel during that wait.
TEST_F(IconE2eTest, ALockHeldForGoodCostsTheRunOneWaitAndCancelActsDuringIt) {
  // With the icon cached, the held lock is what keeps the shortcuts unchanged.
  CommitWithFile(kIconUrl, "ICON-A");
  const std::string shortcut = Shortcut(L"http://www.example.com/", kIconUrl);
  for (int i = 0; i < 5; ++i) Add(L"Site " + std::to_wstring(i) + L".url", shortcut);
  // TRUE makes this thread the owner at creation, and it stays so through both runs.
  HANDLE lock = CreateMutexW(nullptr, TRUE, win32::Win32ProfileFiles::MutexName().c_str());
  ASSERT_NE(lock, nullptr);

  const DWORD start = GetTickCount();
  RunCleaner();
  // Five waits of 10 s would take 50 s, while one leaves 15 s for the rest of the run. The
  // unsigned subtraction stays right when the tick count wraps.
  EXPECT_LT(GetTickCount() - start, 25000u) << "one wait of 10 s, not one for each favourite";
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(ReadBytes(fav + L"\\Site " + std::to_wstring(i) + L".url"), shortcut);

  // The shortcuts are still not localised and the lock is still held, so this run meets the same
  // wait.
  Process run = Process::Start(folder.Cleaner());
  ASSERT_TRUE(run.started());
  HWND window =
      WaitForTopLevel(run.pid(), L"frmDialog", L"Internet Explorer Wisket", kFirstWindowMs, true);
  ASSERT_NE(window, nullptr);
  Sleep(3000);  // well inside the lock's wait
  DWORD_PTR result = 0;
  // WM_NULL does nothing, so a reply within 500 ms shows only that the window's thread is handling
  // messages.
  EXPECT_TRUE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &result))
      << "the window answers during the wait";
  HWND button = FindChild(window, L"Button", nullptr);
  ASSERT_NE(button, nullptr);
  const DWORD pressed = GetTickCount();
  // Posted, not sent, so the test does not block inside the click's handler.
  PostMessageW(button, BM_CLICK, 0, 0);
  // The 5 s limit only bounds the wait; the next line sets the real demand of 1 s.
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(window); }, 5000));
  EXPECT_LT(GetTickCount() - pressed, 1000u) << "Cancel acts at once";
  EXPECT_EQ(run.WaitForExit(20000), std::optional<DWORD>(2)) << "cancelled";
  // A mutex can be released only by the thread that owns it, here the one that created it.
  ReleaseMutex(lock);
  CloseHandle(lock);
}

}  // namespace
}  // namespace wisket::wintest

// The cleaner as a user meets it, observed from outside: the built Wiskrun.exe started in a
// program folder of its own, its windows found and read, its exit code and the URL cache
// looked at afterwards.
#include <windows.h>
// After <windows.h>.
#include <wininet.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/win32/support/cache.h"
#include "tests/win32/support/harness.h"

namespace wisket::wintest {
namespace {

constexpr wchar_t kCaption[] = L"Internet Explorer Wisket";
constexpr wchar_t kWindowClass[] = L"frmDialog";
constexpr DWORD kCompleted = 0, kSettingsFailed = 1, kCancelled = 2, kNoFavorites = 5;
// Everything off: the run collects, surveys and deletes the unprotected cache entries.
const std::string kAllOff = " 0 \r\n\r\n\r\n";

const std::vector<std::wstring> kEnglishLabels = {
    L"Getting Favorite Links...",   L"Getting All Caches...",
    L"Searching Caches to Delete",  L"Deleting Normal Caches...",
    L"Searching History to Delete", L"Deleting History Caches...",
    L"Deleting Expired Cookies...", L"Completed !"};
const std::vector<std::wstring> kJapaneseLabels = {
    L"お気に入りのリンクを取得しています...", L"全てのキャッシュを取得しています...",
    L"削除するキャッシュを探しています...",   L"一時ファイルを削除しています...",
    L"削除する履歴を探しています...",         L"履歴を削除しています...",
    L"期限切れのクッキーを削除しています...", L"完了しました。"};

std::wstring SlowUrl(int i) {
  return L"http://s" + std::to_wstring(i % 97) + L".slow.test/" + std::to_wstring(i) + L".gif";
}

// Unprotected entries that keep a run busy for a second or more: the survey and the deletion
// pass handle window events every 8 entries, so the window answers while it works through
// them. A commit over an existing entry replaces it, so seeding again needs no lookup.
constexpr int kBusyEntries = 1500;

void SeedBusyCache(int count = kBusyEntries) {
  for (int i = 0; i < count; ++i) Commit(SlowUrl(i));
}

bool Contains(const std::vector<std::wstring>& texts, const std::wstring& text) {
  for (const std::wstring& t : texts) {
    if (t == text) return true;
  }
  return false;
}

class CleanerStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    favorites = EmptyFavoritesFolder();
    ASSERT_FALSE(favorites.empty());
  }

  // The running cleaner's progress window, once shown.
  HWND WaitForProgressWindow(const Process& run, DWORD timeoutMs = kFirstWindowMs) {
    return WaitForTopLevel(run.pid(), kWindowClass, kCaption, timeoutMs, true);
  }

  std::wstring favorites;
};

TEST_F(CleanerStartupTest, ShowsTheProgressWindowAndEndsByItself) {
  SeedBusyCache();
  ProgramFolder folder(kAllOff);
  ASSERT_TRUE(folder.ok());
  Process run = Process::Start(folder.Cleaner());
  ASSERT_TRUE(run.started());

  HWND window = WaitForProgressWindow(run);
  ASSERT_NE(window, nullptr) << "no visible progress window";
  // The run lasts a second or two, less than the picture and the looks below can take on a
  // busy machine: it is held meanwhile.
  std::optional<Held> held(run.pid());
  ASSERT_TRUE(held->ok());
  ASSERT_TRUE(IsWindowVisible(window)) << "the run ended before it was held";
  Screenshot(L"cleaner-english");

  HWND button = FindChild(window, L"Button", nullptr);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Text(button), L"Cancel");
  HWND label = FindChild(window, L"Static", nullptr);
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(Contains(kEnglishLabels, Text(label))) << Text(label);

  // 4905 x 1440 twips of client area at the screen's DPI, centred, fixed border, no maximise.
  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  SIZE client = ClientSize(window);
  EXPECT_EQ(client.cx, MulDiv(4905, dpiX, 1440));
  EXPECT_EQ(client.cy, MulDiv(1440, dpiY, 1440));
  RECT rc = ScreenRect(window);
  // Centres in whole pixels, each rounded down.
  // NOLINTBEGIN(bugprone-integer-division)
  EXPECT_NEAR((rc.left + rc.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((rc.top + rc.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
  // NOLINTEND(bugprone-integer-division)
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  // The button sits at 1680,990 twips, 1575 x 320.
  RECT buttonRect = ScreenRect(button);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&buttonRect), 2);
  EXPECT_EQ(buttonRect.left, MulDiv(1680, dpiX, 1440));
  EXPECT_EQ(buttonRect.top, MulDiv(990, dpiY, 1440));
  EXPECT_EQ(buttonRect.right - buttonRect.left, MulDiv(1575, dpiX, 1440));
  held.reset();

  // The survey's busy bar paints on the window between paint events: the fill's first pixel
  // (rcInner's top left, 2 pixels inside the frame at 210,600 twips) takes the active caption
  // colour.
  POINT fill = {210 * dpiX / 1440 + 2, 600 * dpiY / 1440 + 2};
  ClientToScreen(window, &fill);
  HDC screenDc = GetDC(nullptr);
  EXPECT_TRUE(WaitFor(
      [&] { return GetPixel(screenDc, fill.x, fill.y) == GetSysColor(COLOR_ACTIVECAPTION); },
      10000))
      << std::hex << GetPixel(screenDc, fill.x, fill.y);
  ReleaseDC(nullptr, screenDc);

  EXPECT_EQ(run.WaitForExit(120000), std::optional<DWORD>(kCompleted));
  EXPECT_FALSE(IsWindow(window) && IsWindowVisible(window));
  EXPECT_FALSE(InCache(SlowUrl(0))) << "an unprotected entry survived the run";
}

TEST_F(CleanerStartupTest, JapaneseUserSeesJapaneseTexts) {
  SeedBusyCache();
  ProgramFolder folder(kAllOff);
  ASSERT_TRUE(folder.ok());
  Process run = Process::Start(folder.Cleaner(), Language::Japanese);
  ASSERT_TRUE(run.started());

  HWND window = WaitForTopLevel(0, kWindowClass, kCaption, kFirstWindowMs, true);
  ASSERT_NE(window, nullptr) << "no visible progress window";
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  {
    Held held(pid);
    ASSERT_TRUE(held.ok());
    ASSERT_TRUE(IsWindowVisible(window)) << "the run ended before it was held";
    Screenshot(L"cleaner-japanese");
    EXPECT_NE(FindChild(window, L"Button", L"ｷｬﾝｾﾙ"), nullptr);
    HWND label = FindChild(window, L"Static", nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(Contains(kJapaneseLabels, Text(label))) << Text(label).size();
  }

  EXPECT_EQ(run.WaitForExit(120000), std::optional<DWORD>(kCompleted));
}

TEST_F(CleanerStartupTest, ASecondCleanerEndsAtOnceWithoutReadingItsSettings) {
  SeedBusyCache(3000);  // the second start must fall inside this run
  ProgramFolder first(kAllOff);
  ASSERT_TRUE(first.ok());
  Process running = Process::Start(first.Cleaner());
  HWND window = WaitForProgressWindow(running);
  ASSERT_NE(window, nullptr);

  // A settings file that would stop it with an error report, were it read.
  ProgramFolder second(std::string("abc\r\n\r\n\r\n"));
  ASSERT_TRUE(second.ok());
  bool showedSomething = false;
  std::optional<DWORD> code;
  {
    // The second start falls inside the first run however long it takes to start.
    Held held(running.pid());
    ASSERT_TRUE(held.ok());
    ASSERT_TRUE(IsWindowVisible(window)) << "the first run ended before it was held";
    Process again = Process::Start(second.Cleaner());
    ASSERT_TRUE(again.started());
    WaitFor(
        [&] {
          showedSomething = showedSomething || FindTopLevel(again.pid(), nullptr, nullptr, true);
          return (code = again.WaitForExit(0)).has_value();
        },
        20000, 5);
  }
  EXPECT_EQ(code, std::optional<DWORD>(kCompleted));
  EXPECT_FALSE(showedSomething);
  EXPECT_TRUE(running.Running()) << "the first cleaner was disturbed";
  EXPECT_EQ(running.WaitForExit(120000), std::optional<DWORD>(kCompleted));
}

TEST_F(CleanerStartupTest, CancelEndsTheRunAtOnce) {
  // Each way of pressing the cancel button, while the run handles window events.
  struct Case {
    const char* how;
    void (*press)(HWND window, HWND button);
  } cases[] = {
      {"click", [](HWND, HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }},
      {"Esc",
       [](HWND, HWND button) {
         PostMessageW(button, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
         PostMessageW(button, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001));
       }},
      {"Enter",
       [](HWND, HWND button) {
         PostMessageW(button, WM_KEYDOWN, VK_RETURN, 0x001C0001);
         PostMessageW(button, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC01C0001));
       }},
      {"close box", [](HWND window, HWND) { PostMessageW(window, WM_CLOSE, 0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    SeedBusyCache();
    ProgramFolder folder(kAllOff);
    ASSERT_TRUE(folder.ok());
    Process run = Process::Start(folder.Cleaner());
    HWND window = WaitForProgressWindow(run);
    ASSERT_NE(window, nullptr);
    HWND button = FindChild(window, L"Button", nullptr);
    ASSERT_NE(button, nullptr);
    {
      // Pressed while the run is held, so that it cannot end first on a busy machine; it
      // sees the press at its next look at the window's events.
      Held held(run.pid());
      ASSERT_TRUE(held.ok());
      ASSERT_TRUE(IsWindowVisible(window)) << "the run ended before it was held";
      c.press(window, button);
    }
    EXPECT_EQ(run.WaitForExit(20000), std::optional<DWORD>(kCancelled));
  }
}

TEST_F(CleanerStartupTest, WithoutAFavoritesFolderOnlyAWarningShows) {
  const std::wstring witness = L"http://witness.example.org/no-favorites.gif";
  Commit(witness);
  RemoveTree(favorites);
  ASSERT_FALSE(FileExists(favorites));
  ProgramFolder folder(kAllOff);
  ASSERT_TRUE(folder.ok());
  Process run = Process::Start(folder.Cleaner());

  std::optional<MessageBoxView> box = WaitForMessageBox(run.pid(), kFirstWindowMs);
  ASSERT_TRUE(box.has_value()) << "no warning";
  EXPECT_EQ(box->caption, kCaption);
  // The words it always had first, then where it looked, that nothing went, what to do.
  EXPECT_EQ(box->text.rfind(L"Failed to get Favorites path.\n\n", 0), 0u)
      << std::string(box->text.begin(), box->text.end());
  EXPECT_NE(box->text.find(L"Favorites folder of " + LoginName()), std::wstring::npos);
  EXPECT_NE(box->text.find(L"Nothing has been deleted."), std::wstring::npos);
  EXPECT_NE(box->text.find(L"then start Wiskrun again"), std::wstring::npos);
  EXPECT_EQ(box->buttons.size(), 1u);
  EXPECT_EQ(FindTopLevel(run.pid(), kWindowClass, nullptr, true), nullptr)
      << "the progress window was shown";
  EXPECT_TRUE(DismissMessageBox(*box));
  EXPECT_EQ(run.WaitForExit(20000), std::optional<DWORD>(kNoFavorites));
  EXPECT_TRUE(InCache(witness)) << "the cache was touched";
}

TEST_F(CleanerStartupTest, UnreadableSettingsStopTheCleanerBeforeAnyWindow) {
  struct Case {
    const char* why;
    std::optional<std::string> settings;  // nullopt: no file
    std::vector<std::wstring> named;      // words the report must contain
  } cases[] = {
      {"missing file", std::nullopt, {L"Wiskrun.set", L"cannot be read"}},
      {"line 1 not a number", "abc\r\nne\r\nx\r\n", {L"Wiskrun.set", L"Line 1 ", L"abc"}},
      {"line 1 beyond 255", "300\r\nne\r\nx\r\n", {L"Wiskrun.set", L"Line 1 ", L"300"}},
      {"four lines", " 1 \r\nne\r\nx\r\n100\r\n", {L"Wiskrun.set", L"Line 5 "}},
      {"day count beyond 16 bits",
       " 1 \r\nne\r\nx\r\n40000\r\n40\r\n",
       {L"Wiskrun.set", L"Line 4 ", L"40000"}},
  };
  const std::wstring witness = L"http://witness.example.org/kept.gif";
  Commit(witness);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ProgramFolder folder(ProgramFolder::Settings::None);
    ASSERT_TRUE(folder.ok());
    if (c.settings) {
      ASSERT_TRUE(folder.WriteSettings(*c.settings));
    }
    Process run = Process::Start(folder.Cleaner());
    ASSERT_TRUE(run.started());

    std::optional<MessageBoxView> box = WaitForMessageBox(run.pid(), kFirstWindowMs);
    ASSERT_TRUE(box.has_value()) << "no error report";
    for (const std::wstring& word : c.named) {
      EXPECT_NE(box->text.find(word), std::wstring::npos)
          << "report lacks a word; its length is " << box->text.size();
    }
    EXPECT_EQ(box->buttons.size(), 1u);
    EXPECT_EQ(FindTopLevel(run.pid(), kWindowClass, nullptr, false), nullptr)
        << "the progress window exists before the settings were read";
    EXPECT_TRUE(DismissMessageBox(*box));
    EXPECT_EQ(run.WaitForExit(20000), std::optional<DWORD>(kSettingsFailed));
    EXPECT_TRUE(InCache(witness)) << "the cache was touched";
  }
}

}  // namespace
}  // namespace wisket::wintest

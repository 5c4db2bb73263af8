// Drives the real Wiskcfg.exe window from outside, by messages, and looks at what it writes and
// starts.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/wiskcfg/control_ids.h"
#include "settings/frm_setting.h"
#include "tests/win32/support/cleaner_stand_in.h"
#include "tests/win32/support/harness.h"

namespace wisket {
namespace {

using namespace wintest;
using win32::ControlId;
using win32::kSettingsWindowClass;

// Starts Wiskcfg.exe as a process of its own, works its controls by messages or injected keys, and
// compares the window, the settings file and the cleaner's marker with what is expected. Open
// fills folder_, process_ and window_, and the control helpers need it to have succeeded. A sent
// message returns after the program has handled it, so its effect can be checked at once. Actions
// expected to bring up a message box are posted instead, because the box is modal and would hold
// the sender. Most tests close the window before they read the final settings.
class WiskcfgGuiTest : public ::testing::Test {
 protected:
  // The prefix's stand-in for "MS UI Gothic" is a proportional face, as the real one is, so
  // that the captions fit their controls as they would on Windows.
  static void SetUpTestSuite() {
    // Wine reads its font replacements from this key. A failure is passed over, since it changes
    // only the look of the text.
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\Replacements", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
      const wchar_t face[] = L"IPAPGothic";
      // The size is in bytes and includes the terminating null, as REG_SZ wants: 11 characters of
      // two bytes make 22.
      RegSetValueExW(key, L"MS UI Gothic", 0, REG_SZ, reinterpret_cast<const BYTE*>(face),
                     sizeof face);
      RegCloseKey(key);
    }
  }

  // Starts Wiskcfg.exe in a fresh program folder whose cleaner is this program's stand-in.
  HWND Open(const std::string& settings, Language language = Language::Inherited) {
    // Replaces the folder of an earlier Open, so a test that opens the program in a loop closes
    // the previous window first.
    folder_ = std::make_unique<ProgramFolder>(settings);
    if (!folder_->ok()) return nullptr;
    // FALSE lets the copy replace a cleaner that is already in the folder.
    if (!CopyFileW(ModulePath().c_str(), folder_->Cleaner().c_str(), FALSE)) return nullptr;
    process_ = Process::Start(folder_->SettingsProgram(), language);
    // A Japanese start learns the program's process id late; the window is the only one.
    window_ = WaitForTopLevel(process_.pid(), kSettingsWindowClass, nullptr, kFirstWindowMs);
    // Null when no window came in time; callers wrap Open in ASSERT_TRUE, because the helpers are
    // of no use without it.
    return window_;
  }

  // Looked up by id on each call, so no control handle outlives the window of an earlier Open.
  HWND Get(Ctl c) const { return FindDescendantById(window_, ControlId(c)); }
  bool Ticked(Ctl c) const { return SendMessageW(Get(c), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  bool Enabled(Ctl c) const { return IsWindowEnabled(Get(c)) != FALSE; }
  std::wstring TextOf(Ctl c) const { return Text(Get(c)); }
  // The click is sent and returns only after the program has handled it. It also gives the button
  // the focus, which is how a click makes a day box validate what was typed.
  void Click(Ctl c) const { SendMessageW(Get(c), BM_CLICK, 0, 0); }
  // Moves the focus as the dialog keys do, through the window.
  void SetFocusTo(Ctl c) const {
    // With TRUE as the last argument, the first one is the handle of the control to focus.
    // SetFocus would not do, as the window belongs to a thread of another process.
    SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Get(c)), TRUE);
  }
  void Type(Ctl c, const wchar_t* text) const {
    // The system carries the WM_SETTEXT string over to the other process. The text is replaced
    // without a key press and without moving the focus, so typing alone does not leave any box.
    SendMessageW(Get(c), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }
  void SelectTab(int index) const {
    // TCM_SETCURFOCUS makes the tab control notify its parent of the change, and that switches the
    // page. TCM_SETCURSEL would move the tab silently.
    SendMessageW(Get(Ctl::TabStrip1), TCM_SETCURFOCUS, static_cast<WPARAM>(index), 0);
  }
  int CurrentTab() const {
    return static_cast<int>(SendMessageW(Get(Ctl::TabStrip1), TCM_GETCURSEL, 0, 0));
  }
  bool Closed() const {
    // Polls for up to ten seconds, as the window is destroyed by the other process in its own
    // time.
    return WaitFor([&] { return !IsWindow(window_); }, 10000);
  }
  std::string SettingsFile() const {
    // The fallback equals no settings text used here, so a file that cannot be read shows up as a
    // failed comparison.
    return ReadBytes(folder_->File(L"Wiskrun.set")).value_or("<unreadable>");
  }
  // The stand-in's marker, once it has been written whole (it holds the command line).
  bool CleanerStarted(DWORD waitMs) const {
    // Returns as soon as the marker has content. A test that expects no start waits the full time,
    // and learns only that nothing was written within it.
    return WaitFor([&] { return !ReadBytes(folder_->File(kStartedMarker)).value_or("").empty(); },
                   waitMs);
  }

  // Declared before process_, and so destroyed after it: the folder outlasts the Process object
  // started from it.
  std::unique_ptr<ProgramFolder> folder_;
  Process process_;
  HWND window_ = nullptr;
};

TEST_F(WiskcfgGuiTest, OpensWithTheBoxesOfTheFileAndTheirRules) {
  // A few favourites, so that the second page's picture shows a tree.
  const std::wstring favorites = FavoritesFolder();
  ASSERT_TRUE(MakeFolders(favorites + L"\\News"));
  WriteBytes(favorites + L"\\Example.url", "[InternetShortcut]\r\nURL=http://www.example.com/\r\n");
  WriteBytes(favorites + L"\\News\\Daily.url",
             "[InternetShortcut]\r\nURL=http://news.example.net/\r\n[Wisket]\r\nEx=Off\r\n");
  // The first line is a sum of option bits; 32 alone ticks chkLAP0. The file has no lines for the
  // days, so the boxes show 180 and 90.
  ASSERT_TRUE(Open(" 32 \r\nne\r\nhomepage|members\r\n", Language::Japanese));
  EXPECT_EQ(Text(window_), L"Internet Explorer Wisket の設定");

  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const SIZE client = ClientSize(window_);
  // The expected size is in twips, 1440 to the inch. At 96 dpi the client area is 6510 * 96 / 1440
  // = 434 pixels wide and 6045 * 96 / 1440 = 403 high.
  EXPECT_EQ(client.cx, MulDiv(6510, dpiX, 1440));
  EXPECT_EQ(client.cy, MulDiv(6045, dpiY, 1440));
  const LONG style = GetWindowLongW(window_, GWL_STYLE);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  // Windows shows the question mark button only on a window without minimize and maximize boxes,
  // so this style depends on the check above.
  EXPECT_TRUE(GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);

  struct Caption {
    Ctl control;
    const wchar_t* text;
  };
  const Caption kCaptions[] = {
      {Ctl::chkRun0, L"履歴の削除(&H)"},
      {Ctl::chkRun2, L"サイトのアイコンをローカルにコピーし，置き換える(&F)"},
      {Ctl::chkLAP0, L"古いキャッシュの削除(&M):"},
      {Ctl::lblDay1, L"保存する日数(&T):"},
      {Ctl::chkRoot, L"WWW サーバーのルートリンクは階層下に他のサーバー名を含める(&E):"},
      {Ctl::Label3, L"( 複数指定するときは | で区切る）"},
      {Ctl::chkRun3, L"終了後、Wisket を実行する(&R)"},
      {Ctl::cmdCancel, L"ｷｬﾝｾﾙ"},
      {Ctl::txtOrg, L"ne"},
      {Ctl::txtStr, L"homepage|members"},
      {Ctl::txtDay0, L"180"},
      {Ctl::txtDay1, L"90"},
  };
  for (const Caption& c : kCaptions) {
    SCOPED_TRACE(ControlId(c.control));
    EXPECT_EQ(TextOf(c.control), c.text);
  }

  for (Ctl c : {Ctl::chkRun0, Ctl::chkRun1, Ctl::chkRun2, Ctl::chkRun3, Ctl::chkRoot, Ctl::chkLAP1})
    EXPECT_FALSE(Ticked(c)) << ControlId(c);
  EXPECT_TRUE(Ticked(Ctl::chkLAP0));
  // chkLAP1 is enabled although its own group is still grey: it is the box that brings the group
  // to life.
  for (Ctl c : {Ctl::lblDay0, Ctl::txtDay0, Ctl::updDay0, Ctl::fraLAP0, Ctl::chkLAP1})
    EXPECT_TRUE(Enabled(c)) << ControlId(c);
  // Every label greys with its box.
  for (Ctl c : {Ctl::lblDay1, Ctl::txtDay1, Ctl::updDay1, Ctl::fraLAP1, Ctl::lblHead0, Ctl::txtOrg,
                Ctl::lblHead1, Ctl::txtStr, Ctl::Label3, Ctl::fraRoot})
    EXPECT_FALSE(Enabled(c)) << ControlId(c);
  EXPECT_TRUE(IsWindowVisible(Get(Ctl::fraStage0)));
  EXPECT_FALSE(IsWindowVisible(Get(Ctl::fraStage1)));
  Screenshot(L"wiskcfg-page1");

  // Ticking the box must enable the same six controls that were just found disabled.
  Click(Ctl::chkRoot);
  EXPECT_TRUE(Ticked(Ctl::chkRoot));
  for (Ctl c : {Ctl::fraRoot, Ctl::lblHead0, Ctl::txtOrg, Ctl::lblHead1, Ctl::txtStr, Ctl::Label3})
    EXPECT_TRUE(Enabled(c)) << ControlId(c);
  Click(Ctl::chkLAP1);
  EXPECT_TRUE(Enabled(Ctl::txtDay1));
  Click(Ctl::chkLAP0);
  EXPECT_FALSE(Enabled(Ctl::txtDay0));

  SelectTab(1);
  EXPECT_EQ(CurrentTab(), 1);
  EXPECT_FALSE(IsWindowVisible(Get(Ctl::fraStage0)));
  EXPECT_TRUE(IsWindowVisible(Get(Ctl::fraStage1)));
  EXPECT_TRUE(IsWindowVisible(Get(Ctl::trvBm)));
  Screenshot(L"wiskcfg-page2");
  SelectTab(0);
  EXPECT_TRUE(IsWindowVisible(Get(Ctl::fraStage0)));

  // Everything clicked above is dropped. The file keeps its three lines, without the day lines
  // that OK would add.
  Click(Ctl::cmdCancel);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(SettingsFile(), " 32 \r\nne\r\nhomepage|members\r\n");
  EXPECT_FALSE(CleanerStarted(1500));
}

// Any user interface language but Japanese gets the English table, every text of it.
TEST_F(WiskcfgGuiTest, TheEnglishWindowShowsEveryTextInEnglish) {
  ASSERT_TRUE(Open(" 32 \r\nne\r\nhomepage|members\r\n"));
  EXPECT_EQ(Text(window_), L"Internet Explorer Wisket Settings");
  struct Caption {
    Ctl control;
    const wchar_t* text;
  };
  // The texts are compared with their ampersands, so an access key that moves to another letter
  // fails here as well.
  const Caption kCaptions[] = {
      {Ctl::chkRun0, L"Delete the &history"},
      {Ctl::chkLAP0, L"Delete ol&d caches:"},
      {Ctl::lblDay1, L"Days &to keep:"},
      {Ctl::lblHead0, L"Except &organizations:"},
      {Ctl::Label3, L"(separate several with |)"},
      {Ctl::chkRun3, L"&Run Wisket afterwards"},
      {Ctl::cmdOk, L"OK"},
      {Ctl::cmdCancel, L"Cancel"},
      // The group frames carry their titles for screen readers: a caption of their own or the
      // check box on their edge.
      {Ctl::fraRun, L"Clean:"},
      {Ctl::fraLAP1, L"Delete old cook&ies:"},
      {Ctl::fraRoot, L"A root link to a WWW s&erver also protects the servers below it:"},
  };
  for (const Caption& c : kCaptions) {
    SCOPED_TRACE(ControlId(c.control));
    EXPECT_EQ(TextOf(c.control), c.text);
  }
  // A screen reader names a box by the label just before it.
  for (auto [label, box] :
       {std::pair{Ctl::lblDay0, Ctl::txtDay0}, std::pair{Ctl::lblDay1, Ctl::txtDay1},
        std::pair{Ctl::lblHead0, Ctl::txtOrg}, std::pair{Ctl::lblHead1, Ctl::txtStr}})
    EXPECT_EQ(GetWindow(Get(box), GW_HWNDPREV), Get(label)) << ControlId(box);
  Screenshot(L"wiskcfg-page1-english");
  Click(Ctl::cmdCancel);
  EXPECT_TRUE(Closed());
}

// The English window with the 9-point message font of Windows 10 and 11 (a face of Arial's
// widths), for the README's picture; tests/win32/layout_test.cpp checks its layout.
TEST_F(WiskcfgGuiTest, TheEnglishWindowAtNinePoints) {
  ASSERT_TRUE(UseMessageFont(L"Liberation Sans"));
  const bool opened = Open(" 32 \r\nne\r\nhomepage|members\r\n");
  // Comes before the ASSERT on purpose: a failed ASSERT leaves the test at once and would skip
  // this call, and the face would stay set for the tests that follow.
  UseMessageFont(L"");
  ASSERT_TRUE(opened);
  EXPECT_EQ(TextOf(Ctl::chkRun0), L"Delete the &history");
  Screenshot(L"wiskcfg-page1-english-9pt");
  Click(Ctl::cmdCancel);
  EXPECT_TRUE(Closed());
}

TEST_F(WiskcfgGuiTest, DayBoxesAreCorrectedWhenLeftAndOkWritesTheSpinners) {
  // 96 is 32 + 64, so both day groups are ticked and both boxes can be edited.
  ASSERT_TRUE(Open(" 96 \r\nne|\r\n\r\n"));
  Type(Ctl::txtDay0, L"999");
  Click(Ctl::chkRun1);  // moving the focus to a box validates the day box
  // A number above the range is pulled to its upper end, 720; one below it, such as -5 further
  // down, is pulled to 0.
  EXPECT_EQ(TextOf(Ctl::txtDay0), L"720");
  EXPECT_TRUE(Ticked(Ctl::chkRun1));
  Type(Ctl::txtDay1, L"-5");
  Click(Ctl::chkRun1);
  EXPECT_EQ(TextOf(Ctl::txtDay1), L"0");
  Type(Ctl::txtDay0, L"80");
  Click(Ctl::cmdOk);
  ASSERT_TRUE(Closed());
  // chkRun1 was clicked twice and is clear again, so the sum stays 96. The separator at the end of
  // "ne|" is gone, and the corrected days follow as lines four and five.
  EXPECT_EQ(SettingsFile(), " 96 \r\nne\r\n\r\n80\r\n0\r\n");
  EXPECT_FALSE(CleanerStarted(1500));
}

TEST_F(WiskcfgGuiTest, TheSpinnerArrowsAndKeysChangeTheBoxAndOkWritesTheirValue) {
  // The fourth and fifth lines hold the days: 719 is one step below the upper end, and 5 has room
  // to move.
  ASSERT_TRUE(Open(" 96 \r\n\r\n\r\n719\r\n5\r\n"));
  HWND spinner = Get(Ctl::updDay1);
  RECT r;
  GetClientRect(spinner, &r);
  // Halfway across and a quarter of the way down the spinner, which is inside its upper arrow.
  const LPARAM upper = MAKELPARAM(r.right / 2, r.bottom / 4);
  SendMessageW(spinner, WM_LBUTTONDOWN, MK_LBUTTON, upper);
  // An up-down control repeats while the button is held, so the release has to follow for the
  // value to go just from 5 to 6.
  SendMessageW(spinner, WM_LBUTTONUP, 0, upper);
  EXPECT_EQ(TextOf(Ctl::txtDay1), L"6");
  // The up arrow key in the box, pressed and released twice: the second stops at the end of
  // the range.
  for (int i = 0; i < 2; ++i) {
    PostMessageW(Get(Ctl::txtDay0), WM_KEYDOWN, VK_UP, 1);
    // Windows sends a key release with bits 30 and 31 set and a repeat count of 1, which is this
    // value.
    PostMessageW(Get(Ctl::txtDay0), WM_KEYUP, VK_UP, static_cast<LPARAM>(0xC0000001));
  }
  EXPECT_TRUE(WaitFor([&] { return TextOf(Ctl::txtDay0) == L"720"; }, 3000));
  Click(Ctl::cmdOk);
  ASSERT_TRUE(Closed());
  EXPECT_EQ(SettingsFile(), " 96 \r\n\r\n\r\n720\r\n6\r\n");
}

TEST_F(WiskcfgGuiTest, ADayBoxThatIsNotANumberBlocksOkEnterAndTheTabButNotCancel) {
  for (const wchar_t* text : {L"ab", L""}) {
    SCOPED_TRACE(text[0] ? "ab" : "empty");
    // 112 is 16 + 32 + 64. The 16 ticks the run box, so an OK that got through would start the
    // cleaner and be caught by the check after the loop.
    const std::string settings = " 112 \r\n\r\n\r\n100\r\n40\r\n";
    ASSERT_TRUE(Open(settings));
    Type(Ctl::txtDay1, text);
    // OK, clicked or pressed with Enter, says which box holds what it cannot take.
    for (bool enter : {false, true}) {
      SCOPED_TRACE(enter ? "Enter" : "a click on OK");
      // Enter goes to the day box itself and reaches OK by way of the dialog keys; the other round
      // clicks the button. Both must end in the same message.
      if (enter)
        PostMessageW(Get(Ctl::txtDay1), WM_KEYDOWN, VK_RETURN, 0);
      else
        PostMessageW(Get(Ctl::cmdOk), BM_CLICK, 0, 0);
      const std::optional<MessageBoxView> box = WaitForMessageBox(process_.pid(), kFirstWindowMs);
      ASSERT_TRUE(box);
      EXPECT_EQ(box->caption, L"Internet Explorer Wisket Settings");
      EXPECT_NE(box->text.find(L"\"Days to keep\" of \"Delete old cookies\""), std::wstring::npos)
          << box->text.c_str();
      EXPECT_NE(box->text.find(L"from 0 to 720"), std::wstring::npos);
      EXPECT_TRUE(DismissMessageBox(*box));
    }
    SelectTab(1);
    // The first tab must be the current one again within two seconds, with its page still showing.
    EXPECT_TRUE(WaitFor([&] { return CurrentTab() == 0; }, 2000));
    EXPECT_TRUE(IsWindowVisible(Get(Ctl::fraStage0)));
    Click(Ctl::chkRun0);
    EXPECT_FALSE(Ticked(Ctl::chkRun0)) << "a click that would leave the box is dropped";
    // Leaves time for a late close, so that the window found below has really stayed.
    Sleep(300);
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_EQ(TextOf(Ctl::txtDay1), text);
    EXPECT_EQ(SettingsFile(), settings);

    // Cancel has to work while the box still holds the bad text, or the user could not get out
    // without correcting it.
    Click(Ctl::cmdCancel);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(SettingsFile(), settings);
  }
  EXPECT_FALSE(CleanerStarted(1000));
}

TEST_F(WiskcfgGuiTest, OkWithTheRunBoxStartsTheCleanerFromTheProgramFolder) {
  // The number is accepted without the blanks that the program writes around it.
  ASSERT_TRUE(Open("255\r\n\r\n\r\n"));
  EXPECT_TRUE(Ticked(Ctl::chkRun3));
  Click(Ctl::cmdOk);
  ASSERT_TRUE(Closed());
  // 255 is 127 + 128, and only the seven bits up to 64 are written back, so the file says 127. The
  // default days are written out as well.
  EXPECT_EQ(SettingsFile(), " 127 \r\n\r\n\r\n180\r\n90\r\n");
  ASSERT_TRUE(CleanerStarted(15000));
  const std::string commandLine = ReadBytes(folder_->File(kStartedMarker)).value_or("");
  EXPECT_NE(commandLine.find("Wiskrun.exe"), std::string::npos) << commandLine;
}

TEST_F(WiskcfgGuiTest, AMissingCleanerIsReportedAfterTheSettingsWereWritten) {
  ASSERT_TRUE(Open(" 16 \r\n\r\n\r\n"));
  ASSERT_TRUE(DeleteFileW(folder_->Cleaner().c_str()));
  PostMessageW(Get(Ctl::cmdOk), BM_CLICK, 0, 0);
  const std::optional<MessageBoxView> box = WaitForMessageBox(process_.pid(), kFirstWindowMs);
  ASSERT_TRUE(box);
  EXPECT_NE(box->text.find(folder_->Cleaner()), std::wstring::npos) << box->text.c_str();
  EXPECT_FALSE(IsWindow(window_)) << "the window closed before the cleaner was started";
  // The save comes before the start, so a cleaner that cannot be started costs none of the
  // settings.
  EXPECT_EQ(SettingsFile(), " 16 \r\n\r\n\r\n180\r\n90\r\n");
  EXPECT_TRUE(DismissMessageBox(*box));
  // The process outlives its window here, as it ends only after the message has been dismissed.
  EXPECT_TRUE(process_.WaitForExit(10000).has_value());
}

TEST_F(WiskcfgGuiTest, AFailedSaveKeepsTheWindowAndTheSecondOkWritesEverything) {
  ASSERT_TRUE(Open(" 8 \r\n\r\n\r\n"));
  const std::wstring file = folder_->File(L"Wiskrun.set");
  // The attribute makes writing fail but not reading, so SettingsFile can still show that the old
  // content is intact.
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  Click(Ctl::chkRun0);
  Type(Ctl::txtOrg, L"edited");
  PostMessageW(Get(Ctl::cmdOk), BM_CLICK, 0, 0);
  std::optional<MessageBoxView> box = WaitForMessageBox(process_.pid(), kFirstWindowMs);
  ASSERT_TRUE(box);
  // The second search begins one character after the first hit, so it finds only a repeated path.
  // If the path is missing, npos + 1 wraps to 0 and the search just runs again from the start.
  const std::size_t first = box->text.find(file);
  EXPECT_NE(first, std::wstring::npos) << box->text.c_str();
  EXPECT_EQ(box->text.find(file, first + 1), std::wstring::npos) << "the path once";
  EXPECT_NE(box->text.find(L"press OK again"), std::wstring::npos) << box->text.c_str();
  EXPECT_TRUE(DismissMessageBox(*box));
  Sleep(300);
  ASSERT_TRUE(IsWindow(window_)) << "the window stays open";
  EXPECT_TRUE(Ticked(Ctl::chkRun0));
  EXPECT_EQ(TextOf(Ctl::txtOrg), L"edited");
  // The failed save must leave the old content whole, not an empty or half-written file.
  EXPECT_EQ(SettingsFile(), " 8 \r\n\r\n\r\n");

  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL));
  Click(Ctl::cmdOk);
  ASSERT_TRUE(Closed());
  // 8 + 1 = 9: the tick on chkRun0 and the text edited before the failed OK are both in the file.
  EXPECT_EQ(SettingsFile(), " 9 \r\nedited\r\n\r\n180\r\n90\r\n");
  EXPECT_EQ(process_.WaitForExit(10000), std::optional<DWORD>(0)) << "the last OK succeeded";
}

TEST_F(WiskcfgGuiTest, TextTheCodePageCannotStoreSendsTheFocusToItsBox) {
  // The English prefix's code page 1252 has no Japanese characters.
  ASSERT_TRUE(Open(" 8 \r\nne\r\n\r\n"));
  // Set without moving the focus, so the focus found in this box later was put there by the
  // program.
  Type(Ctl::txtStr, L"会社");
  PostMessageW(Get(Ctl::cmdOk), BM_CLICK, 0, 0);
  std::optional<MessageBoxView> box = WaitForMessageBox(process_.pid(), kFirstWindowMs);
  ASSERT_TRUE(box);
  EXPECT_NE(box->text.find(L"\"Except server names containing\""), std::wstring::npos)
      << box->text.c_str();
  EXPECT_TRUE(DismissMessageBox(*box));
  // GetFocus sees only the calling thread's own windows, so the focus is asked for by the id of
  // the thread that owns this one.
  const DWORD thread = GetWindowThreadProcessId(window_, nullptr);
  EXPECT_TRUE(WaitFor(
      [&] {
        GUITHREADINFO info = {};
        // GetGUIThreadInfo fails unless the size is filled in first.
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) && info.hwndFocus == Get(Ctl::txtStr);
      },
      3000));
  EXPECT_EQ(SettingsFile(), " 8 \r\nne\r\n\r\n");
  // Cancelling does not turn the failed OK into a success: the exit code is still 1.
  Click(Ctl::cmdCancel);
  ASSERT_TRUE(Closed());
  EXPECT_EQ(process_.WaitForExit(10000), std::optional<DWORD>(1)) << "the last OK failed";
}

TEST_F(WiskcfgGuiTest, CtrlTabAndCtrlPageDownSwitchPagesButNotPastADueDayBox) {
  ASSERT_TRUE(Open(" 32 \r\n\r\n\r\n"));
  // Injected keys go to the foreground window, so it has to be this one first. Posted keys would
  // not do here, because they do not make Ctrl count as held.
  SetForegroundWindow(window_);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window_; }, 3000));
  // The keys are released in reverse order, which leaves Ctrl up for the next combination.
  Keys({{VK_CONTROL, true}, {VK_TAB, true}, {VK_TAB, false}, {VK_CONTROL, false}});
  EXPECT_TRUE(WaitFor([&] { return CurrentTab() == 1; }, 3000)) << "Ctrl+Tab";
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(Get(Ctl::fraStage1)) != FALSE; }, 3000));
  // There are only two pages, so going forward from the second wraps round to the first. Going
  // back from the first wraps to the second in the same way.
  Keys({{VK_CONTROL, true}, {VK_NEXT, true}, {VK_NEXT, false}, {VK_CONTROL, false}});
  EXPECT_TRUE(WaitFor([&] { return CurrentTab() == 0; }, 3000)) << "Ctrl+PageDown";
  Keys({{VK_CONTROL, true},
        {VK_SHIFT, true},
        {VK_TAB, true},
        {VK_TAB, false},
        {VK_SHIFT, false},
        {VK_CONTROL, false}});
  EXPECT_TRUE(WaitFor([&] { return CurrentTab() == 1; }, 3000)) << "Ctrl+Shift+Tab";
  Keys({{VK_CONTROL, true}, {VK_PRIOR, true}, {VK_PRIOR, false}, {VK_CONTROL, false}});
  EXPECT_TRUE(WaitFor([&] { return CurrentTab() == 0; }, 3000)) << "Ctrl+PageUp";

  // A day box that is not a number keeps its page, as against a click on the tab.
  Type(Ctl::txtDay0, L"ab");
  // The page is held back when the box is left, so the focus has to be in it; Type alone does not
  // put it there.
  SetFocusTo(Ctl::txtDay0);
  Keys({{VK_CONTROL, true}, {VK_NEXT, true}, {VK_NEXT, false}, {VK_CONTROL, false}});
  // A fixed wait, as the tab is already at 0 and polling for 0 would succeed before the keys were
  // handled.
  Sleep(500);
  EXPECT_EQ(CurrentTab(), 0);
  EXPECT_TRUE(IsWindowVisible(Get(Ctl::fraStage0)));
  Click(Ctl::cmdCancel);
  EXPECT_TRUE(Closed());
}

TEST_F(WiskcfgGuiTest, TheDefaultButtonLookFollowsTheFocusAndEnterPressesIt) {
  ASSERT_TRUE(Open(" 0 \r\n\r\n\r\n"));
  // The button type is a number in the low bits, not a flag, so it is masked and compared whole.
  // Testing the bit of BS_DEFPUSHBUTTON, 1, would also match BS_AUTOCHECKBOX, which is 3.
  auto isDefault = [&](Ctl c) {
    return (GetWindowLongW(Get(c), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  };
  EXPECT_TRUE(isDefault(Ctl::cmdOk));
  SetFocusTo(Ctl::cmdOk);
  PostMessageW(Get(Ctl::cmdOk), WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(WaitFor([&] { return isDefault(Ctl::cmdCancel); }, 3000)) << "Tab onto Cancel";
  EXPECT_FALSE(isDefault(Ctl::cmdOk));
  // The next Tab leads to a control that is not a push button, and the default look then goes back
  // to OK.
  PostMessageW(Get(Ctl::cmdCancel), WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(WaitFor([&] { return isDefault(Ctl::cmdOk); }, 3000)) << "Tab past the buttons";
  EXPECT_FALSE(isDefault(Ctl::cmdCancel));

  SetFocusTo(Ctl::cmdCancel);
  ASSERT_TRUE(WaitFor([&] { return isDefault(Ctl::cmdCancel); }, 3000));
  // Enter presses the focused button, not the one that is the default elsewhere.
  PostMessageW(Get(Ctl::cmdCancel), WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_TRUE(Closed()) << "Enter pressed the focused Cancel";
  // An OK would have added the two day lines even with nothing edited, so the unchanged file tells
  // the buttons apart.
  EXPECT_EQ(SettingsFile(), " 0 \r\n\r\n\r\n") << "nothing written";
}

TEST_F(WiskcfgGuiTest, FullWidthDigitsInADayBoxAreTheirNumber) {
  ASSERT_TRUE(Open(" 32 \r\n\r\n\r\n"));
  // These are the full-width forms of 1 and 2. They are read as 12 and saved as plain digits.
  Type(Ctl::txtDay0, L"\uFF11\uFF12");
  Click(Ctl::cmdOk);
  ASSERT_TRUE(Closed()) << "accepted";
  EXPECT_EQ(SettingsFile(), " 32 \r\n\r\n\r\n12\r\n90\r\n");
}

TEST_F(WiskcfgGuiTest, AccessKeysHelpKeyAndEscape) {
  // 48 is 16 + 32: the run box is ticked, so the last check means something, and the first day box
  // is enabled and can take the focus.
  ASSERT_TRUE(Open(" 48 \r\n\r\n\r\n"));
  const DWORD thread = GetWindowThreadProcessId(window_, nullptr);
  // Null when the query fails, which matches no control, so the waits below simply go on polling.
  auto focus = [&] {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
  };
  // Bit 29 of the last argument says that Alt is held, which makes the letter an access key.
  PostMessageW(window_, WM_SYSCHAR, L'h', 1 << 29);  // Alt+H
  EXPECT_TRUE(WaitFor([&] { return Ticked(Ctl::chkRun0); }, 3000));
  EXPECT_TRUE(WaitFor([&] { return focus() == Get(Ctl::chkRun0); }, 3000));
  PostMessageW(Get(Ctl::chkRun0), WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(WaitFor([&] { return focus() == Get(Ctl::chkRun1); }, 3000));
  PostMessageW(window_, WM_SYSCHAR, L'k', 1 << 29);  // Alt+K: the box after the label
  EXPECT_TRUE(WaitFor([&] { return focus() == Get(Ctl::txtDay0); }, 3000));

  // Context help without a help file, then with one the viewer cannot read: nothing shows,
  // and the window goes on.
  PostMessageW(Get(Ctl::txtDay0), WM_KEYDOWN, VK_F1, 0);
  // Nothing is expected to happen, so there is no event to wait for; the pause gives the program
  // time to handle the key before the next step.
  Sleep(500);
  WriteBytes(folder_->File(L"Wiskrun.chm"), "not a help file");
  PostMessageW(Get(Ctl::txtDay0), WM_KEYDOWN, VK_F1, 0);
  Sleep(1000);
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_TRUE(process_.Running());

  // Escape acts as Cancel whichever control receives it. The box ticked with Alt+H is lost, and
  // the file still says 48, not 49.
  PostMessageW(Get(Ctl::chkRun0), WM_KEYDOWN, VK_ESCAPE, 0);
  ASSERT_TRUE(Closed());
  EXPECT_EQ(SettingsFile(), " 48 \r\n\r\n\r\n");
  EXPECT_FALSE(CleanerStarted(1500));
}

// The Japanese captions of the day groups' boxes end in "(&M):" and "(&N):", as the others
// end in their keys: Alt with the letter ticks the box and gives it the focus.
TEST_F(WiskcfgGuiTest, TheJapaneseDayGroupsTakeAltMAndAltN) {
  ASSERT_TRUE(Open(" 0 \r\n\r\n\r\n", Language::Japanese));
  const DWORD thread = GetWindowThreadProcessId(window_, nullptr);
  auto focus = [&] {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
  };
  const struct {
    wchar_t key;
    Ctl box, days;
  } kGroups[] = {{L'm', Ctl::chkLAP0, Ctl::txtDay0}, {L'n', Ctl::chkLAP1, Ctl::txtDay1}};
  for (const auto& g : kGroups) {
    SCOPED_TRACE(static_cast<char>(g.key));
    // The access key toggles the box, so it must start clear for the key to tick it.
    ASSERT_FALSE(Ticked(g.box));
    PostMessageW(window_, WM_SYSCHAR, g.key, 1 << 29);
    EXPECT_TRUE(WaitFor([&] { return focus() == Get(g.box); }, 3000));
    // Ticking the box has to enable the day box of its group too, so both are awaited together.
    EXPECT_TRUE(WaitFor([&] { return Ticked(g.box) && Enabled(g.days); }, 3000));
  }
  Click(Ctl::cmdCancel);
  EXPECT_TRUE(Closed());
}

TEST_F(WiskcfgGuiTest, ASecondInstanceEndsAtOnceAndTheFirstStays) {
  ASSERT_TRUE(Open(" 0 \r\n\r\n\r\n"));
  // Started from the same folder while the first window is still open. It must leave with 0, the
  // code of success, and show no window.
  Process second = Process::Start(folder_->SettingsProgram());
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.WaitForExit(10000), std::optional<DWORD>(0));
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_EQ(FindTopLevel(second.pid(), nullptr, nullptr), nullptr);
  Click(Ctl::cmdCancel);
  EXPECT_TRUE(Closed());
}

TEST_F(WiskcfgGuiTest, AnUnreadableSettingsFileIsReportedBeforeAnyWindow) {
  // Files of three or five lines are accepted in the other tests; this one has four. Open is not
  // used because it would wait for a settings window that must not appear.
  folder_ = std::make_unique<ProgramFolder>(" 1 \r\n\r\n\r\n4\r\n");
  ASSERT_TRUE(folder_->ok());
  process_ = Process::Start(folder_->SettingsProgram());
  const std::optional<MessageBoxView> box = WaitForMessageBox(process_.pid(), kFirstWindowMs);
  ASSERT_TRUE(box);
  EXPECT_NE(box->text.find(L"Wiskrun.set"), std::wstring::npos);
  EXPECT_EQ(FindTopLevel(process_.pid(), kSettingsWindowClass, nullptr, true), nullptr);
  EXPECT_TRUE(DismissMessageBox(*box));
  // The program ends with 1 once the message is dismissed, without going on to default settings.
  EXPECT_EQ(process_.WaitForExit(10000), std::optional<DWORD>(1));
}

TEST_F(WiskcfgGuiTest, WithoutAFavouritesFolderTheFirstVisitToTheTreeWarnsUnderTheTitle) {
  const std::wstring favorites = FavoritesFolder();
  ASSERT_FALSE(favorites.empty());
  // The program is started only after the folder has gone, so it never finds one.
  RemoveTree(favorites);
  ASSERT_TRUE(Open(" 0 \r\n\r\n\r\n"));
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    // Posted: the warning is modal, and a sent message would wait for it.
    PostMessageW(Get(Ctl::TabStrip1), TCM_SETCURFOCUS, 1, 0);
    // The first visit gets the long wait, since the warning must come. The second expects none and
    // always uses up its 1.5 seconds.
    const std::optional<MessageBoxView> box =
        WaitForMessageBox(process_.pid(), visit == 0 ? kFirstWindowMs : 1500);
    if (visit == 0) {
      ASSERT_TRUE(box);
      EXPECT_EQ(box->text, L"Failed to get Favorites path.");
      EXPECT_EQ(box->caption, L"Internet Explorer Wisket Settings");
      EXPECT_TRUE(DismissMessageBox(*box));
    } else {
      EXPECT_FALSE(box) << "said once";
    }
    // The page is shown in both rounds: the warning does not keep the user from the tree.
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(Get(Ctl::fraStage1)) != FALSE; }, 2000));
    // Back to the first page, so that the next round is a fresh visit. This can be sent, as no
    // warning is expected on the way back.
    SelectTab(0);
  }
  Click(Ctl::cmdOk);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(SettingsFile(), " 0 \r\n\r\n\r\n180\r\n90\r\n");
  // Puts the folder back, empty, for whatever runs next in the same prefix.
  MakeFolders(favorites);
}

}  // namespace
}  // namespace wisket

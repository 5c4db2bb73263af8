// The settings window's context help, seen from the help viewer's side: a stand-in hhctrl.ocx,
// installed as the system's own in this test's private prefix, records what the window asks
// of it. F1 on a control, the title bar's "?" button (WM_HELP) and the context menu ask for
// the control's popup topic in the help file beside the programs; and every help id the window
// uses has a topic in both popup-topic files of the built Wiskrun.chm.
#include <windows.h>

#include <htmlhelp.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/wiskcfg/control_ids.h"
#include "settings/frm_setting.h"
#include "tests/win32/support/harness.h"

namespace wisket {
namespace {

using namespace wintest;
using win32::ControlId;
using win32::kSettingsWindowClass;

// The popup topics the window asks the help viewer for, by the language of its texts.
constexpr wchar_t kHelpPopupTopics[] = L"Wiskrun.chm::/Wiskrun_pop.txt";
constexpr wchar_t kHelpPopupTopicsEnglish[] = L"Wiskrun.chm::/Wiskrun_pop_en.txt";

const std::string kSettings = " 8 \r\nne\r\nhomepage|members\r\n100\r\n40\r\n";

BOOL CALLBACK Collect(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}

std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> all;
  EnumChildWindows(window, Collect, reinterpret_cast<LPARAM>(&all));
  return all;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string Narrow(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

class WiskcfgHelpTest : public ::testing::Test {
 protected:
  // The stand-in replaces the prefix's help viewer in the system folder, and the override
  // makes Wine load that file rather than its built-in one.
  static void SetUpTestSuite() {
    // The prefix shares its system files with others by hard link: the old file goes first,
    // so that the copy is a file of this prefix alone.
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring viewer = std::wstring(system, length) + L"\\hhctrl.ocx";
    installed_ = length > 0 && length < MAX_PATH && DeleteFileW(viewer.c_str()) &&
                 CopyFileW(StandInDll(L"hhctrl.ocx").c_str(), viewer.c_str(), TRUE);
    installed_ = installed_ && PreferNativeDll(L"hhctrl.ocx", L"native");
  }

  void SetUp() override {
    ASSERT_TRUE(installed_) << "the stand-in help viewer could not be installed";
    folder_ = std::make_unique<ProgramFolder>(kSettings);
    ASSERT_TRUE(folder_->ok());
    log_ = folder_->File(L"help-calls.log");
    SetEnvironmentVariableW(L"WISKET_STAND_IN_LOG", log_.c_str());
  }
  void TearDown() override {
    process_.Kill();
    SetEnvironmentVariableW(L"WISKET_STAND_IN_LOG", nullptr);
  }

  HWND Open(bool withHelpFile, Language language = Language::Inherited) {
    if (withHelpFile &&
        !CopyFileW(DistFile(L"Wiskrun.chm").c_str(), folder_->File(L"Wiskrun.chm").c_str(), FALSE))
      return nullptr;
    process_ = Process::Start(folder_->SettingsProgram(), language);
    window_ = WaitForTopLevel(process_.pid(), kSettingsWindowClass, nullptr, kFirstWindowMs);
    return window_;
  }
  HWND Get(Ctl c) const { return FindDescendantById(window_, ControlId(c)); }

  // The help viewer's calls so far, without the line of its loading.
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    for (const std::string& line : Lines(ReadBytes(log_).value_or("")))
      if (line.rfind("loaded ", 0) != 0) calls.push_back(line);
    return calls;
  }
  // What one action made the window ask: the new call, or empty when none came in time.
  std::string CallAfter(const std::function<void()>& action, DWORD waitMs = 2000) const {
    const std::size_t before = Calls().size();
    action();
    if (!WaitFor([&] { return Calls().size() > before; }, waitMs)) return "";
    return Calls()[before];
  }
  std::string Popup(const wchar_t* topics, DWORD id) const {
    return "HtmlHelpW " + std::to_string(HH_DISPLAY_TEXT_POPUP) + " " + Narrow(folder_->Path()) +
           "\\" + Narrow(topics) + " " + std::to_string(id);
  }

  static bool installed_;
  std::unique_ptr<ProgramFolder> folder_;
  std::wstring log_;
  Process process_;
  HWND window_ = nullptr;
};
bool WiskcfgHelpTest::installed_ = false;

// The topic ids of one popup-topic file inside the help file, read out with chmls.
std::set<DWORD> TopicsInHelpFile(const std::wstring& unixChm, const std::wstring& topics) {
  const std::wstring out = Env(L"WISKET_DIST") + L"/../help-check-" +
                           std::to_wstring(GetCurrentProcessId()) + L"-" + topics;
  const std::optional<int> status = RunUnix(L"chmls extract '" + unixChm + L"' '/" + topics +
                                            L"' '" + out + L"' >/dev/null 2>&1");
  std::set<DWORD> ids;
  if (status != std::optional<int>(0)) return ids;
  const std::string text = ReadBytes(FromUnixPath(out)).value_or("");
  DeleteFileW(FromUnixPath(out).c_str());
  for (const std::string& line : Lines(text))
    if (line.rfind(".topic ", 0) == 0) ids.insert(std::stoul(line.substr(7)));
  return ids;
}

TEST_F(WiskcfgHelpTest, F1OnEachControlAsksForItsTopicAndEveryTopicIsInTheHelpFile) {
  ASSERT_TRUE(Open(true));
  // Every control of the window, each pressed F1 on in turn: the ids the window uses.
  std::map<HWND, std::string> asked;
  for (HWND control : Descendants(window_))
    asked[control] = CallAfter([&] { PostMessageW(control, WM_KEYDOWN, VK_F1, 0); }, 500);

  const struct {
    Ctl control;
    DWORD id;  // 0: no help
  } rows[] = {
      {Ctl::chkRun0, 1000},  {Ctl::chkRun2, 1002}, {Ctl::txtDay0, 1003},
      {Ctl::updDay1, 1004},  // a spinner inside its frame
      {Ctl::lblHead1, 1007}, {Ctl::txtStr, 1007},  {Ctl::chkRun3, 1008},
      {Ctl::trvBm, 1009},  // on the hidden page
      {Ctl::cmdOk, 0},       {Ctl::cmdCancel, 0},  {Ctl::TabStrip1, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.control));
    ASSERT_NE(Get(row.control), nullptr);
    EXPECT_EQ(asked[Get(row.control)], row.id ? Popup(kHelpPopupTopicsEnglish, row.id) : "");
  }

  std::set<DWORD> used;
  for (const auto& [control, call] : asked) {
    if (call.empty()) continue;
    EXPECT_EQ(call.rfind(Popup(kHelpPopupTopicsEnglish, 0).substr(0, call.rfind(' ')), 0), 0u)
        << call;
    used.insert(std::stoul(call.substr(call.rfind(' ') + 1)));
  }
  EXPECT_GE(used.size(), 10u) << "fewer controls with help than the window has";
  const std::wstring chm = Env(L"WISKET_DIST") + L"/Wiskrun.chm";
  for (const wchar_t* topics : {L"Wiskrun_pop.txt", L"Wiskrun_pop_en.txt"}) {
    SCOPED_TRACE(Narrow(topics));
    const std::set<DWORD> present = TopicsInHelpFile(chm, topics);
    for (DWORD id : used) EXPECT_EQ(present.count(id), 1u) << "no topic " << id;
  }
}

TEST_F(WiskcfgHelpTest, TheHelpButtonAndTheContextMenuAskForTheControlsTopic) {
  ASSERT_TRUE(Open(true));
  HWND box = Get(Ctl::txtOrg);
  ASSERT_NE(box, nullptr);
  RECT r = ScreenRect(box);

  // The "?" button, then a click on the control: Windows sends WM_HELP.
  HELPINFO info = {};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = ControlId(Ctl::txtOrg);
  info.hItemHandle = box;
  info.MousePos = POINT{r.left + 5, r.top + 5};
  EXPECT_EQ(CallAfter([&] { SendMessageW(window_, WM_HELP, 0, reinterpret_cast<LPARAM>(&info)); }),
            Popup(kHelpPopupTopicsEnglish, 1006));

  // Shift+F1 does what F1 does.
  EXPECT_EQ(CallAfter([&] {
              PostMessageW(box, WM_KEYDOWN, VK_SHIFT, 0);
              PostMessageW(box, WM_KEYDOWN, VK_F1, 0);
              PostMessageW(box, WM_KEYUP, VK_SHIFT, 0);
            }),
            Popup(kHelpPopupTopicsEnglish, 1006));

  // A right click: the viewer's context menu with "What's This?" for the control's topic.
  EXPECT_EQ(CallAfter([&] {
              PostMessageW(window_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box),
                           MAKELPARAM(r.left + 5, r.top + 5));
            }),
            "HtmlHelpW " + std::to_string(HH_TP_HELP_CONTEXTMENU) + " " + Narrow(folder_->Path()) +
                "\\" + Narrow(kHelpPopupTopicsEnglish) + " " +
                std::to_string(ControlId(Ctl::txtOrg)) + ":1006");
  // A control without help: nothing.
  EXPECT_EQ(CallAfter(
                [&] {
                  PostMessageW(window_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Get(Ctl::cmdOk)),
                               MAKELPARAM(r.left + 5, r.top + 5));
                },
                700),
            "");
}

TEST_F(WiskcfgHelpTest, AJapaneseUserGetsTheJapaneseTopics) {
  ASSERT_TRUE(Open(true, Language::Japanese));
  EXPECT_EQ(CallAfter([&] { PostMessageW(Get(Ctl::chkRun0), WM_KEYDOWN, VK_F1, 0); }),
            Popup(kHelpPopupTopics, 1000));
}

TEST_F(WiskcfgHelpTest, WithoutTheHelpFileNothingIsAskedOrLoaded) {
  ASSERT_TRUE(Open(false));
  PostMessageW(Get(Ctl::chkRun0), WM_KEYDOWN, VK_F1, 0);
  PostMessageW(window_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Get(Ctl::chkRun0)), 0);
  Sleep(1000);
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_EQ(ReadBytes(log_).value_or(""), "") << "the help viewer was loaded or called";
}

}  // namespace
}  // namespace wisket

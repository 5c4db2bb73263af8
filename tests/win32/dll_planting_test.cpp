// Users run the programs from wherever they unzipped them, often a Downloads folder where a
// file of any DLL's name may lie. Stand-ins of the help viewer (hhctrl.ocx), of the URL cache's
// DLL (wininet.dll) and of the one the common controls load at their first themed drawing
// (msimg32.dll) that announce themselves when loaded are put beside the programs, and Wine is
// told to prefer such native files to its own: a program that looked in its own folder would
// load them. Both programs run their course and none is loaded.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <optional>

#include <string>

#include "apps/wiskcfg/control_ids.h"
#include "settings/frm_setting.h"
#include "tests/win32/support/harness.h"

namespace wisket {
namespace {

using namespace wintest;

TEST(DllPlanting, DllsBesideTheProgramsAreNeverLoaded) {
  ProgramFolder folder(std::string(" 8 \r\nne\r\nhomepage|members\r\n100\r\n40\r\n"));
  ASSERT_TRUE(folder.ok());
  ASSERT_TRUE(MakeFolders(FavoritesFolder()));
  const std::wstring log = folder.File(L"loads.log");
  SetEnvironmentVariableW(L"WISKET_STAND_IN_LOG", log.c_str());
  for (const wchar_t* dll : {L"hhctrl.ocx", L"wininet.dll", L"msimg32.dll"})
    ASSERT_TRUE(CopyFileW(StandInDll(dll).c_str(), folder.File(dll).c_str(), FALSE));
  ASSERT_TRUE(PreferNativeDll(L"hhctrl.ocx", L"native,builtin"));
  ASSERT_TRUE(PreferNativeDll(L"wininet", L"native,builtin"));
  // The common controls' theme drawing imports it late, at the first themed drawing.
  ASSERT_TRUE(PreferNativeDll(L"msimg32", L"native,builtin"));
  // With the help file present, F1 makes the settings program load the help viewer.
  ASSERT_TRUE(
      CopyFileW(DistFile(L"Wiskrun.chm").c_str(), folder.File(L"Wiskrun.chm").c_str(), FALSE));

  Process cleaner = Process::Start(folder.Cleaner());
  ASSERT_TRUE(cleaner.started());
  EXPECT_EQ(cleaner.WaitForExit(60000), std::optional<DWORD>(0));

  Process settings = Process::Start(folder.SettingsProgram());
  HWND window =
      WaitForTopLevel(settings.pid(), win32::kSettingsWindowClass, nullptr, kFirstWindowMs);
  ASSERT_NE(window, nullptr);
  HWND box = FindDescendantById(window, win32::ControlId(Ctl::chkRun0));
  PostMessageW(box, WM_KEYDOWN, VK_F1, 0);
  // The tree page reads the favourites' icons through the URL cache.
  SendMessageW(FindDescendantById(window, win32::ControlId(Ctl::TabStrip1)), TCM_SETCURFOCUS, 1, 0);
  Sleep(1500);
  SendMessageW(FindDescendantById(window, win32::ControlId(Ctl::cmdCancel)), BM_CLICK, 0, 0);
  EXPECT_EQ(settings.WaitForExit(30000), std::optional<DWORD>(0));
  EXPECT_EQ(ReadBytes(log).value_or(""), "") << "a DLL from the program's folder was loaded";

  // The stand-ins do announce themselves when something loads them.
  HMODULE planted = LoadLibraryW(folder.File(L"wininet.dll").c_str());
  ASSERT_NE(planted, nullptr);
  FreeLibrary(planted);
  EXPECT_NE(ReadBytes(log).value_or("").find("loaded "), std::string::npos);
  SetEnvironmentVariableW(L"WISKET_STAND_IN_LOG", nullptr);
}

}  // namespace
}  // namespace wisket

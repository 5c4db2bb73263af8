/*
 * Checks the ticks file, which carries choices about shortcuts into a cleaning run. The first test
 * pins the text format in both directions and what a refused file leaves behind. The second parses
 * such a text, hands the result to the dialog and runs it from start to end, then reads from the
 * cache which shortcuts protected their sites.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/memory_platform.h"
#include "engine/cleaner.h"
#include "support/ticks_file.h"

namespace wisket {
namespace {

// After the header, a line is a sign, a tab, the path in UTF-8 and CR LF; plus stands for true and
// minus for false.
TEST(PreviewTicks, TheFileReadsWhatItWritesAndRefusesAnythingElseByLine) {
  TickOverrides ticks;
  const std::string text =
      TicksFileText({{L"C:\\Fav\\Bank.url", false}, {L"C:\\Fav\\\u65e5.url", true}});
  EXPECT_EQ(text, "Wisket ticks 1\r\n-\tC:\\Fav\\Bank.url\r\n+\tC:\\Fav\\\xE6\x97\xA5.url\r\n");
  ASSERT_TRUE(ParseTicks(text, ticks));
  ASSERT_NE(ticks.Find(L"c:\\fav\\BANK.URL"), nullptr) << "paths compare without case";
  EXPECT_FALSE(*ticks.Find(L"C:\\Fav\\Bank.url"));
  EXPECT_TRUE(*ticks.Find(L"C:\\Fav\\\u65e5.url"));
  EXPECT_EQ(ticks.Find(L"C:\\Fav\\Other.url"), nullptr);

  const struct {
    std::string bytes;
    std::size_t badLine;  // 0: read
    std::size_t count;
    const char* why;
  } cases[] = {
      {"\xEF\xBB\xBFWisket ticks 1\n+\ta\n\n-\tb\n", 0, 2, "a BOM, LF alone and an empty line"},
      {"Wisket ticks 1", 0, 0, "no ticks, no line end"},
      {"Wisket ticks 1\r\n+\ta\r\n-\ta\r\n", 0, 1, "the last line of a path holds"},
      {"", 1, 0, "empty file"},
      {"Wisket ticks 2\r\n", 1, 0, "another version"},
      {"Wisket ticks 1\r\n+ a\r\n", 2, 0, "a blank for the tab"},
      {"Wisket ticks 1\r\n+\ta\r\n*\tb\r\n", 3, 0, "neither + nor -"},
      {"Wisket ticks 1\r\n-\t\r\n", 2, 0, "no path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TickOverrides read;
    // An entry set beforehand tells the outcomes apart: a refused text leaves the count at 1,
    // while an accepted one replaces the old content, so two ticks give 2, not 3.
    read.Set(L"kept", true);
    const TicksStatus status = ParseTicks(c.bytes, read);
    EXPECT_EQ(status.Line, c.badLine);
    EXPECT_EQ(read.Count(), c.badLine ? 1u : c.count) << "a refused file changes nothing";
  }
  testing::MemoryPlatform p;
  const TicksStatus missing = ReadTicksFile(p.files, L"C:\\none.txt", ticks);
  EXPECT_FALSE(missing);
  EXPECT_FALSE(missing.Read.ok());
}

TEST(PreviewTicks, TicksStandInForTheMarksOfTheShortcutsTheyNameAndNothingIsWritten) {
  testing::MemoryPlatform p;
  const std::wstring fav = p.shell.favorites;
  // Each shortcut gets its own host with one cached picture, so the pictures left after the run
  // name the shortcuts that protected.
  auto shortcut = [&](const std::wstring& name, const std::wstring& host, const wchar_t* mark) {
    p.files.AddFile(
        fav + L"\\" + name,
        p.ansi.ToAnsi(L"[InternetShortcut]\r\nURL=http://" + host + L"/\r\n" +
                      (mark ? L"[Wisket]\r\nEx=" + std::wstring(mark) + L"\r\n" : L"")));
    p.cache.Add(L"http://" + host + L"/a.gif", 1);
  };
  shortcut(L"Off.url", L"off.example", L"Off");    // excluded, ticked in the window
  shortcut(L"On.url", L"on.example", nullptr);     // protects, unticked in the window
  shortcut(L"Same.url", L"same.example", L"Off");  // not named: its mark holds
  TickOverrides ticks;
  ASSERT_TRUE(
      ParseTicks(TicksFileText({{fav + L"\\OFF.url", true}, {fav + L"\\On.url", false}}), ticks));
  const std::string before = p.files.Content(fav + L"\\Off.url");

  Settings s;
  testing::RecordingView view;
  view.recordDrawing = false;
  frmDialog dialog(s, p.sys, view);
  view.onPaint = [&] { dialog.Form_Paint(); };
  // The dialog is given a pointer, so the ticks must outlive the run, and they are set before the
  // forms start.
  dialog.State().Ticks = &ticks;
  dialog.Form_Initialize();
  dialog.Form_Load();
  dialog.Form_Terminate();
  // Off.url is ticked and protects despite its mark, On.url is unticked and loses its picture, and
  // Same.url follows its own Off mark.
  EXPECT_EQ(p.cache.Remaining(), std::vector<std::wstring>{L"http://off.example/a.gif"});
  EXPECT_EQ(p.files.Content(fav + L"\\Off.url"), before) << "no mark is written";
}

}  // namespace
}  // namespace wisket

// What the built programs write into shortcut files: bytes of any code page kept under a
// Japanese system, the settings program's marks and the cleaner's icon keys both kept when the
// two run at once, and nothing written through a link named Icon.
//
//   WISKET_OVERLAPS    runs of the settings program's OK during the cleaner (default 2)
#include "tests/win32/support/shortcut_writes.h"

#include <cstdio>

namespace wisket::wintest {
namespace {

TEST_F(ShortcutWritesTest, UnderAJapaneseSystemEveryByteOutsideTheWrittenKeysStays) {
  // Bytes cp932 cannot hold in the address and in another section: a Latin-1 umlaut, a UTF-8
  // character whose last byte leads a double-byte character, bytes of no character at all.
  const std::string url = "http://www.example.de/M\xfcnchen/\xe3\x81\x86.html";
  const std::string before = "[DEFAULT]\r\nBASEURL=" + url +
                             "\r\n[InternetShortcut]\r\nURL=" + url +
                             "\r\nIconFile=http://www.example.de/favicon.ico\r\nIconIndex=1\r\n"
                             "[Notes]\r\ncaf\xc3\xa9=caf\xe9 \x80\xa0\xfd\xfe\xff\r\n";
  const std::wstring file = fav + L"\\Munich.url";
  ASSERT_TRUE(WriteBytes(file, before));
  CommitWithFile(L"http://www.example.de/favicon.ico", "ICON");

  Process run = Process::Start(folder.Cleaner(), Language::Japanese);
  ASSERT_TRUE(run.started());
  ASSERT_EQ(run.WaitForExit(120000), std::optional<DWORD>(0));
  const std::string copy = Narrow(fav) + "\\Icon\\www.example.de_favicon.ico";
  std::string expected = before;
  expected.replace(expected.find("http://www.example.de/favicon.ico"), 33, copy);
  expected.replace(expected.find("IconIndex=1"), 11, "IconIndex=0");
  EXPECT_EQ(ReadBytes(file).value_or(""), expected) << "localised by the cleaner";

  Process cfg;
  HWND ok = OpenAndUntickAll(cfg, Language::Japanese);
  ASSERT_NE(ok, nullptr);
  PostMessageW(ok, BM_CLICK, 0, 0);
  ASSERT_TRUE(cfg.WaitForExit(30000).has_value());
  EXPECT_EQ(ReadBytes(file).value_or(""), expected + kMarkOff) << "marked by the settings program";
}

TEST_F(ShortcutWritesTest, MarksWrittenDuringTheIconLocalisationKeepBothPrograms) {
  const int overlaps = EnvNumber(L"WISKET_OVERLAPS", 2);
  MakeShortcuts(300, true);
  for (int k = 0; k < overlaps; ++k) {
    SCOPED_TRACE(k);
    Restore();
    // The run before cleaned the icons of the favourites it saw unticked.
    for (int i = 0; k > 0 && i < 300; ++i)
      CommitWithFile(L"http://site" + std::to_wstring(i) + L".example/favicon.ico", "ICON");
    Process cfg;
    HWND ok = OpenAndUntickAll(cfg);
    ASSERT_NE(ok, nullptr);
    Process run = Process::Start(folder.Cleaner());
    ASSERT_TRUE(run.started());
    Sleep(std::uniform_int_distribution<DWORD>(200, 900)(rng));
    PostMessageW(ok, BM_CLICK, 0, 0);
    ASSERT_TRUE(cfg.WaitForExit(120000).has_value());
    ASSERT_EQ(run.WaitForExit(120000), std::optional<DWORD>(0));
    const Tally t = Check(&Shortcut::both);
    EXPECT_EQ(t.changed, 300) << "every mark and every icon key written";
  }
}

TEST_F(ShortcutWritesTest, AnIconFolderThatIsALinkIsNotWrittenThrough) {
  const std::wstring outside = L"C:\\outside";
  RemoveTree(outside);
  ASSERT_TRUE(MakeFolders(outside));
  const std::wstring victim = outside + L"\\www.example.com_favicon.ico";
  ASSERT_TRUE(WriteBytes(victim, "KEEP"));
  ASSERT_EQ(RunUnix(L"ln -s '" + UnixOf(outside) + L"' '" + UnixOf(fav) + L"/Icon'"),
            std::optional<int>(0));
  ASSERT_NE(GetFileAttributesW((fav + L"\\Icon").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  const std::string shortcut =
      "[InternetShortcut]\r\nURL=http://www.example.com/\r\n"
      "IconFile=http://www.example.com/favicon.ico\r\nIconIndex=1\r\n";
  ASSERT_TRUE(WriteBytes(fav + L"\\Example.url", shortcut));
  CommitWithFile(L"http://www.example.com/favicon.ico", "EVIL");

  Process run = Process::Start(folder.Cleaner());
  ASSERT_TRUE(run.started());
  ASSERT_EQ(run.WaitForExit(120000), std::optional<DWORD>(0));
  EXPECT_EQ(ReadBytes(victim).value_or(""), "KEEP");
  EXPECT_EQ(ReadBytes(fav + L"\\Example.url").value_or(""), shortcut);
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((outside + L"\\*").c_str(), &found);
  int entries = 0;
  if (find != INVALID_HANDLE_VALUE) {
    do entries += wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0;
    while (FindNextFileW(find, &found));
    FindClose(find);
  }
  EXPECT_EQ(entries, 1) << "nothing new outside the favourites";
  RunUnix(L"rm -f '" + UnixOf(fav) + L"/Icon'");
}

}  // namespace
}  // namespace wisket::wintest

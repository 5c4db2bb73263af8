#include "support/shortcut.h"

#include <gtest/gtest.h>

#include <string>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

class ShortcutTest : public ::testing::Test {
 protected:
  void Write(const std::wstring& path, const std::wstring& text) {
    sys.files.AddFile(path, sys.ansi.ToAnsi(text));
  }
  testing::MemoryPlatform sys;
  const std::wstring path = L"C:\\Fav\\Site.url";
};

TEST_F(ShortcutTest, MarksOfThreeOrMoreAnsiBytesExclude) {
  struct Case {
    const wchar_t* text;  // the shortcut file
    bool excluded;
    const char* why;
  } cases[] = {
      {L"[Wisket]\r\nEx=Off\r\n", true, "the excluded mark"},
      {L"[Wisket]\r\nEx=OFF\r\n", true, "letters are not compared"},
      {L"[Wisket]\r\nEx=yes\r\n", true, "any three characters"},
      {L"[Wisket]\r\nEx=On\r\n", false, "the protected mark"},
      {L"[Wisket]\r\nEx=No\r\n", false, "two characters"},
      {L"[Wisket]\r\nEx=1\r\n", false, "one character"},
      {L"[Wisket]\r\nEx=\r\n", false, "empty value"},
      {L"[Wisket]\r\nEx=  On  \r\n", false, "blanks around the value are not counted"},
      {L"[wisket]\r\nEX=Off\r\n", true, "section and key names ignore case"},
      {L"[Wisket]\r\nEx=\x65E5\r\n", false, "one double-byte character is two bytes"},
      {L"[Wisket]\r\nEx=\x65E5\x672C\r\n", true, "two double-byte characters are four bytes"},
      {L"[InternetShortcut]\r\nURL=http://www.example.com/\r\n", false, "no mark section"},
      {L"[Wisket]\r\nOther=Off\r\n", false, "no mark key"},
      {L"[Other]\r\nEx=Off\r\n", false, "the key in another section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Write(path, c.text);
    EXPECT_EQ(IsExcluded(sys.profiles, sys.ansi, path), c.excluded);
  }
}

TEST_F(ShortcutTest, ValuesAreCutTo254Characters) {
  std::wstring url = L"http://www.example.com/" + std::wstring(277, L'x');
  ASSERT_EQ(url.size(), 300u);
  Write(path, L"[InternetShortcut]\r\nURL=" + url + L"\r\n");
  EXPECT_EQ(ReadProfileString(sys.profiles, path, kShortcutSection, L"URL"), url.substr(0, 254));

  std::wstring fits = url.substr(0, 254);
  Write(path, L"[InternetShortcut]\r\nURL=" + fits + L"\r\n");
  EXPECT_EQ(ReadProfileString(sys.profiles, path, kShortcutSection, L"URL"), fits);
}

TEST_F(ShortcutTest, FoldersMissingFilesAndUnreadableFilesReadEmptyAndAreNotExcluded) {
  sys.files.AddFolder(L"C:\\Fav\\Folder.url");
  EXPECT_EQ(ReadProfileString(sys.profiles, L"C:\\Fav\\Folder.url", kShortcutSection, L"URL"), L"");
  EXPECT_EQ(ReadProfileString(sys.profiles, L"C:\\Fav\\Missing.url", kShortcutSection, L"URL"),
            L"");
  EXPECT_FALSE(IsExcluded(sys.profiles, sys.ansi, L"C:\\Fav\\Missing.url"));

  Write(path, L"[Wisket]\r\nEx=Off\r\n");
  sys.profiles.faults.FailOnce("GetString");
  EXPECT_FALSE(IsExcluded(sys.profiles, sys.ansi, path));
}

}  // namespace
}  // namespace wisket

#include "support/favorites.h"

#include <gtest/gtest.h>

#include <string>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

TEST(FavoritesWordsTest, AShortcutIsAFileEndingInDotUrlWithCaseIgnored) {
  struct Case {
    const wchar_t* name;
    std::uint32_t attributes;
    bool shortcut;
  } cases[] = {
      {L"News.url", attr::Archive, true},
      {L"Upper.URL", attr::Archive, true},
      {L"Mixed.Url", attr::ReadOnly, true},
      {L".url", 0, true},
      {L"Dir.url", attr::Directory, false},
      {L"Link.url", attr::Directory | attr::ReparsePoint, false},
      {L"url", attr::Archive, false},
      {L"News.url.txt", attr::Archive, false},
      {L"News.lnk", attr::Archive, false},
      {L"News_url", attr::Archive, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::wstring(c.name).size()));
    EXPECT_EQ(IsShortcutEntry({c.name, c.attributes}), c.shortcut);
  }
  EXPECT_EQ(ShortcutTitle(L"Upper.URL"), L"Upper");
  EXPECT_EQ(ShortcutTitle(L".url"), L"");
}

// The cleaner copies what holds a web address anywhere; the tree loads what does not begin
// with one. Both answers for the same values, side by side.
TEST(FavoritesWordsTest, WebIconsAsTheCleanerAndTheTreeSeeThem) {
  struct Case {
    const wchar_t* iconFile;
    bool webIcon;    // the cleaner tries to copy it
    bool localIcon;  // the tree tries to load it
  } cases[] = {
      {L"http://www.example.com/favicon.ico", true, false},
      {L"C:\\Fav\\Icon\\www.example.com_favicon.ico", false, true},
      {L"", false, false},
      {L"x http://a.example/i.ico", true, true},
      {L"HTTP://a.example/i.ico", false, true},
      {L"https://a.example/i.ico", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.iconFile).size());
    EXPECT_EQ(HoldsWebIcon(c.iconFile), c.webIcon);
    EXPECT_EQ(NamesLocalIcon(c.iconFile), c.localIcon);
  }
}

TEST(FavoritesWordsTest, TheIconFolderNameIgnoresCaseAndTheWrittenMarksDecideAsRead) {
  EXPECT_TRUE(IsIconFolderName(L"Icon"));
  EXPECT_TRUE(IsIconFolderName(L"ICON"));
  EXPECT_FALSE(IsIconFolderName(L"Icons"));
  EXPECT_FALSE(IsIconFolderName(L"Icon.url"));
  testing::MemoryCodePage ansi;
  EXPECT_TRUE(MarkExcludes(ansi, MarkValue(false)));
  EXPECT_FALSE(MarkExcludes(ansi, MarkValue(true)));
}

}  // namespace
}  // namespace wisket

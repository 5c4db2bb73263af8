/*
 * Checks how a shortcut's web icon becomes a local one. The address is flattened to a file name,
 * the cache gives the local file behind the address, that file is copied into a hidden Icon folder
 * under the favourites, and the shortcut's IconFile is then pointed at the copy. Table tests pin
 * the naming helpers, and a fixture runs LocalizeIcon against an in-memory platform whose calls
 * can be made to fail. The shortcut is rewritten last, so a failed run is expected to leave it
 * unreplaced.
 */
#include "engine/icon.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

// Ends in a backslash because names are appended to it directly; LocalizeIcon is given the folder
// in this form too.
const std::wstring kFav = L"C:\\users\\me\\Favorites\\";
const std::wstring kIconDir = kFav + L"Icon";
const std::wstring kShortcut = kFav + L"Example.url";
const std::wstring kIconUrl = L"http://www.example.com/favicon.ico";
const std::wstring kCached = L"C:\\cache\\X1\\favicon[1].ico";
// The iterator pair narrows the address one wchar_t at a time, which keeps the text intact because
// the address is plain ASCII.
const std::string kShortcutText = "[InternetShortcut]\r\nURL=http://www.example.com/\r\nIconFile=" +
                                  std::string(kIconUrl.begin(), kIconUrl.end()) + "\r\n";

TEST(UrlToFileNameTest, DropsTheSchemeAndFlattensSlashes) {
  struct Case {
    std::wstring in, out, why;
  } cases[] = {
      {L"http://www.example.com/favicon.ico", L"www.example.com_favicon.ico", L"the usual icon"},
      {L"http://www.example.com/img/a/b.ico", L"www.example.com_img_a_b.ico", L"every slash"},
      {L"http://host:8080/f.ico?v=2", L"host:8080_f.ico?v=2", L"nothing else changes"},
      {L"https://host/f.ico", L"https:__host_f.ico", L"no \"http://\": nothing dropped"},
      {L"HTTP://host/f.ico", L"HTTP:__host_f.ico", L"the scheme test keeps case"},
      {L"x/http://y", L"__y", L"seven characters from the front wherever it stands"},
      {L"", L"", L"empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::wstring s = c.in;
    UrlToFileName(s);
    EXPECT_EQ(s, c.out);
  }
}

// Flattening leaves backslashes, colons and question marks in a name, so this check decides what
// may become a file. The stem ends at the first dot: con.example.com has the device stem con and
// is refused, while contoso.com has contoso and passes. The longest accepted name has 255
// characters.
TEST(IsPlainFileNameTest, AcceptsOnlyOneFileNameThatStaysInItsFolder) {
  struct Case {
    std::wstring name;
    bool plain;
    std::wstring why;
  } cases[] = {
      {L"www.example.com_favicon.ico", true, L"the usual flat name"},
      {L"\u30A2\u30A4\u30B3\u30F3.ico", true, L"non-ASCII letters are fine"},
      {L"contoso.com_favicon.ico", true, L"a device name only as the whole stem"},
      {L"con.example.com_favicon.ico", false, L"the stem ends at the first dot"},
      {L"comx.ico", true, L"COM needs a digit"},
      {L"com10.ico", true, L"two digits are no device"},
      {std::wstring(255, L'a'), true, L"255 characters"},
      {L"evil.example_..\\..\\Start Menu\\Programs\\Startup\\x.exe", false, L"backslash"},
      {L"a/b", false, L"slash"},
      {L"..", false, L"parent folder"},
      {L".", false, L"this folder"},
      {L"host:8080_f.ico", false, L"colon of a port"},
      {L"host_f.ico?v=2", false, L"question mark of a query"},
      {L"a*b", false, L"star"},
      {L"a\"b", false, L"quote"},
      {L"a<b", false, L"less"},
      {L"a>b", false, L"greater"},
      {L"a|b", false, L"bar"},
      {L"a\tb", false, L"control character"},
      {std::wstring(1, L'\x1F') + L"a", false, L"last control character"},
      {L"CON", false, L"device"},
      {L"nul.txt", false, L"device with extension, lower case"},
      {L"Aux.ico.bak", false, L"device with two extensions"},
      {L"PRN", false, L"printer"},
      {L"com1", false, L"COM1"},
      {L"LPT9.ico", false, L"LPT9"},
      {L"con .txt", false, L"blanks before the extension are dropped"},
      {L"COM\u00B9", false, L"superscript digit"},
      {L"favicon.ico.", false, L"trailing dot"},
      {L"favicon.ico ", false, L"trailing blank"},
      {L"NUL...", false, L"device behind trailing dots"},
      {std::wstring(256, L'a'), false, L"256 characters"},
      {std::wstring(300, L'a'), false, L"300 characters"},
      {L"", false, L"empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(IsPlainFileName(c.name), c.plain);
  }
}

class LocalizeIconTest : public ::testing::Test {
 protected:
  // Neither the Icon folder nor a cache entry exists yet, so a test that needs one has to add it
  // itself.
  void SetUp() override {
    p.files.AddFolder(kFav);
    p.files.AddFile(kShortcut, kShortcutText);
  }
  // The counter gives each call a local file of its own, 1.ico, then 2.ico, even for a repeated
  // address. These names have nothing in common with the address, so a copy named after the site
  // shows that its name came from the address and not from the cache file.
  void Cache(const std::wstring& url, const std::string& bytes = "ICO") {
    std::wstring local = L"C:\\cache\\X1\\" + std::to_wstring(++cached) + L".ico";
    p.files.AddFile(local, bytes);
    p.cache.Add(url, kNormalCacheEntry, 0, 0, local);
  }
  bool Run(const std::wstring& address = kIconUrl) {
    return LocalizeIcon(p.sys, writes, kShortcut, address, kFav);
  }
  // A missing folder reads as 0, which no expected attribute set equals, so the comparison fails
  // instead of dereferencing an empty optional.
  std::uint32_t IconAttributes() { return p.files.GetAttributes(kIconDir).value_or(0); }

  testing::MemoryPlatform p;
  ShortcutWrites writes;
  int cached = 0;
};

TEST_F(LocalizeIconTest, CopiesTheCachedIconAndWritesIconFileAndIconIndexInOneReplacement) {
  Cache(kIconUrl, "ICONBYTES");
  EXPECT_TRUE(Run());
  const std::wstring copy = kIconDir + L"\\www.example.com_favicon.ico";
  EXPECT_EQ(p.files.Content(copy), "ICONBYTES");
  EXPECT_EQ(IconAttributes(), attr::Hidden | attr::Directory);
  // One element means one replacement for both keys; writing IconFile and IconIndex separately
  // would list the shortcut twice.
  EXPECT_EQ(p.profiles.replaced, std::vector<std::wstring>{kShortcut});
  EXPECT_EQ(p.profiles.replacedUnlocked, 0) << "under the lock the two programs share";
  EXPECT_EQ(p.files.Content(kShortcut),
            "[InternetShortcut]\r\nURL=http://www.example.com/\r\nIconFile=C:\\users\\me\\"
            "Favorites\\Icon\\www.example.com_favicon.ico\r\nIconIndex=0\r\n");
}

TEST_F(LocalizeIconTest, TwoShortcutsWithOneIconShareOneCopy) {
  const std::wstring other = kFav + L"Other.url";
  p.files.AddFile(other, kShortcutText);
  Cache(kIconUrl, "OLD");
  EXPECT_TRUE(Run());
  // Takes the old entry away first, so that the second run finds the address with the new local
  // file and bytes.
  p.cache.Delete(kIconUrl);
  Cache(kIconUrl, "NEW");
  EXPECT_TRUE(LocalizeIcon(p.sys, writes, other, kIconUrl, kFav));
  const std::wstring copy = kIconDir + L"\\www.example.com_favicon.ico";
  EXPECT_EQ(p.files.Content(copy), "NEW");  // the second copy replaced the first
  EXPECT_EQ(p.profiles.Key(kShortcut, L"InternetShortcut", L"IconFile"), copy);
  EXPECT_EQ(p.profiles.Key(other, L"InternetShortcut", L"IconFile"), copy);
}

// Another address is cached, so the lookup has something to search but no match. The folder exists
// afterwards because it is created before the icon is found.
TEST_F(LocalizeIconTest, IconNotCachedLeavesTheShortcutAndCreatesTheFolderHidden) {
  Cache(L"http://www.example.com/other.ico");
  EXPECT_FALSE(Run());
  EXPECT_TRUE(p.profiles.replaced.empty());
  EXPECT_EQ(p.files.Content(kShortcut), kShortcutText);
  EXPECT_EQ(IconAttributes(), attr::Hidden | attr::Directory);
}

TEST_F(LocalizeIconTest, CachedWithoutALocalFileIsNotCached) {
  // The entry is added without a local path: the address is known to the cache, but there is no
  // file to copy from.
  p.cache.Add(kIconUrl, kNormalCacheEntry);
  EXPECT_FALSE(Run());
  EXPECT_TRUE(p.profiles.replaced.empty());
}

TEST_F(LocalizeIconTest, FailedLookupOrCopyWritesNothing) {
  for (const char* op : {"GetEntryInfo", "CopyOver"}) {
    SCOPED_TRACE(op);
    Cache(kIconUrl);
    // The two operations belong to different doubles, the lookup to the cache and the copy to the
    // files, so the fault must be armed on the right one.
    if (std::string(op) == "GetEntryInfo")
      p.cache.faults.FailOnce(op);
    else
      p.files.faults.FailOnce(op);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(p.profiles.replaced.empty());
    EXPECT_EQ(p.files.Content(kShortcut), kShortcutText);
  }
}

TEST_F(LocalizeIconTest, AddressThatIsNoPlainFileNameCopiesNothing) {
  const std::wstring addresses[] = {
      L"http://evil.example/..\\..\\Start Menu\\Programs\\Startup\\x.exe",
      L"http://www.example.com:8080/favicon.ico",
      L"http://www.example.com/favicon.ico?v=2",
      L"http://nul",
      L"http://www.example.com/favicon.ico.",
      L"http://" + std::wstring(300, L'a'),
  };
  for (const auto& address : addresses) {
    SCOPED_TRACE(address);
    // With the icon cached, a failed lookup cannot be the reason for the refusal; the name has to
    // be.
    Cache(address);
    EXPECT_FALSE(Run(address));
    EXPECT_TRUE(p.profiles.replaced.empty());
    std::vector<FolderEntry> inIcon;
    // The listing must succeed, which shows that the Icon folder is there even though the address
    // was refused.
    ASSERT_TRUE(p.files.ListFolder(kIconDir + L"\\", inIcon));
    EXPECT_EQ(inIcon.size(), 2u);  // "." and ".." only
  }
  // The listing covers only what landed inside Icon, so places above and beside it are looked at
  // as well.
  EXPECT_FALSE(p.files.Exists(L"C:\\users\\me\\Start Menu\\Programs\\Startup\\x.exe"));
  EXPECT_FALSE(p.files.Exists(kFav + L"Start Menu"));
}

TEST_F(LocalizeIconTest, ExistingIconFolderIsUsedWithoutChange) {
  for (std::uint32_t attributes : {attr::Directory, attr::Directory | attr::Hidden}) {
    SCOPED_TRACE(attributes);
    // The second round needs the folder of the first one gone, so that it can be added again with
    // the other attributes.
    p.files.Remove(kIconDir);
    p.files.AddFolder(kIconDir, attributes);
    Cache(kIconUrl);
    EXPECT_TRUE(Run());
    EXPECT_EQ(IconAttributes(), attributes);
    // The counts run over both rounds. A visible Icon folder therefore stays visible; hiding
    // applies only to a folder created by the run itself.
    EXPECT_EQ(p.files.faults.Calls("CreateFolder"), 0);
    EXPECT_EQ(p.files.faults.Calls("SetAttributes"), 0);
  }
}

TEST_F(LocalizeIconTest, IconFolderThatCannotBeHadLeavesTheShortcut) {
  struct Case {
    std::function<void(testing::MemoryPlatform&)> arrange;
    std::wstring why;
  } cases[] = {
      {[](testing::MemoryPlatform& m) { m.files.AddFile(kIconDir, "not a folder"); },
       L"a file named Icon"},
      {[](testing::MemoryPlatform& m) {
         m.files.AddFile(kIconDir, "x", attr::Hidden | attr::ReadOnly);
       },
       L"a hidden file named Icon"},
      {[](testing::MemoryPlatform& m) {
         m.files.AddFolder(kIconDir, attr::Directory | attr::System);
       },
       L"a system folder named Icon is not seen, and is in the way"},
      {[](testing::MemoryPlatform& m) { m.files.faults.FailOnce("CreateFolder"); },
       L"the folder cannot be created"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case has its own platform instead of the fixture's, so a blocking file or an armed
    // fault cannot carry over into the next case.
    testing::MemoryPlatform m;
    m.files.AddFile(kShortcut, kShortcutText);
    m.files.AddFile(kCached, "ICO");
    // The icon is cached and its file exists, which leaves the folder as the one thing that can go
    // wrong.
    m.cache.Add(kIconUrl, kNormalCacheEntry, 0, 0, kCached);
    c.arrange(m);
    ShortcutWrites writes;
    EXPECT_FALSE(LocalizeIcon(m.sys, writes, kShortcut, kIconUrl, kFav));
    EXPECT_TRUE(m.profiles.replaced.empty());
    EXPECT_EQ(m.files.Content(kShortcut), kShortcutText);
    // Giving up before the copy matters: without a usable folder there is no valid target.
    EXPECT_EQ(m.files.faults.Calls("CopyOver"), 0);
  }
}

TEST_F(LocalizeIconTest, LocalisedShortcutNoLongerHoldsAWebAddress) {
  Cache(kIconUrl);
  ASSERT_TRUE(Run());
  std::wstring iconFile = p.profiles.Key(kShortcut, L"InternetShortcut", L"IconFile");
  EXPECT_EQ(iconFile.find(L"http://"), std::wstring::npos);
}

TEST(GetCachedFileNameTest, GivesTheLocalFileOfTheEntry) {
  testing::MemoryUrlCache cache;
  cache.Add(kIconUrl, kNormalCacheEntry, 0, 0, kCached);
  std::wstring local;
  EXPECT_TRUE(GetCachedFileName(cache, kIconUrl, local));
  EXPECT_EQ(local, kCached);
  // This address was not added to the cache, so the call reports failure.
  EXPECT_FALSE(GetCachedFileName(cache, L"http://www.example.com/", local));
}

}  // namespace
}  // namespace wisket

#include "support/files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

using Paths = std::vector<std::wstring>;

TEST(ListedByMaskTest, AnEntryIsListedWhenItsHiddenSystemAndFolderBitsAreAllInTheMask) {
  // Only the hidden, system and folder bits decide; others, such as read-only, pass even under a
  // mask of 0. The mask 49 is 32 + 16 + 1 and lacks the hidden bit 2, so a hidden folder fails
  // although its folder bit 16 is there; 49 | 2 is 51 and lets it through.
  struct Case {
    std::uint32_t attributes;
    std::int32_t mask;
    bool listed;
    const char* why;
  } cases[] = {
      {attr::Archive, 49, true, "plain file"},
      {attr::ReadOnly, 0, true, "read-only alone is never masked"},
      {0, 0, true, "no attributes at all"},
      {attr::Directory, 49, true, "folder with the default mask"},
      {attr::Directory, 33, false, "folder without bit 16 in the mask"},
      {attr::Hidden | attr::Archive, 49, false, "hidden file"},
      {attr::System, 49, false, "system file"},
      {attr::Directory | attr::Hidden, 49, false, "hidden folder"},
      {attr::Directory | attr::Hidden, 49 | 2, true, "hidden folder, hidden allowed"},
      {attr::Hidden | attr::System, 49 | 2, false, "system bit still masked"},
      {attr::Directory | attr::ReparsePoint, 49, true, "link to a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(ListedByMask(c.attributes, c.mask), c.listed);
  }
}

class FilesTest : public ::testing::Test {
 protected:
  void File(const std::wstring& path, std::uint32_t attributes = attr::Archive) {
    fs.AddFile(path, "", attributes);
  }
  testing::MemoryFileSystem fs;
  // Works on fs itself, so fs has to stay declared above it: members are built in that order and
  // destroyed in reverse.
  clsFiles files{fs};
};

TEST_F(FilesTest, DefaultPatternNeedsADotButEveryFolderIsWalked) {
  File(L"C:\\Fav\\README");
  File(L"C:\\Fav\\Docs\\README\\notes.txt");  // README is a folder here
  File(L"C:\\Fav\\Docs\\README\\LICENSE");
  File(L"C:\\Fav\\a.b");
  EXPECT_EQ(files.Pattern(), L"*.*");
  EXPECT_EQ(files.Attributes(), 49);
  // README and LICENSE have no dot and drop out, yet the walk passes through the folder README to
  // reach notes.txt. a.b was added last but leads, because it lies in the start folder itself.
  EXPECT_EQ(files.Find(L"C:\\Fav"), (Paths{L"C:\\Fav\\a.b", L"C:\\Fav\\Docs\\README\\notes.txt"}));
}

TEST_F(FilesTest, ShortcutPatternIgnoresCaseAndAMatchingFolderIsBothResultAndWalked) {
  File(L"C:\\Fav\\News.URL");
  fs.AddFolder(L"C:\\Fav\\Old.url");
  File(L"C:\\Fav\\Old.url\\inner.url");
  File(L"C:\\Fav\\notes.txt");
  files.Pattern(L"*.url");
  EXPECT_EQ(files.Find(L"C:\\Fav\\"),
            (Paths{L"C:\\Fav\\News.URL", L"C:\\Fav\\Old.url", L"C:\\Fav\\Old.url\\inner.url"}));
}

TEST_F(FilesTest, HiddenAndSystemEntriesAreNeitherReturnedNorWalked) {
  File(L"C:\\Fav\\shown.url");
  File(L"C:\\Fav\\hidden.url", attr::Hidden);
  File(L"C:\\Fav\\system.url", attr::System);
  fs.AddFolder(L"C:\\Fav\\Icon", attr::Directory | attr::Hidden);
  // Has no hidden bit of its own: it stays out of the first list only because its folder is not
  // entered.
  File(L"C:\\Fav\\Icon\\inside.url");
  fs.AddFolder(L"C:\\Fav\\Sys", attr::Directory | attr::System);
  File(L"C:\\Fav\\Sys\\inside.url");
  files.Pattern(L"*.url");
  EXPECT_EQ(files.Find(L"C:\\Fav"), (Paths{L"C:\\Fav\\shown.url"}));

  files.Attributes(49 | 2);  // hidden allowed: the hidden folder is walked
  EXPECT_EQ(files.Find(L"C:\\Fav"),
            (Paths{L"C:\\Fav\\shown.url", L"C:\\Fav\\hidden.url", L"C:\\Fav\\Icon\\inside.url"}));
}

TEST_F(FilesTest, PathWithAndWithoutTrailingSeparatorGiveTheSameList) {
  File(L"C:\\Fav\\a.url");
  File(L"C:\\Fav\\Sub\\b.url");
  files.Pattern(L"*.url");
  Paths expected{L"C:\\Fav\\a.url", L"C:\\Fav\\Sub\\b.url"};
  EXPECT_EQ(files.Find(L"C:\\Fav"), expected);
  EXPECT_EQ(files.Find(L"C:\\Fav\\"), expected);  // a second Find on the same object starts anew
}

TEST_F(FilesTest, AFoldersOwnMatchesComeBeforeItsSubfoldersWhateverTheListingOrder) {
  fs.AddFolder(L"C:\\A\\B");  // listed before a.url
  File(L"C:\\A\\B\\b.url");
  File(L"C:\\A\\a.url");
  fs.AddFolder(L"C:\\A\\C");
  File(L"C:\\A\\C\\c.url");
  File(L"C:\\A\\B\\D\\d.url");
  File(L"C:\\A\\B\\b2.url");
  files.Pattern(L"*.url");
  // The walk goes to the bottom of one subfolder before it starts the next: B\D\d.url comes before
  // C\c.url, which a level-by-level walk would put the other way round.
  EXPECT_EQ(files.Find(L"C:\\A"), (Paths{L"C:\\A\\a.url", L"C:\\A\\B\\b.url", L"C:\\A\\B\\b2.url",
                                         L"C:\\A\\B\\D\\d.url", L"C:\\A\\C\\c.url"}));
}

TEST_F(FilesTest, EmptyTreesAndMissingFoldersGiveNothing) {
  fs.AddFolder(L"C:\\Empty");
  fs.AddFolder(L"C:\\Tree\\x\\y");
  File(L"C:\\Tree\\x\\readme.txt");
  files.Pattern(L"*.url");
  EXPECT_EQ(files.Find(L"C:\\Empty"), Paths{});
  EXPECT_EQ(files.Find(L"C:\\Tree"), Paths{});
  EXPECT_EQ(files.Find(L"C:\\Missing"), Paths{});
  EXPECT_EQ(files.Find(L""), Paths{});
}

TEST_F(FilesTest, MaskWithoutFolderBitNeverDescends) {
  File(L"C:\\Fav\\a.url");
  File(L"C:\\Fav\\Sub\\b.url");
  files.Pattern(L"*.url");
  files.Attributes(33);
  EXPECT_EQ(files.Find(L"C:\\Fav"), (Paths{L"C:\\Fav\\a.url"}));
}

TEST_F(FilesTest, ALinkBackUpTheTreeIsNotFollowed) {
  File(L"C:\\Fav\\a.url");
  File(L"C:\\Fav\\Sub\\b.url");
  fs.AddLink(L"C:\\Fav\\Sub\\Up", L"C:\\Fav");
  // Up leads to an ancestor and Self to the folder that holds it. The start folder must count as
  // visited from the outset, or a.url would come back as Self\a.url.
  fs.AddLink(L"C:\\Fav\\Self", L"C:\\Fav");
  files.Pattern(L"*.url");
  EXPECT_EQ(files.Find(L"C:\\Fav"), (Paths{L"C:\\Fav\\a.url", L"C:\\Fav\\Sub\\b.url"}));
}

// Only an ancestor counts as met again: a second link to a folder already walked elsewhere is
// another path to it, walked again, and never a reason to skip a folder side by side.
TEST_F(FilesTest, ASecondLinkToTheSameFolderIsAnotherPathAndWalkedAgain) {
  File(L"C:\\Fav\\a.url");
  File(L"C:\\Shared\\s.url");
  fs.AddLink(L"C:\\Fav\\One", L"C:\\Shared");
  fs.AddLink(L"C:\\Fav\\Two", L"C:\\Shared");
  files.Pattern(L"*.url");
  EXPECT_EQ(files.Find(L"C:\\Fav"),
            (Paths{L"C:\\Fav\\a.url", L"C:\\Fav\\One\\s.url", L"C:\\Fav\\Two\\s.url"}));
}

TEST_F(FilesTest, FailingStepsAreSkippedAndTheWalkGoesOn) {
  File(L"C:\\Fav\\a.url");
  File(L"C:\\Fav\\B\\b.url");
  File(L"C:\\Fav\\C\\c.url");
  File(L"C:\\Fav\\D\\d.url");
  files.Pattern(L"*.url");
  fs.faults.FailOnce("ListFolder", 2);  // B cannot be listed
  EXPECT_EQ(files.Find(L"C:\\Fav"),
            (Paths{L"C:\\Fav\\a.url", L"C:\\Fav\\C\\c.url", L"C:\\Fav\\D\\d.url"}));

  fs.faults.FailFrom("GetAttributes");  // the listing says what is a folder
  EXPECT_EQ(files.Find(L"C:\\Fav").size(), 4u);

  fs.faults.FailFrom("ListFolder");
  EXPECT_EQ(files.Find(L"C:\\Fav"), Paths{});
}

TEST_F(FilesTest, FoldersThatCannotBeIdentifiedAreStillWalked) {
  File(L"C:\\Fav\\a.url");
  File(L"C:\\Fav\\Sub\\b.url");
  // Identities serve to recognise a folder met twice. Without one the walk enters the folder,
  // because skipping it would lose b.url.
  fs.faults.FailFrom("IdentifyFolder");
  files.Pattern(L"*.url");
  EXPECT_EQ(files.Find(L"C:\\Fav"), (Paths{L"C:\\Fav\\a.url", L"C:\\Fav\\Sub\\b.url"}));
}

// Some file systems report an id of 0 for every folder, or one id for several: no folder may be
// skipped for that, while a link back up is still not followed wherever an id is given.
TEST_F(FilesTest, FoldersWithoutAUniqueIdentityAreAllWalked) {
  using Identities = testing::MemoryFileSystem::Identities;
  File(L"C:\\Fav\\a.url");
  File(L"C:\\Fav\\Sub\\b.url");
  File(L"C:\\Fav\\Sub\\Deep\\c.url");
  File(L"C:\\Fav\\Other\\d.url");
  const Paths all{L"C:\\Fav\\a.url", L"C:\\Fav\\Sub\\b.url", L"C:\\Fav\\Sub\\Deep\\c.url",
                  L"C:\\Fav\\Other\\d.url"};
  files.Pattern(L"*.url");
  for (Identities identities : {Identities::Own, Identities::Zero, Identities::Shared}) {
    SCOPED_TRACE(static_cast<int>(identities));
    fs.identities = identities;
    EXPECT_EQ(files.Find(L"C:\\Fav"), all);
  }
  fs.AddLink(L"C:\\Fav\\Sub\\Up", L"C:\\Fav");
  // A shared id is not proof enough, so the entries count as well. Up has the id and the entries
  // of C:\Fav and is skipped; Sub has the id but other entries and is walked.
  fs.identities = Identities::Shared;
  EXPECT_EQ(files.Find(L"C:\\Fav"), all) << "the same id and the same entries: met again";

  // Without an id even two folders that list alike are both walked.
  File(L"C:\\Two\\One\\Home.url");
  File(L"C:\\Two\\Other\\Home.url");
  fs.identities = Identities::Zero;
  EXPECT_EQ(files.Find(L"C:\\Two"),
            (Paths{L"C:\\Two\\One\\Home.url", L"C:\\Two\\Other\\Home.url"}));
}

TEST_F(FilesTest, AListingThatFailsPartWayKeepsWhatItListed) {
  File(L"C:\\Fav\\Sub\\b.url");
  File(L"C:\\Fav\\Sub\\Deep\\c.url");
  File(L"C:\\Fav\\Sub\\lost.url");
  File(L"C:\\Fav\\Other\\d.url");
  fs.FailListingAfter(L"C:\\Fav\\Sub", 4);  // ".", "..", b.url, Deep
  files.Pattern(L"*.url");
  // lost.url lies beyond the cut and is missing, whereas b.url and Deep were already listed and
  // are used: Deep is even walked.
  EXPECT_EQ(files.Find(L"C:\\Fav"), (Paths{L"C:\\Fav\\Sub\\b.url", L"C:\\Fav\\Sub\\Deep\\c.url",
                                           L"C:\\Fav\\Other\\d.url"}));
}

// A file system that grows without end, as link loops do where the platform cannot say where a
// path leads: every folder holds one shortcut and two links, none can be identified, and each
// folder lists differently (its shortcut is named after its path), so no listing repeats.
class EndlessFileSystem final : public FileSystem {
 public:
  bool ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) override {
    ++listings;
    entries = {{std::to_wstring(folder.size()) + L".url", attr::Archive},
               {L"d", attr::Directory | attr::ReparsePoint},
               {L"e", attr::Directory | attr::ReparsePoint}};
    return true;
  }
  std::optional<std::uint32_t> GetAttributes(const std::wstring&) override { return std::nullopt; }
  std::optional<FolderIdentity> IdentifyFolder(const std::wstring&) override {
    return FolderIdentity{};
  }
  bool SetAttributes(const std::wstring&, std::uint32_t) override { return false; }
  bool CreateFolder(const std::wstring&) override { return false; }
  bool CopyOver(const std::wstring&, const std::wstring&) override { return false; }
  Status ReadFile(const std::wstring&, std::string&) override { return Status::Fail(L"none"); }
  Status ReplaceContents(const std::wstring&, const std::string&) override {
    return Status::Fail(L"none");
  }
  int listings = 0;
};

TEST(FilesEndlessTest, AWalkThatKeepsGrowingEndsAtItsBoundAndSaysSo) {
  EndlessFileSystem endless;
  clsFiles files{endless};
  files.Pattern(L"*.url");
  const Paths found = files.Find(L"C:\\Fav");
  EXPECT_TRUE(files.LastWalk().Bounded);
  EXPECT_EQ(files.LastWalk().Folders, WalkLimits{}.Folders);
  EXPECT_EQ(endless.listings, static_cast<int>(WalkLimits{}.Folders));
  EXPECT_EQ(found.size(), WalkLimits{}.Folders);

  FolderWalk walk(endless, kFavoritesListingMask);
  walk.Limits({1000, 10});  // the entry bound cuts a listing short
  std::size_t handed = 0;
  const WalkResult result =
      walk.Walk(L"C:\\Fav\\", [&](const std::wstring&, const std::vector<FolderEntry>& listed) {
        handed += listed.size();
        return std::vector<std::size_t>{1, 2};
      });
  EXPECT_TRUE(result.Bounded);
  EXPECT_EQ(result.Entries, 10u);
  EXPECT_EQ(handed, 10u);
}

// The walker's guarantees over the double, with its calls counted: the listing alone says what
// is a folder and what it holds, and identities are asked only below a link, of a folder that
// lists like one of its ancestors.
class FolderWalkTest : public ::testing::Test {
 protected:
  using Identities = testing::MemoryFileSystem::Identities;
  void File(const std::wstring& path) { fs.AddFile(path, "[InternetShortcut]\r\n"); }
  std::vector<std::wstring> Shortcuts(WalkResult* result = nullptr) {
    FolderWalk walk = FavoritesFolderWalk(fs);
    WalkResult seen;
    std::vector<std::wstring> paths;
    for (const FoundShortcut& s : FindShortcuts(walk, L"C:\\Fav\\", seen)) paths.push_back(s.Path);
    if (result) *result = seen;
    return paths;
  }
  int Calls(const char* op) const { return fs.faults.Calls(op); }
  testing::MemoryFileSystem fs;
};

TEST_F(FolderWalkTest, APlainTreeIsListedOnceAFolderAndNothingElseIsAsked) {
  File(L"C:\\Fav\\a.url");
  File(L"C:\\Fav\\News\\b.url");
  File(L"C:\\Fav\\News\\Old\\c.url");
  File(L"C:\\Fav\\Work\\d.url");
  fs.AddFile(L"C:\\Fav\\Work\\e.url", std::string(300, 'x'));
  fs.SetTimes(L"C:\\Fav\\Work\\e.url", 222, 111);
  WalkResult result;
  EXPECT_EQ(Shortcuts(&result),
            (Paths{L"C:\\Fav\\a.url", L"C:\\Fav\\News\\b.url", L"C:\\Fav\\News\\Old\\c.url",
                   L"C:\\Fav\\Work\\d.url", L"C:\\Fav\\Work\\e.url"}));
  EXPECT_EQ(Calls("ListFolder"), 4);
  EXPECT_EQ(Calls("GetAttributes"), 0);
  EXPECT_EQ(Calls("IdentifyFolder"), 0);
  EXPECT_EQ(Calls("ReadFile"), 0);
  EXPECT_EQ(result.Folders, 4u);
  EXPECT_EQ(result.Entries, 8u);
  EXPECT_FALSE(result.Bounded);

  FolderWalk walk = FavoritesFolderWalk(fs);
  std::vector<FoundShortcut> found;
  found = FindShortcuts(walk, L"C:\\Fav\\", result);
  EXPECT_EQ(found.back().Listed.Size, 300u) << "the size as the listing gave it";
  EXPECT_EQ(found.back().Listed.LastWrite, 222u) << "and its times";
  EXPECT_EQ(found.back().Listed.Created, 111u);
}

TEST_F(FolderWalkTest, ShortcutsAreFilesEndingInDotUrlWithCaseIgnored) {
  File(L"C:\\Fav\\Upper.URL");
  File(L"C:\\Fav\\Mixed.Url");
  File(L"C:\\Fav\\Dir.url\\inner.url");  // Dir.url is a folder: walked, not read
  File(L"C:\\Fav\\notes.txt");
  EXPECT_EQ(Shortcuts(),
            (Paths{L"C:\\Fav\\Upper.URL", L"C:\\Fav\\Mixed.Url", L"C:\\Fav\\Dir.url\\inner.url"}));
}

// Whatever is named Icon at the top stays out, a link of that name above all (it may lead
// anywhere); below the top the name is nothing special.
TEST_F(FolderWalkTest, NothingNamedIconIsEnteredAtTheTop) {
  File(L"C:\\Fav\\a.url");
  File(L"C:\\Elsewhere\\outside.url");
  File(L"C:\\Fav\\Sub\\Icon\\deep.url");
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a folder link", [&] { fs.AddLink(L"C:\\Fav\\Icon", L"C:\\Elsewhere"); }},
      {"a visible folder", [&] { File(L"C:\\Fav\\Icon\\inside.url"); }},
      {"a lower-case folder", [&] { File(L"C:\\Fav\\icon\\inside.url"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs.Remove(L"C:\\Fav\\Icon");
    c.make();
    EXPECT_EQ(Shortcuts(), (Paths{L"C:\\Fav\\a.url", L"C:\\Fav\\Sub\\Icon\\deep.url"}));
  }
}

// Links back up, with identities unique, shared by all folders, all 0, or never given: each
// loop ends at its first repeat and every favourite is found once.
TEST_F(FolderWalkTest, LinksBackUpEndAtTheFirstRepeatWhateverTheIdentities) {
  File(L"C:\\Fav\\a.url");
  File(L"C:\\Fav\\Sub\\b.url");
  File(L"C:\\Fav\\Sub\\Deep\\c.url");
  fs.AddLink(L"C:\\Fav\\Up", L"C:\\Fav");
  fs.AddLink(L"C:\\Fav\\Sub\\Up", L"C:\\Fav");
  fs.AddLink(L"C:\\Fav\\Sub\\Deep\\Up", L"C:\\Fav\\Sub");
  const Paths once{L"C:\\Fav\\a.url", L"C:\\Fav\\Sub\\b.url", L"C:\\Fav\\Sub\\Deep\\c.url"};
  for (Identities identities : {Identities::Own, Identities::Shared, Identities::Zero}) {
    SCOPED_TRACE(static_cast<int>(identities));
    fs.identities = identities;
    WalkResult result;
    EXPECT_EQ(Shortcuts(&result), once);
    EXPECT_EQ(result.Folders, 6u) << "three folders and three links, each listed once";
  }
  fs.identities = Identities::Own;
  fs.faults.FailFrom("IdentifyFolder");
  EXPECT_EQ(Shortcuts(), once);
}

// One link to the drive's top leads down again, through plain folders only, into the
// favourites folder: the walk knows it at that plain folder, the first repeat.
TEST_F(FolderWalkTest, APlainFolderBelowALinkIsComparedToo) {
  fs.AddFolder(L"C:\\Users\\me\\Favorites");
  File(L"C:\\Users\\me\\Favorites\\a.url");
  fs.AddLink(L"C:\\Users\\me\\Favorites\\Top", L"C:\\Users");
  FolderWalk walk = FavoritesFolderWalk(fs);
  WalkResult result;
  std::vector<std::wstring> paths;
  for (const FoundShortcut& s : FindShortcuts(walk, L"C:\\Users\\me\\Favorites\\", result))
    paths.push_back(s.Path);
  EXPECT_EQ(paths, Paths{L"C:\\Users\\me\\Favorites\\a.url"});
  EXPECT_EQ(result.Folders, 4u);  // Favorites, Top, Top\me, Top\me\Favorites
  EXPECT_EQ(Calls("IdentifyFolder"), 2) << "only the look-alike and its ancestor";
}

// Folders side by side are never one: with one id for all, two folders that list alike are
// both walked, above a link and below one.
TEST_F(FolderWalkTest, SiblingsThatListAlikeAreBothWalkedWithSharedIds) {
  fs.AddFile(L"C:\\Fav\\Work\\Bank.url",
             "[InternetShortcut]\r\nURL=http://www.bank-a.example/\r\n");
  fs.AddFile(L"C:\\Fav\\Home\\Bank.url",
             "[InternetShortcut]\r\nURL=http://www.bank-b.example/\r\n");
  fs.AddFile(L"C:\\Other\\Work\\Bank.url", "[InternetShortcut]\r\n");
  fs.AddFile(L"C:\\Other\\Home\\Bank.url", "[InternetShortcut]\r\n");
  fs.AddLink(L"C:\\Fav\\Linked", L"C:\\Other");
  fs.identities = Identities::Shared;
  EXPECT_EQ(Shortcuts(),
            (Paths{L"C:\\Fav\\Work\\Bank.url", L"C:\\Fav\\Home\\Bank.url",
                   L"C:\\Fav\\Linked\\Work\\Bank.url", L"C:\\Fav\\Linked\\Home\\Bank.url"}));
  EXPECT_EQ(Calls("IdentifyFolder"), 0) << "no folder lists like one of its ancestors";
}

TEST_F(FolderWalkTest, ATickThatSaysNoStopsTheWalk) {
  for (int i = 0; i < 10; ++i) File(L"C:\\Fav\\F" + std::to_wstring(i) + L"\\a.url");
  FolderWalk walk = FavoritesFolderWalk(fs);
  int ticks = 0;
  walk.EveryEntries(4, [&ticks] { return ++ticks < 2; });
  WalkResult result;
  FindShortcuts(walk, L"C:\\Fav\\", result);
  EXPECT_TRUE(result.Stopped);
  EXPECT_FALSE(result.Bounded);
  EXPECT_EQ(ticks, 2);
  EXPECT_LT(result.Folders, 11u);
}

}  // namespace
}  // namespace wisket

/*
 * Checks which paths clsFiles::Find returns, and in what order, by running it over file systems
 * held in memory. The mask rule, ListedByMask, is tested alone from a table; the fixture tests
 * then fill fs, set Pattern and Attributes where the defaults do not serve, call Find and compare
 * the whole list. Faults, links and folder identities are set in fs before the Find they should
 * affect. The last test uses a double whose folders never end, to show that the walk is bounded.
 */
#include "support/files.h"

#include <gtest/gtest.h>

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

TEST_F(FilesTest, AFolderReachedThroughLinksIsWalkedOnceByItsFirstPath) {
  File(L"C:\\Fav\\a.url");
  File(L"C:\\Shared\\s.url");
  fs.AddLink(L"C:\\Fav\\One", L"C:\\Shared");
  fs.AddLink(L"C:\\Fav\\Two", L"C:\\Shared");
  files.Pattern(L"*.url");
  // One comes first in the listing and claims the shared folder; Two leads to the same folder and
  // adds nothing, so s.url is found under a single path.
  EXPECT_EQ(files.Find(L"C:\\Fav"), (Paths{L"C:\\Fav\\a.url", L"C:\\Fav\\One\\s.url"}));
}

TEST_F(FilesTest, FailingStepsAreSkippedAndTheWalkGoesOn) {
  File(L"C:\\Fav\\a.url");
  File(L"C:\\Fav\\B\\b.url");
  File(L"C:\\Fav\\C\\c.url");
  File(L"C:\\Fav\\D\\d.url");
  files.Pattern(L"*.url");
  fs.faults.FailOnce("ListFolder", 2);  // B cannot be listed
  // The first listing is of C:\Fav, the second of B. Only B's branch is missing; C and D, which
  // come later, are searched as usual.
  EXPECT_EQ(files.Find(L"C:\\Fav"),
            (Paths{L"C:\\Fav\\a.url", L"C:\\Fav\\C\\c.url", L"C:\\Fav\\D\\d.url"}));

  // Attributes are read for a.url, B, B\b.url, then C: C's read fails, so C is not walked.
  fs.faults.FailOnce("GetAttributes", 4);
  // B is back, as the listing fault was used up by the first Find. The count of four begins when
  // the fault is set, not with the reads of the earlier walk.
  EXPECT_EQ(files.Find(L"C:\\Fav"),
            (Paths{L"C:\\Fav\\a.url", L"C:\\Fav\\B\\b.url", L"C:\\Fav\\D\\d.url"}));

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

// Every folder holds one shortcut and one subfolder, without end, and none can be identified:
// what a link loop looks like when the platform cannot say where a path leads.
class EndlessFileSystem final : public FileSystem {
 public:
  bool ListFolder(const std::wstring&, std::vector<FolderEntry>& entries) override {
    entries = {{L"a.url", attr::Archive}, {L"d", attr::Directory | attr::ReparsePoint}};
    return true;
  }
  std::optional<std::uint32_t> GetAttributes(const std::wstring& path) override {
    // The last letter tells the two entries apart: a path ending in d is the subfolder, one ending
    // in a.url the shortcut. back() needs a path that is not empty.
    return path.back() == L'd' ? attr::Directory | attr::ReparsePoint : attr::Archive;
  }
  std::optional<FolderIdentity> IdentifyFolder(const std::wstring&) override {
    return std::nullopt;
  }
  bool SetAttributes(const std::wstring&, std::uint32_t) override { return false; }
  bool CreateFolder(const std::wstring&) override { return false; }
  bool CopyOver(const std::wstring&, const std::wstring&) override { return false; }
  Status ReadFile(const std::wstring&, std::string&) override { return Status::Fail(L"none"); }
  Status ReplaceContents(const std::wstring&, const std::string&) override {
    return Status::Fail(L"none");
  }
};

TEST(FilesEndlessTest, AnUnidentifiableLoopEndsAtTheDepthBound) {
  EndlessFileSystem endless;
  clsFiles files{endless};
  files.Pattern(L"*.url");
  Paths found = files.Find(L"C:\\Fav");
  // Each folder adds one a.url, so the count equals the folders walked: 1 + 512 = 513. It is an
  // ASSERT because front() and found[1] need those elements.
  ASSERT_EQ(found.size(), 513u);  // the top folder and 512 levels below it
  EXPECT_EQ(found.front(), L"C:\\Fav\\a.url");
  EXPECT_EQ(found[1], L"C:\\Fav\\d\\a.url");
}

}  // namespace
}  // namespace wisket

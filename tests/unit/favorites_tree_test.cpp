/*
 * Runs FavoritesTree against an in-memory file system and profile store and compares its nodes,
 * ticks, images and written marks with expected values. A test first puts shortcuts below a
 * favorites folder, then fills the tree from them with Load, changes ticks in memory with
 * UserCheck and lets WriteMarks carry the differences back into the files. Mark reads the outcome
 * from the files rather than from the tree, so the two sides are checked apart. Files, links,
 * faults and identities have to be set up before the fill that should see them. Call counts and
 * the list of replaced files keep growing over a test, which is why some tests clear that list
 * between two writes.
 */
#include "settings/favorites_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

const std::wstring kFav = L"C:\\users\\me\\Favorites\\";

// Builds the bytes of one shortcut file. An empty icon or mark leaves its line out altogether, so
// a shortcut without a mark is not the same as one with an empty "Ex=" line, which the mark test
// has to write by hand.
std::string Shortcut(const std::string& url, const std::string& icon = "",
                     const std::string& mark = "") {
  std::string s = "[InternetShortcut]\r\nURL=" + url + "\r\n";
  // Has to come before the [Wisket] header, since a key belongs to the section above it.
  if (!icon.empty()) s += "IconFile=" + icon + "\r\n";
  if (!mark.empty()) s += "[Wisket]\r\nEx=" + mark + "\r\n";
  return s;
}

// Loads a picture from any existing file whose bytes begin with "ICO".
class FakeIcons final : public IconLoader {
 public:
  // Keeps a reference to the files, so they must outlive the loader.
  explicit FakeIcons(testing::MemoryFileSystem& files) : files_(files) {}
  std::optional<int> Load(const std::wstring& iconFile, int index) override {
    // Counts the attempt before its outcome is known, so failed loads show up in the map too.
    // Index 0 is counted under the bare path, any other under "path,index", as in the image keys
    // the tests expect.
    ++loads[index ? iconFile + L"," + std::to_wstring(index) : iconFile];
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    if (files_.Content(iconFile).rfind("ICO", 0) != 0) return std::nullopt;
    // A number is used up only by a successful load, so two loaded pictures never share one and a
    // test can tell them apart.
    return next++;
  }
  std::map<std::wstring, int> loads;
  // The icon test expects the first loaded picture to be number 3; change both together.
  int next = 3;

 private:
  testing::MemoryFileSystem& files_;
};

// Gives each test a fresh platform, loader and tree. Nothing is read until Load, so a test can
// arrange files and faults freely before it.
class FavoritesTreeTest : public ::testing::Test {
 protected:
  void Add(const std::wstring& below, const std::string& bytes,
           std::uint32_t attributes = attr::Archive) {
    p.files.AddFile(kFav + below, bytes, attributes);
  }
  void Folder(const std::wstring& below, std::uint32_t attributes = attr::Directory) {
    p.files.AddFolder(kFav + below, attributes);
  }
  // Adds the favorites folder first, so that a test which put nothing into it still has a folder
  // to list.
  void Load(const std::wstring& favorites = kFav) {
    p.files.AddFolder(favorites);
    tree.LoadTree(favorites);
  }
  // One line per node in the order added: key, text, image key, tick.
  std::vector<std::wstring> Nodes() const {
    std::vector<std::wstring> out;
    // Node 0 is the root, so the root's line comes first in every expected list.
    for (int i = 0; i < tree.NodeCount(); ++i) {
      const TreeNode& n = tree.Node(i);
      out.push_back(n.Key + L"|" + n.Text + L"|" + n.ImageKey + (n.Checked ? L"|x" : L"|-"));
    }
    return out;
  }
  // A key that is not found fails the test but does not end it: the lookup falls back to node 0,
  // the root. Later failures in the same test may then speak of the root, so look at the first
  // one.
  int At(const std::wstring& key) const {
    auto n = tree.FindNode(key);
    EXPECT_TRUE(n.has_value()) << std::string(key.begin(), key.end());
    return n.value_or(0);
  }
  bool Checked(const std::wstring& key) const { return tree.Node(At(key)).Checked; }
  // Reads the mark out of the file's profile, past the tree. A shortcut without a mark gives an
  // empty string.
  std::wstring Mark(const std::wstring& below) {
    return p.profiles.Key(kFav + below, L"Wisket", L"Ex");
  }

  // The order of these three members matters: icons is built from p.files, and tree from parts of
  // p and from icons. Members are built from top to bottom and destroyed in reverse, so what is
  // referred to outlives what refers to it.
  testing::MemoryPlatform p;
  FakeIcons icons{p.files};
  FavoritesTree tree{p.files, p.profiles, p.ansi, icons};
};

TEST_F(FavoritesTreeTest, EmptyFolderShowsTheRootAloneAndWritesNothing) {
  Load();
  // With no ticked shortcut in it, the root starts unticked.
  EXPECT_EQ(Nodes(),
            (std::vector<std::wstring>{L"Favorites|\u304A\u6C17\u306B\u5165\u308A|Fav|-"}));
  EXPECT_FALSE(tree.MarksChanged());
  tree.UserCheck(FavoritesTree::kRoot, true);
  // The user's click alone sets this, even with no shortcut whose mark could change; WriteMarks
  // then finds nothing to write.
  EXPECT_TRUE(tree.MarksChanged());
  tree.WriteMarks();
  EXPECT_TRUE(p.profiles.replaced.empty());
}

TEST_F(FavoritesTreeTest, FillsKeysTextsImagesAndTicksFolderByFolder) {
  // Listing order in the root: a sub-folder before a shortcut; the sub-folder's own entries
  // come only after every entry of the root.
  Folder(L"News");
  Add(L"Example.url", Shortcut("http://www.example.com/"));
  Add(L"News\\Daily.url", Shortcut("http://daily.example.net/", "", "On"));
  Add(L"News\\Old.url", Shortcut("http://old.example.net/", "", "Off"));
  Folder(L"News\\Archive");
  Add(L"News\\Archive\\Gone.url", Shortcut("http://gone.example.net/", "", "Off"));
  Add(L"News\\Archive\\Also.url", Shortcut("http://also.example.net/", "", "OFF"));
  // Neither a folder nor a shortcut, so it gets no node and is not among the five reads counted
  // below.
  Add(L"readme.txt", "text");
  Load();
  // A folder starts ticked when at least one shortcut directly in it is ticked. News holds On and
  // Off and is ticked; Archive holds two Off marks and is not.
  EXPECT_EQ(Nodes(), (std::vector<std::wstring>{
                         L"Favorites|\u304A\u6C17\u306B\u5165\u308A|Fav|x",
                         L"Favorites\\News|News|Folder|x",
                         L"Favorites\\Example.url|Example|Ie|x",
                         L"Favorites\\News\\Daily.url|Daily|Ie|x",
                         L"Favorites\\News\\Old.url|Old|Ie|-",
                         L"Favorites\\News\\Archive|Archive|Folder|-",
                         L"Favorites\\News\\Archive\\Gone.url|Gone|Ie|-",
                         L"Favorites\\News\\Archive\\Also.url|Also|Ie|-",
                     }));
  EXPECT_EQ(tree.Node(At(L"Favorites\\News\\Old.url")).Parent, At(L"Favorites\\News"));
  EXPECT_EQ(tree.ShortcutFile(At(L"Favorites\\News\\Archive\\Gone.url")),
            kFav + L"News\\Archive\\Gone.url");
  // The model asks the listing alone what is a folder, and reads each shortcut once.
  EXPECT_EQ(p.files.faults.Calls("GetAttributes"), 0);
  EXPECT_EQ(p.files.faults.Calls("IdentifyFolder"), 0);
  // One listing each for the root, News and Archive.
  EXPECT_EQ(p.files.faults.Calls("ListFolder"), 3);
  EXPECT_EQ(p.files.faults.Calls("ReadFile"), 5);
  EXPECT_EQ(p.profiles.listedSizes.size(), 5u);
  // Example.url is the first shortcut read, because the root's entries come before those of News.
  // The size handed to the profile reader is the file's full length.
  EXPECT_EQ(p.profiles.listedSizes[0], p.files.Content(kFav + L"Example.url").size());
}

// What counts is the length of the mark, not its wording: nothing or the two characters of "On"
// leave the shortcut ticked, while the three of "Off" or "yes" untick it.
TEST_F(FavoritesTreeTest, MarksDecideTheTickByTheirAnsiLength) {
  struct Case {
    std::string section;  // what follows the InternetShortcut section
    bool ticked;
    const char* why;
  } cases[] = {
      {"", true, "no Wisket section"},
      {"[Wisket]\r\n", true, "no key"},
      {"[Wisket]\r\nEx=\r\n", true, "empty mark"},
      {"[Wisket]\r\nEx=On\r\n", true, "On"},
      {"[Wisket]\r\nEx=Off\r\n", false, "Off"},
      {"[Wisket]\r\nEx=yes\r\n", false, "any three characters"},
      {"[wisket]\r\nex=off\r\n", false, "section and key names without case"},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::wstring name = L"S" + std::to_wstring(i++) + L".url";
    Add(name, Shortcut("http://a.example/") + c.section);
  }
  Load();
  // Starts again at 0 so that the names S0.url to S6.url meet the same cases they were made from.
  i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(Checked(L"Favorites\\S" + std::to_wstring(i++) + L".url"), c.ticked);
  }
}

TEST_F(FavoritesTreeTest, FolderOfExcludedShortcutsOnlyShowsUnticked) {
  // The root's only shortcut of its own is excluded, so the root is unticked although Sub holds a
  // ticked one.
  Add(L"Off.url", Shortcut("http://a.example/", "", "Off"));
  Folder(L"Sub");
  Add(L"Sub\\On.url", Shortcut("http://b.example/"));
  Load();
  EXPECT_FALSE(Checked(L"Favorites"));  // ticks never travel up from a sub-folder
  EXPECT_TRUE(Checked(L"Favorites\\Sub"));
}

// A folder is mixed while the shortcuts below it, at any depth, are some ticked and some not;
// ticking it ticks them all, and it is mixed no more.
TEST_F(FavoritesTreeTest, AFolderOfTickedAndUntickedShortcutsIsMixedUntilItIsTicked) {
  Folder(L"A");
  Add(L"A\\on.url", Shortcut("http://a.example/"));
  Folder(L"A\\B");
  Add(L"A\\B\\off.url", Shortcut("http://b.example/", "", "Off"));
  Folder(L"Plain");
  Add(L"Plain\\on.url", Shortcut("http://c.example/"));
  Folder(L"Empty");
  Load();
  EXPECT_TRUE(tree.Mixed(At(L"Favorites")));
  EXPECT_TRUE(tree.Mixed(At(L"Favorites\\A"))) << "an unticked shortcut a level down";
  // None of these is mixed: B holds only an unticked shortcut, Plain only a ticked one, Empty
  // none, and on.url is a shortcut itself.
  for (const auto* key :
       {L"Favorites\\A\\B", L"Favorites\\Plain", L"Favorites\\Empty", L"Favorites\\A\\on.url"}) {
    SCOPED_TRACE(std::wstring(key).size());
    EXPECT_FALSE(tree.Mixed(At(key)));
  }
  tree.UserCheck(At(L"Favorites\\A"), true);
  EXPECT_TRUE(Checked(L"Favorites\\A\\B\\off.url"));
  EXPECT_FALSE(tree.Mixed(At(L"Favorites\\A")));
  // All three shortcuts are ticked now, so the root has stopped being mixed although only A was
  // clicked.
  EXPECT_FALSE(tree.Mixed(At(L"Favorites")));
  // One unticked shortcut out of three is enough to make the root mixed again.
  tree.UserCheck(At(L"Favorites\\Plain\\on.url"), false);
  EXPECT_TRUE(tree.Mixed(At(L"Favorites")));
}

TEST_F(FavoritesTreeTest, UntickingAFolderUnticksEveryLevelAndNothingTravelsUp) {
  Folder(L"A");
  Add(L"A\\a.url", Shortcut("http://a.example/"));
  Folder(L"A\\B");
  Add(L"A\\B\\b.url", Shortcut("http://b.example/"));
  Folder(L"A\\B\\C");
  Add(L"A\\B\\C\\c.url", Shortcut("http://c.example/"));
  Load();
  tree.UserCheck(At(L"Favorites\\A"), false);
  for (const auto* key :
       {L"Favorites\\A", L"Favorites\\A\\a.url", L"Favorites\\A\\B", L"Favorites\\A\\B\\b.url",
        L"Favorites\\A\\B\\C", L"Favorites\\A\\B\\C\\c.url"}) {
    SCOPED_TRACE(std::wstring(key).size());
    EXPECT_FALSE(Checked(key));
  }
  // Ticks one shortcut inside unticked folders; the folders above it keep their own state.
  tree.UserCheck(At(L"Favorites\\A\\B\\b.url"), true);
  EXPECT_FALSE(Checked(L"Favorites\\A\\B"));
  EXPECT_FALSE(Checked(L"Favorites\\A"));
  // Goes down from B through C to c.url, but not sideways to a.url, which lies beside B in A.
  tree.UserCheck(At(L"Favorites\\A\\B"), true);
  EXPECT_TRUE(Checked(L"Favorites\\A\\B\\C\\c.url"));
  EXPECT_FALSE(Checked(L"Favorites\\A\\a.url"));

  tree.WriteMarks();
  // The only shortcut that ended unticked is the only one to get a mark. b.url and c.url were
  // unticked and ticked again before the write, so their files still match.
  EXPECT_EQ(Mark(L"A\\a.url"), L"Off");
  EXPECT_EQ(Mark(L"A\\B\\b.url"), L"") << "ticked again, and a missing mark protects";
  EXPECT_EQ(Mark(L"A\\B\\C\\c.url"), L"");
}

// Only a tick that differs from the file's mark is written: a missing mark already protects, so
// a ticked shortcut without one stays byte for byte, and a change undone writes nothing.
TEST_F(FavoritesTreeTest, WritesOnlyTheMarksThatDifferFromTheFiles) {
  const std::string plain = Shortcut("http://a.example/");
  Add(L"Plain.url", plain);
  Add(L"Out.url", Shortcut("http://b.example/", "", "Off"));
  Add(L"In.url", Shortcut("http://c.example/", "", "On"));
  Add(L"Back.url", Shortcut("http://d.example/", "", "Off"));
  Load();
  const int out = At(L"Favorites\\Out.url"), in = At(L"Favorites\\In.url");
  const int back = At(L"Favorites\\Back.url"), plainNode = At(L"Favorites\\Plain.url");
  // Both shortcuts are changed and put back: Plain.url ends ticked without a mark, Back.url ends
  // unticked with Off, just as their files say.
  tree.UserCheck(plainNode, false);
  tree.UserCheck(plainNode, true);
  tree.UserCheck(back, true);
  tree.UserCheck(back, false);
  // MarksChanged remembers that the user clicked, while MarksToWrite compares ticks with marks, so
  // the first can be true with the second empty.
  EXPECT_TRUE(tree.MarksChanged());
  EXPECT_TRUE(tree.MarksToWrite().empty());
  EXPECT_TRUE(tree.WriteMarks().empty());
  EXPECT_TRUE(p.profiles.replaced.empty()) << "an OK that changes nothing writes nothing";
  // The four reads are those of the fill, one for each shortcut.
  EXPECT_EQ(p.files.faults.Calls("ReadFile"), 4) << "not even read again";
  EXPECT_EQ(p.profiles.rounds, 0) << "no round of writes begun";
  EXPECT_EQ(p.files.Content(kFav + L"Plain.url"), plain);

  tree.UserCheck(out, true);
  tree.UserCheck(in, false);
  tree.WriteMarks();
  EXPECT_EQ(p.profiles.replaced, (std::vector<std::wstring>{kFav + L"Out.url", kFav + L"In.url"}));
  EXPECT_EQ(p.profiles.rounds, 1) << "one round: each folder swept for left copies once";
  // Out.url already held Off, so ticking it needs a written On; leaving the file alone would keep
  // it excluded.
  EXPECT_EQ(Mark(L"Out.url"), L"On");
  EXPECT_EQ(Mark(L"In.url"), L"Off");
  p.profiles.replaced.clear();
  tree.WriteMarks();
  // A successful write also updates the mark the tree remembers, so a second call finds no
  // difference.
  EXPECT_TRUE(p.profiles.replaced.empty()) << "what was written is what the files hold now";
}

// Ticking a whole folder of unmarked shortcuts, as a first OK does, writes none of them.
TEST_F(FavoritesTreeTest, AnOkOverUnmarkedShortcutsWritesNone) {
  std::map<std::wstring, std::string> files;
  for (int i = 0; i < 50; ++i) {
    const std::wstring name = L"F\\" + std::to_wstring(i) + L".url";
    files[name] = Shortcut("http://f" + std::to_string(i) + ".example/");
    Add(name, files[name]);
  }
  Load();
  // Unticking first takes all 50 shortcuts away from what their files say, so the test shows that
  // the final state decides and not the clicks on the way.
  tree.UserCheck(FavoritesTree::kRoot, false);
  tree.UserCheck(FavoritesTree::kRoot, true);
  EXPECT_TRUE(tree.WriteMarks().empty());
  EXPECT_TRUE(p.profiles.replaced.empty());
  for (const auto& [name, bytes] : files) EXPECT_EQ(p.files.Content(kFav + name), bytes);
}

TEST_F(FavoritesTreeTest, ShowsShortcutsOfAnyCaseAndNoHiddenOrSystemEntries) {
  Add(L"News.URL", Shortcut("http://a.example/"));
  Add(L"Hidden.url", Shortcut("http://b.example/"), attr::Hidden);
  Add(L"System.url", Shortcut("http://c.example/"), attr::System);
  Add(L"Shown.url", Shortcut("http://d.example/"), attr::ReadOnly | attr::Archive);
  Folder(L"Secret", attr::Directory | attr::Hidden);
  // Not hidden itself, but its folder is, and a folder that is left out is not entered either.
  Add(L"Secret\\Inside.url", Shortcut("http://e.example/"));
  Folder(L"Sys", attr::Directory | attr::System);
  Add(L"Sys\\Inside.url", Shortcut("http://f.example/"));
  Load();
  // The key keeps the file name as it is written, "News.URL", while the text drops the ending
  // whatever its case.
  EXPECT_EQ(Nodes(), (std::vector<std::wstring>{L"Favorites|\u304A\u6C17\u306B\u5165\u308A|Fav|x",
                                                L"Favorites\\News.URL|News|Ie|x",
                                                L"Favorites\\Shown.url|Shown|Ie|x"}));
  tree.UserCheck(FavoritesTree::kRoot, false);
  tree.WriteMarks();
  EXPECT_EQ(Mark(L"News.URL"), L"Off");
  EXPECT_EQ(p.profiles.replaced.size(), 2u);
}

TEST_F(FavoritesTreeTest, LocalIconsLoadWhenShownOncePerFileAndTheRestShowTheWebPage) {
  const std::wstring ico = kFav + L"Icon\\www.example.com_favicon.ico";
  p.files.AddFolder(kFav + L"Icon", attr::Directory | attr::Hidden);
  p.files.AddFile(ico, "ICO-bytes");
  p.files.AddFile(L"C:\\junk.ico", "not a picture");
  // Copying wide characters one by one into a narrow string works here because the path is plain
  // ASCII.
  const std::string icoAnsi(ico.begin(), ico.end());
  Add(L"One.url", Shortcut("http://www.example.com/", icoAnsi));
  Add(L"Two.url", Shortcut("http://www.example.com/a", icoAnsi));
  Add(L"Web.url", Shortcut("http://b.example/", "http://b.example/favicon.ico"));
  Add(L"Missing.url", Shortcut("http://c.example/", "C:\\nowhere\\x.ico"));
  Add(L"Junk.url", Shortcut("http://d.example/", "C:\\junk.ico"));
  Add(L"AlsoJunk.url", Shortcut("http://d.example/a", "C:\\junk.ico"));
  Add(L"None.url", Shortcut("http://e.example/"));
  Load();
  EXPECT_TRUE(icons.loads.empty()) << "nothing is loaded before it is shown";
  const int one = At(L"Favorites\\One.url"), two = At(L"Favorites\\Two.url");
  EXPECT_EQ(tree.Node(one).ImageKey, L"Ie");
  EXPECT_EQ(tree.ShowImage(one), 3);
  EXPECT_EQ(tree.Node(one).ImageKey, ico);
  EXPECT_EQ(tree.Node(one).Image, 3);
  // Two.url names the same file as One.url, so it gets picture 3 again without another load.
  EXPECT_EQ(tree.ShowImage(two), 3);
  EXPECT_EQ(tree.ShowImage(one), 3);
  EXPECT_EQ(tree.Node(two).ImageKey, ico);
  for (const auto* key : {L"Favorites\\Web.url", L"Favorites\\Missing.url", L"Favorites\\Junk.url",
                          L"Favorites\\AlsoJunk.url", L"Favorites\\None.url"}) {
    SCOPED_TRACE(std::wstring(key).size());
    // Each image is asked for twice to show that a failure is remembered like a success. Junk.url
    // and AlsoJunk.url ask for junk.ico four times between them, yet the loader is called once.
    EXPECT_EQ(tree.ShowImage(At(key)), kIeImageIndex);
    EXPECT_EQ(tree.ShowImage(At(key)), kIeImageIndex);
    EXPECT_EQ(tree.Node(At(key)).ImageKey, L"Ie");
  }
  EXPECT_EQ(icons.loads, (std::map<std::wstring, int>{
                             {ico, 1}, {L"C:\\junk.ico", 1}, {L"C:\\nowhere\\x.ico", 1}}))
      << "each file once, a web icon never";
  EXPECT_EQ(tree.ShowImage(At(L"Favorites")), kFavImageIndex);
}

// A folder named like a shortcut is a folder: its shortcuts are shown and can be unticked.
// IconIndex picks the icon of a file that holds several, read as the profile reader reads a
// number; each icon of a file is loaded once and keyed "file,index".
TEST_F(FavoritesTreeTest, AnIconIndexPicksTheIconOfTheFile) {
  const std::wstring dll = L"C:\\windows\\system32\\shell32.dll";
  // Begins with "ICO", so the fake loader accepts it at any index.
  p.files.AddFile(dll, "ICO-like library");
  const struct {
    const wchar_t* name;
    const char* index;  // nullptr: no IconIndex line
    std::wstring key;
  } kCases[] = {
      {L"none", nullptr, dll},
      {L"zero", "0", dll},
      {L"thirteen", "13", dll + L",13"},
      {L"blanks", "  13 ", dll + L",13"},
      {L"again", "13", dll + L",13"},
      {L"resource", "-154", dll + L",-154"},
      {L"junk", "x13", dll},
      {L"digits then junk", "7th", dll + L",7"},
  };
  for (const auto& c : kCases) {
    std::string bytes = "[InternetShortcut]\r\nURL=http://a.example/\r\nIconFile=" +
                        std::string(dll.begin(), dll.end()) + "\r\n";
    // A null index leaves the line out, which has to give the same icon as an index of 0.
    if (c.index) bytes += std::string("IconIndex=") + c.index + "\r\n";
    Add(std::wstring(c.name) + L".url", bytes);
  }
  Load();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    const int node = At(L"Favorites\\" + std::wstring(c.name) + L".url");
    tree.ShowImage(node);
    // Blanks around the number are skipped and reading stops at the first character that is no
    // digit: "  13 " gives 13, "7th" gives 7, and "x13" gives 0 and so the bare path.
    EXPECT_EQ(tree.Node(node).ImageKey, c.key);
  }
  // Eight shortcuts share four pictures: none, zero and junk use index 0, and thirteen, blanks and
  // again use 13.
  EXPECT_EQ(icons.loads, (std::map<std::wstring, int>{
                             {dll, 1}, {dll + L",13", 1}, {dll + L",-154", 1}, {dll + L",7", 1}}))
      << "each icon of the file once";
  EXPECT_NE(tree.Node(At(L"Favorites\\zero.url")).Image,
            tree.Node(At(L"Favorites\\thirteen.url")).Image);
}

TEST_F(FavoritesTreeTest, EmptySubFolderAndAFolderNamedLikeAShortcut) {
  Folder(L"Empty");
  Folder(L"Links.url");
  Add(L"Links.url\\Inner.url", Shortcut("http://a.example/"));
  Load();
  // Links.url keeps its ending in the text because it is a folder; only a shortcut's text loses
  // it.
  EXPECT_EQ(Nodes(), (std::vector<std::wstring>{L"Favorites|\u304A\u6C17\u306B\u5165\u308A|Fav|-",
                                                L"Favorites\\Empty|Empty|Folder|-",
                                                L"Favorites\\Links.url|Links.url|Folder|x",
                                                L"Favorites\\Links.url\\Inner.url|Inner|Ie|x"}));
  tree.UserCheck(At(L"Favorites\\Links.url"), false);
  tree.WriteMarks();
  EXPECT_EQ(Mark(L"Links.url\\Inner.url"), L"Off");
}

// A shortcut file named ".url" alone has an empty text; its mark still goes into that file, not
// into a shortcut named after its folder one level up.
TEST_F(FavoritesTreeTest, ShortcutWithAnEmptyTextIsWrittenInItsOwnFolder) {
  Add(L".url", Shortcut("http://a.example/"));
  Folder(L"Sub");
  Add(L"Sub\\.url", Shortcut("http://b.example/"));
  Folder(L"Sub\\Deeper");
  Add(L"Sub\\Deeper\\.url", Shortcut("http://c.example/"));
  // Carries the name that a write for Sub\.url would hit if the path were put together from the
  // folder and the empty text.
  Add(L"Sub.url", Shortcut("http://d.example/", "", "Off"));
  Load();
  EXPECT_EQ(tree.ShortcutFile(At(L"Favorites\\.url")), kFav + L".url");
  EXPECT_EQ(tree.ShortcutFile(At(L"Favorites\\Sub\\.url")), kFav + L"Sub\\.url");
  EXPECT_EQ(tree.ShortcutFile(At(L"Favorites\\Sub\\Deeper\\.url")), kFav + L"Sub\\Deeper\\.url");
  tree.UserCheck(At(L"Favorites\\Sub"), false);
  tree.WriteMarks();
  EXPECT_EQ(Mark(L".url"), L"") << "still ticked, and unmarked";
  EXPECT_EQ(Mark(L"Sub\\.url"), L"Off");
  EXPECT_EQ(Mark(L"Sub\\Deeper\\.url"), L"Off");
  EXPECT_EQ(Mark(L"Sub.url"), L"Off") << "written once, as its own node shows";
  EXPECT_FALSE(p.files.Exists(kFav + L"Sub\\Deeper.url")) << "no stray shortcut created";
  // The two are Sub\.url and Sub\Deeper\.url.
  EXPECT_EQ(p.profiles.replaced.size(), 2u) << "Sub.url held Off already";
}

TEST_F(FavoritesTreeTest, RootKeyIsFavoritesWhateverTheFolderIsCalled) {
  // The folder's real name is not "Favorites", yet the keys below start with it, while the mark is
  // written to the real path.
  const std::wstring other = L"D:\\Profile\\\u304A\u6C17\u306B\u5165\u308A\\";
  p.files.AddFile(other + L"Sub\\A.url", Shortcut("http://a.example/"));
  Load(other);
  EXPECT_EQ(Nodes(), (std::vector<std::wstring>{L"Favorites|\u304A\u6C17\u306B\u5165\u308A|Fav|-",
                                                L"Favorites\\Sub|Sub|Folder|x",
                                                L"Favorites\\Sub\\A.url|A|Ie|x"}));
  tree.UserCheck(At(L"Favorites\\Sub\\A.url"), false);
  tree.WriteMarks();
  EXPECT_EQ(p.profiles.replaced, std::vector<std::wstring>{other + L"Sub\\A.url"});
}

TEST_F(FavoritesTreeTest, LinkBackUpTheTreeIsEnteredOnce) {
  Folder(L"A");
  Add(L"A\\a.url", Shortcut("http://a.example/"));
  // Entering this link would list A again, and Up inside it again, without end. The link gets a
  // node but no children, and so no tick.
  p.files.AddLink(kFav + L"A\\Up", kFav);
  Load();
  EXPECT_EQ(Nodes(),
            (std::vector<std::wstring>{L"Favorites|\u304A\u6C17\u306B\u5165\u308A|Fav|-",
                                       L"Favorites\\A|A|Folder|x", L"Favorites\\A\\a.url|a|Ie|x",
                                       L"Favorites\\A\\Up|Up|Folder|-"}));
}

TEST_F(FavoritesTreeTest, FoldersSharingOneIdentityAreAllShown) {
  Add(L"News\\a.url", Shortcut("http://a.example/"));
  Add(L"Work\\b.url", Shortcut("http://b.example/"));
  // Equal identities alone must not count as the same folder, or Work would be taken for News and
  // its shortcuts would be lost.
  p.files.identities = testing::MemoryFileSystem::Identities::Shared;
  Load();
  EXPECT_TRUE(tree.FindNode(L"Favorites\\News\\a.url"));
  EXPECT_TRUE(tree.FindNode(L"Favorites\\Work\\b.url"));
}

TEST_F(FavoritesTreeTest, UnidentifiableFoldersStillEndAtTheDepthBound) {
  std::wstring deep;
  for (int i = 0; i < 600; ++i) deep += L"d\\";
  p.files.AddFolder(kFav + deep);
  // With no identity to go by, only the depth can end the walk.
  p.files.faults.FailFrom("IdentifyFolder");
  Load();
  // The root counts as depth 0. The folder at depth 512 is still listed and shows its child at
  // depth 513, which makes 513 folders and the root, 514 nodes in all.
  EXPECT_EQ(tree.NodeCount(), 1 + 513);  // folders listed down to depth 512, none entered below
}

TEST_F(FavoritesTreeTest, AnUnwritableShortcutIsReturnedAndTriedAgainAlone) {
  // The read-only attribute makes the replacement fail with code 5, access denied on Windows.
  Add(L"A.url", Shortcut("http://a.example/"), attr::ReadOnly);
  Add(L"B.url", Shortcut("http://b.example/"));
  Load();
  tree.UserCheck(FavoritesTree::kRoot, false);
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  const std::vector<UnwrittenShortcut> unwritten = tree.WriteMarks(
      [&](std::size_t done, std::size_t total) { progress.emplace_back(done, total); });
  ASSERT_EQ(unwritten.size(), 1u);
  EXPECT_EQ(unwritten[0].File, kFav + L"A.url");
  EXPECT_EQ(unwritten[0].Step, ShortcutWriteStep::Replace);
  EXPECT_EQ(unwritten[0].Why.code(), 5u);
  // Progress is reported once before the first file and then after each one, the failed one
  // included, so it still reaches the total.
  EXPECT_EQ(progress, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {1, 2}, {2, 2}}));
  EXPECT_EQ(Mark(L"A.url"), L"");
  EXPECT_EQ(Mark(L"B.url"), L"Off");
  EXPECT_FALSE(Checked(L"Favorites\\A.url")) << "the tick stays as the user left it";

  // With the attribute gone the second call succeeds. It tries A.url alone, since B.url now holds
  // the Off that its tick asks for.
  p.files.SetAttributes(kFav + L"A.url", attr::Archive);
  p.profiles.replaced.clear();
  EXPECT_TRUE(tree.WriteMarks().empty());
  EXPECT_EQ(p.profiles.replaced, std::vector<std::wstring>{kFav + L"A.url"});
  EXPECT_EQ(Mark(L"A.url"), L"Off");
}

TEST_F(FavoritesTreeTest, FailuresDropOnlyTheirOwnStep) {
  Folder(L"Sub");
  Add(L"Sub\\s.url", Shortcut("http://s.example/"));
  Add(L"A.url", Shortcut("http://a.example/", "", "Off"));
  // The root is the first listing and Sub the second, so the fault hits Sub; its node stays,
  // without children, and the rest of the root is still filled.
  p.files.faults.FailOnce("ListFolder", 2);  // Sub cannot be listed
  Load();
  EXPECT_TRUE(tree.Node(At(L"Favorites\\Sub")).Children.empty());
  EXPECT_FALSE(Checked(L"Favorites\\A.url"));

  FakeIcons icons2{p.files};
  FavoritesTree again{p.files, p.profiles, p.ansi, icons2};
  p.profiles.faults.FailFrom("Read");  // unreadable shortcuts read as empty
  again.LoadTree(kFav);
  // The file holds Off, but a shortcut read as empty has no mark, and no mark means ticked.
  EXPECT_TRUE(again.Node(*again.FindNode(L"Favorites\\A.url")).Checked);
}

// The cleaner's walk leaves out whatever is named Icon at the top, so the tree shows nothing
// of it and writes no mark behind it; an Icon folder further down is a folder like any other.
TEST_F(FavoritesTreeTest, NothingNamedIconAtTheTopIsShownOrWritten) {
  p.files.AddFile(L"C:\\Elsewhere\\Outside.url", Shortcut("http://o.example/"));
  // A link named Icon at the top: following it would bring Outside.url, which lies outside the
  // favorites, into the tree and under the root's tick.
  p.files.AddLink(kFav + L"Icon", L"C:\\Elsewhere");
  Add(L"Sub\\Icon\\Kept.url", Shortcut("http://a.example/"));
  Load();
  EXPECT_EQ(Nodes(), (std::vector<std::wstring>{L"Favorites|\u304A\u6C17\u306B\u5165\u308A|Fav|-",
                                                L"Favorites\\Sub|Sub|Folder|-",
                                                L"Favorites\\Sub\\Icon|Icon|Folder|x",
                                                L"Favorites\\Sub\\Icon\\Kept.url|Kept|Ie|x"}));
  tree.UserCheck(FavoritesTree::kRoot, false);
  tree.WriteMarks();
  EXPECT_EQ(p.profiles.replaced, std::vector<std::wstring>{kFav + L"Sub\\Icon\\Kept.url"});
  // Read at its real path, so a mark that got there through the link would be seen.
  EXPECT_EQ(p.profiles.Key(L"C:\\Elsewhere\\Outside.url", L"Wisket", L"Ex"), L"");
}

// Two links back up on a file system without identities: the fill ends, and every shortcut
// has one node.
TEST_F(FavoritesTreeTest, LinksBackUpWithoutIdentitiesEndAndShowEachShortcutOnce) {
  Add(L"a.url", Shortcut("http://a.example/"));
  Add(L"Sub\\b.url", Shortcut("http://b.example/"));
  p.files.AddLink(kFav + L"Up", kFav);
  p.files.AddLink(kFav + L"Sub\\Up", kFav);
  // Identities cannot show here that both links lead back to the root, yet each must end as a node
  // without children.
  p.files.identities = testing::MemoryFileSystem::Identities::Zero;
  Load();
  EXPECT_EQ(Nodes(),
            (std::vector<std::wstring>{
                L"Favorites|\u304A\u6C17\u306B\u5165\u308A|Fav|x", L"Favorites\\a.url|a|Ie|x",
                L"Favorites\\Sub|Sub|Folder|x", L"Favorites\\Up|Up|Folder|-",
                L"Favorites\\Sub\\b.url|b|Ie|x", L"Favorites\\Sub\\Up|Up|Folder|-"}));
  EXPECT_FALSE(tree.LastWalk().Bounded);
}

// The window answers during the fill; once it has gone, the fill stops where it is.
TEST_F(FavoritesTreeTest, TheFillAnswersTheWindowAndStopsWhenItHasGone) {
  for (int i = 0; i < 40; ++i) Add(L"s" + std::to_wstring(i) + L".url", Shortcut("http://a/"));
  int answers = 0;
  // Has to be set before Load. The answer is yes twice and no the third time.
  tree.Answering([&answers] { return ++answers < 3; });
  Load();
  // Exactly three: after the first no, the window is not asked again.
  EXPECT_EQ(answers, 3);
  EXPECT_TRUE(tree.LastWalk().Stopped);
  EXPECT_LT(tree.NodeCount(), 41);
  // Each node but the root stands for one shortcut read, so the stop leaves no shortcut read
  // without a node and no node without its read.
  EXPECT_EQ(p.files.faults.Calls("ReadFile"), tree.NodeCount() - 1);
}

}  // namespace
}  // namespace wisket

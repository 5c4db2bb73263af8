/*
 * Parameterized tests that call a FileSystem through S().Files() and judge it mostly by what the
 * subject's own helpers see: MakeFile, MakeFolder and MakeLink set the scene, Content and Names
 * look at what is left. Names are appended straight to S().Root(), so the root has to end with a
 * separator, and the exact listings hold only if a test starts with an empty root. The tests go
 * from listing and attributes to creating, copying, reading and replacing, then to sweeping away
 * the copies that stopped writers left, and end with folder identity. A refused call is checked
 * twice: for its result, and for leaving the disk as it was.
 */
#pragma once
// What the core relies on from FileSystem, for the double and the real adapter alike.
#include <algorithm>

#include "platform/replacement_copy.h"
#include "tests/contract/subject.h"

namespace wisket::contract {

class FileSystemContract : public ContractTest {
 protected:
  // An empty optional means the path could not be read, which is how the tests ask whether
  // something exists. An attribute value of 0 is still a value and counts as present.
  std::optional<std::uint32_t> Attributes(const std::wstring& path) {
    return S().Files().GetAttributes(path);
  }
  // A missing path gives false just as a file does, so a false result alone does not show that the
  // path exists.
  bool IsFolder(const std::wstring& path) {
    auto a = Attributes(path);
    return a && (*a & attr::Directory);
  }
};

// The row count and the search by name work together: four entries and four different names that
// are each found leave no room for a duplicate or a stray.
TEST_P(FileSystemContract, ListsEveryEntryOnceWithItsAttributes) {
  const std::wstring root = S().Root();
  S().MakeFile(root + L"plain.url", "x");
  S().MakeFile(root + L"hidden.url", "x", attr::Hidden | attr::Archive);
  S().MakeFolder(root + L"Sub");
  S().MakeFolder(root + L"Icon", attr::Hidden);
  // A file one level down shows that the listing does not descend: it would be a fifth entry.
  S().MakeFile(root + L"Sub\\inner.url", "x");

  std::vector<FolderEntry> entries;
  ASSERT_TRUE(S().Files().ListFolder(root, entries));
  // "." and "..", where delivered, come first.
  std::size_t first = 0;
  // Counts the leading dot entries, so a subject that delivers none passes as well, with first at
  // 0.
  while (first < entries.size() && (entries[first].Name == L"." || entries[first].Name == L".."))
    ++first;
  // A dot entry after the first real one fails here, because callers may skip such names at the
  // front only.
  for (std::size_t i = first; i < entries.size(); ++i) {
    EXPECT_NE(entries[i].Name, L".");
    EXPECT_NE(entries[i].Name, L"..");
  }
  // Bits in neither mask are left open. The row for plain.url asks for no set bit and forbids
  // Directory and Hidden, so an Archive bit that the system adds by itself does no harm.
  struct Row {
    const wchar_t* name;
    std::uint32_t set, clear;
  } rows[] = {
      {L"plain.url", 0, attr::Directory | attr::Hidden},
      {L"hidden.url", attr::Hidden, attr::Directory},
      {L"Sub", attr::Directory, attr::Hidden},
      {L"Icon", attr::Directory | attr::Hidden, 0},
  };
  EXPECT_EQ(entries.size() - first, std::size(rows)) << "nothing from inside Sub, nothing twice";
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(row.name)));
    auto it = std::find_if(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end(),
                           [&](const FolderEntry& e) { return e.Name == row.name; });
    // Stops the test before the end iterator would be dereferenced below.
    ASSERT_NE(it, entries.end());
    EXPECT_EQ(it->Attributes & row.set, row.set);
    EXPECT_EQ(it->Attributes & row.clear, 0u);
  }
}

TEST_P(FileSystemContract, ListsAnEmptyFolderAndRefusesWhatIsNoFolder) {
  const std::wstring root = S().Root();
  S().MakeFolder(root + L"Empty");
  S().MakeFile(root + L"file.url", "x");
  std::vector<FolderEntry> entries;
  // An empty folder is a success with nothing in it, which a caller must be able to tell from a
  // folder that could not be listed.
  ASSERT_TRUE(S().Files().ListFolder(root + L"Empty\\", entries));
  for (const auto& e : entries)
    EXPECT_TRUE(e.Name == L"." || e.Name == L"..") << ::testing::PrintToString(e.Name);

  for (const std::wstring& path :
       {root + L"Missing\\", root + L"Missing\\Deeper\\", root + L"file.url\\"}) {
    SCOPED_TRACE(::testing::PrintToString(path));
    // Put back on each pass, since the call before has emptied the vector. The stale entry proves
    // that a failed listing clears its output instead of leaving an earlier folder's entries to be
    // taken for this one's.
    entries.assign(1, FolderEntry{L"stale", 0});
    EXPECT_FALSE(S().Files().ListFolder(path, entries));
    EXPECT_TRUE(entries.empty());
  }
}

TEST_P(FileSystemContract, AttributesAreReadAndSet) {
  const std::wstring root = S().Root();
  S().MakeFile(root + L"a.url", "x");
  S().MakeFolder(root + L"Icon");
  EXPECT_FALSE(Attributes(root + L"missing.url"));
  // The parent is missing here, not just the file, and the answer has to be the same.
  EXPECT_FALSE(Attributes(root + L"Missing\\a.url"));
  EXPECT_FALSE(IsFolder(root + L"a.url"));
  EXPECT_FALSE(Attributes(root + L"a.url\\")) << "a file read as a folder";
  EXPECT_TRUE(IsFolder(root + L"Icon"));
  EXPECT_TRUE(IsFolder(root + L"ICON")) << "names ignore case";

  // The icon folder is hidden by setting the attribute on the folder.
  ASSERT_TRUE(S().Files().SetAttributes(root + L"Icon", attr::Hidden));
  // Only Hidden was passed in, yet Directory must still be there: setting attributes cannot turn a
  // folder into something else. With value_or(0) an unreadable path becomes a failed comparison
  // instead of an access to an empty optional.
  EXPECT_EQ(Attributes(root + L"Icon").value_or(0) & (attr::Hidden | attr::Directory),
            attr::Hidden | attr::Directory);
  // Archive is set too but left out of the mask below, so only ReadOnly and the absence of
  // Directory are asked for.
  ASSERT_TRUE(S().Files().SetAttributes(root + L"a.url", attr::ReadOnly | attr::Archive));
  EXPECT_EQ(Attributes(root + L"a.url").value_or(0) & (attr::ReadOnly | attr::Directory),
            attr::ReadOnly);
  // Setting replaces the former attributes and does not add to them: passing Archive alone has to
  // take ReadOnly away again.
  ASSERT_TRUE(S().Files().SetAttributes(root + L"a.url", attr::Archive));
  EXPECT_EQ(Attributes(root + L"a.url").value_or(0) & attr::ReadOnly, 0u);
  EXPECT_FALSE(S().Files().SetAttributes(root + L"missing.url", attr::Hidden));
}

TEST_P(FileSystemContract, CreatesOneFolderWhoseParentExists) {
  const std::wstring root = S().Root();
  EXPECT_TRUE(S().Files().CreateFolder(root + L"Icon"));
  EXPECT_TRUE(IsFolder(root + L"Icon"));
  // False therefore does not mean that the folder is absent. A caller that only needs it to be
  // there has to look at the attributes as well.
  EXPECT_FALSE(S().Files().CreateFolder(root + L"Icon")) << "exists already";
  EXPECT_FALSE(S().Files().CreateFolder(root + L"Missing\\Icon")) << "parent missing";
  // The refused call must not have made the parent on its way.
  EXPECT_FALSE(Attributes(root + L"Missing"));
}

TEST_P(FileSystemContract, CopyFileReplacesTheTarget) {
  const std::wstring root = S().Root();
  // The length of 6 keeps the zero byte and the two bytes after it. Without it the string would
  // end at the zero and hold just the three letters.
  S().MakeFile(root + L"from.ico", std::string("ICO\0\x01\xff", 6));
  // Longer than the six new bytes, so a copy that wrote over the start without cutting the file
  // would leave a tail and fail the comparison.
  S().MakeFile(root + L"to.ico", "a longer old content that must go entirely");
  ASSERT_TRUE(S().Files().CopyOver(root + L"from.ico", root + L"to.ico"));
  EXPECT_EQ(S().Content(root + L"to.ico"), std::string("ICO\0\x01\xff", 6));
  ASSERT_TRUE(S().Files().CopyOver(root + L"from.ico", root + L"new.ico"));
  EXPECT_EQ(S().Content(root + L"new.ico"), std::string("ICO\0\x01\xff", 6));
  EXPECT_EQ(S().Content(root + L"from.ico"), std::string("ICO\0\x01\xff", 6));

  // The source has to be found before the target is touched, or the failed copy would cost the old
  // icon, which the next line looks for.
  EXPECT_FALSE(S().Files().CopyOver(root + L"missing.ico", root + L"to.ico"));
  EXPECT_EQ(S().Content(root + L"to.ico"), std::string("ICO\0\x01\xff", 6));
  EXPECT_FALSE(S().Files().CopyOver(root + L"from.ico", root + L"Missing\\to.ico"));
  EXPECT_FALSE(Attributes(root + L"Missing"));
}

// Runs only where the subject enforces the attribute; elsewhere the copy could succeed and the
// test would say nothing about the code.
TEST_P(FileSystemContract, CopyFileRefusedByAReadOnlyTarget) {
  if (!S().RefusesReadOnlyWrites()) GTEST_SKIP() << "read-only files are writable here";
  const std::wstring root = S().Root();
  S().MakeFile(root + L"from.ico", "new");
  S().MakeFile(root + L"to.ico", "old", attr::ReadOnly);
  EXPECT_FALSE(S().Files().CopyOver(root + L"from.ico", root + L"to.ico"));
  EXPECT_EQ(S().Content(root + L"to.ico"), "old");
}

TEST_P(FileSystemContract, ReadFileGivesTheExactBytes) {
  const std::wstring root = S().Root();
  // Holds paired and lone line ends, a zero byte in the middle, bytes above 0x7F and a zero byte
  // at the end, which is the 31st. A read in text mode or one that stops at a zero would return
  // something else.
  const std::string bytes(" 127 \r\nne\r\nlone\nlf\rcr\0nul\x81\x40\xff\r\n\0", 31);
  S().MakeFile(root + L"Wiskrun.set", bytes);
  S().MakeFile(root + L"empty.set", "");
  std::string got = "stale";
  ASSERT_TRUE(S().Files().ReadFile(root + L"Wiskrun.set", got));
  EXPECT_EQ(got, bytes);
  // The string still holds the 31 bytes of the read before, so an empty file must clear it and not
  // merely add nothing.
  ASSERT_TRUE(S().Files().ReadFile(root + L"empty.set", got));
  EXPECT_EQ(got, "");

  Status missing = S().Files().ReadFile(root + L"missing.set", got);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.code(), 2u) << "file not found";
  EXPECT_FALSE(missing.message().empty());
  S().MakeFolder(root + L"Folder");
  // No code is fixed for a folder read as a file, only that it fails with a message to show.
  Status folder = S().Files().ReadFile(root + L"Folder", got);
  EXPECT_FALSE(folder);
  EXPECT_FALSE(folder.message().empty());
}

// Unlike Replace of the shortcut-file service, ReplaceContents also makes a file that is not there
// yet, as new.set shows.
TEST_P(FileSystemContract, ReplaceFileWritesTheWholeFileAndLeavesNothingBeside) {
  const std::wstring root = S().Root();
  S().MakeFile(root + L"Wiskrun.set", "an old content longer than the new one\r\n");
  S().MakeFile(root + L"hidden.set", "old", attr::Hidden | attr::Archive);
  const std::string fresh(" 0 \r\n\r\n\r\n100\r\n40\r\n");
  ASSERT_TRUE(S().Files().ReplaceContents(root + L"Wiskrun.set", fresh));
  EXPECT_EQ(S().Content(root + L"Wiskrun.set"), fresh);
  ASSERT_TRUE(S().Files().ReplaceContents(root + L"new.set", "made\r\n"));
  EXPECT_EQ(S().Content(root + L"new.set"), "made\r\n");
  // Empty content is a valid replacement: the file stays, with a length of zero.
  ASSERT_TRUE(S().Files().ReplaceContents(root + L"hidden.set", ""));
  EXPECT_EQ(S().Content(root + L"hidden.set"), "");
  EXPECT_TRUE(Attributes(root + L"hidden.set").value_or(0) & attr::Hidden)
      << "a replaced file keeps its hidden attribute";

  std::vector<std::wstring> names = Names(root);
  // The subject's order of names does not count. Sorting compares character codes, which puts the
  // capital W before h and n.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Wiskrun.set", L"hidden.set", L"new.set"}));
}

// Each row fails for another reason, and the checks after the loop show that none of the attempts
// changed or added anything.
TEST_P(FileSystemContract, ReplaceFileFailureLeavesTheOldFileWhole) {
  const std::wstring root = S().Root();
  S().MakeFolder(root + L"Folder");
  S().MakeFile(root + L"Folder\\keep.txt", "inside");
  S().MakeFile(root + L"ro.set", "old", attr::ReadOnly);
  struct Row {
    std::wstring path;
    const char* why;
  } rows[] = {
      {root + L"Missing\\Wiskrun.set", "folder missing"},
      {root + L"Folder", "a folder of that name"},
      {root + L"ro.set", "read-only file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // A failure has to carry both a code other than 0 and a message, so that the caller can report
    // it.
    Status st = S().Files().ReplaceContents(row.path, "new");
    EXPECT_FALSE(st);
    EXPECT_NE(st.code(), 0u);
    EXPECT_FALSE(st.message().empty());
  }
  EXPECT_FALSE(Attributes(root + L"Missing"));
  EXPECT_TRUE(IsFolder(root + L"Folder"));
  EXPECT_EQ(S().Content(root + L"Folder\\keep.txt"), "inside");
  EXPECT_EQ(S().Content(root + L"ro.set"), "old");
  // A replacement may go by way of a copy beside the target. When the last step is refused, that
  // copy has to be gone again, which the exact list shows.
  std::vector<std::wstring> names = Names(root);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Folder", L"ro.set"})) << "no file left beside";
  // Aiming at a folder must not drop the new file inside it either.
  EXPECT_EQ(Names(root + L"Folder\\"), std::vector<std::wstring>{L"keep.txt"});
}

// A copy goes only if it belongs to the file being saved, case ignored, and its writer has
// stopped. Of the seven rows just the first two meet both conditions; each of the others misses
// one or is no copy of that form.
TEST_P(FileSystemContract, EverySaveRemovesTheCopiesStoppedWritersOfTheFileLeft) {
  const std::wstring root = S().Root();
  const std::wstring set = root + L"Wiskrun.set";
  S().MakeFile(set, "old");
  S().MakeFolder(root + L"Sub");
  // The two numbers go into the copies' names as their writers, and the sweep has to tell from the
  // number whether that writer is still at work.
  const std::uint32_t stopped = S().StoppedWriter(), running = S().RunningWriter();
  struct Row {
    std::wstring path;
    bool stays;
    const char* why;
  } rows[] = {
      {ReplacementCopyName(set, stopped, 0), false, "the settings file's copy"},
      {ReplacementCopyName(root + L"WISKRUN.SET", stopped, 12), false, "its name in other case"},
      {ReplacementCopyName(root + L"Bank.url", stopped, 3), true,
       "another file's: not this save's"},
      {ReplacementCopyName(set, running, 1), true, "a writer still at work"},
      {root + L"notes.tmp", true, "not named like a copy"},
      {root + L"Wiskrun.set.-0.tmp", true, "no writer in the name"},
      {ReplacementCopyName(root + L"Sub\\a.url", stopped, 0), true, "another folder"},
  };
  // The second pass shows that every save sweeps, not just the first one: the rows are laid out
  // again, since the first save has removed two of them.
  for (int save = 1; save <= 2; ++save) {
    for (const Row& row : rows) S().MakeFile(row.path, "left");
    ASSERT_TRUE(S().Files().ReplaceContents(set, "new " + std::to_string(save)));
    EXPECT_EQ(S().Content(set), "new " + std::to_string(save));
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.why) + ", save " + std::to_string(save));
      EXPECT_EQ(Attributes(row.path).has_value(), row.stays);
    }
  }
}

// Only the first copy into the folder is made here, so nothing is asked of later ones. Saves
// through ReplaceContents, in contrast, have to sweep each time.
TEST_P(FileSystemContract, TheFirstCopyIntoAFolderSweepsItsLeftCopies) {
  const std::wstring root = S().Root();
  S().MakeFolder(root + L"Icon");
  S().MakeFile(root + L"from.ico", "ICO");
  const std::wstring target = root + L"Icon\\www.example.com_favicon.ico";
  const std::wstring left = ReplacementCopyName(target, S().StoppedWriter(), 0);
  // Has to be there before the copy starts, because that copy is what sweeps the folder.
  S().MakeFile(left, "half an icon");
  ASSERT_TRUE(S().Files().CopyOver(root + L"from.ico", target));
  EXPECT_EQ(S().Content(target), "ICO");
  EXPECT_FALSE(Attributes(left));
  EXPECT_EQ(Names(root + L"Icon\\"), std::vector<std::wstring>{L"www.example.com_favicon.ico"});
}

// A walk through folders can stop at a loop only if one folder gives the same identity by whatever
// path it is reached, and different folders give different ones.
TEST_P(FileSystemContract, IdentifyFolderSeesThroughPathsAndLinks) {
  const std::wstring root = S().Root();
  S().MakeFolder(root + L"A");
  S().MakeFolder(root + L"A\\B");
  S().MakeFile(root + L"file.url", "x");
  auto a = S().Files().IdentifyFolder(root + L"A");
  auto b = S().Files().IdentifyFolder(root + L"A\\B");
  auto top = S().Files().IdentifyFolder(root);
  // The optionals are dereferenced below, so the test stops here if one is empty.
  ASSERT_TRUE(a && b && top);
  EXPECT_FALSE(*a == *b);
  EXPECT_FALSE(*a == *top);
  EXPECT_TRUE(a->Known() && b->Known() && top->Known()) << "an id of 0 would be no identity";
  // Compares optionals: a is known to hold a value, so a failed lookup on the left counts as
  // unequal and cannot slip through.
  EXPECT_EQ(S().Files().IdentifyFolder(root + L"A\\"), a);
  EXPECT_EQ(S().Files().IdentifyFolder(root + L"a"), a) << "names ignore case";
  EXPECT_FALSE(S().Files().IdentifyFolder(root + L"Missing"));
  EXPECT_FALSE(S().Files().IdentifyFolder(root + L"file.url")) << "a file is no folder";

  // A link from inside B back up to A: the walk's loop guard must see A again.
  if (S().MakeLink(root + L"A\\B\\Up", root + L"A")) {
    // Attributes describe the link itself, with the ReparsePoint bit, whereas IdentifyFolder below
    // goes through it to the folder it leads to.
    EXPECT_EQ(Attributes(root + L"A\\B\\Up").value_or(0) & (attr::Directory | attr::ReparsePoint),
              attr::Directory | attr::ReparsePoint);
    EXPECT_EQ(S().Files().IdentifyFolder(root + L"A\\B\\Up"), a);
    // Goes up through the link and down again: Up stands for A, so the path ends at A\B and must
    // give b.
    EXPECT_EQ(S().Files().IdentifyFolder(root + L"A\\B\\Up\\B\\"), b);
  } else {
    // A failure and not a skip, as the loop check would otherwise drop out without notice.
    ADD_FAILURE() << "this subject cannot make a link";
  }
}

}  // namespace wisket::contract

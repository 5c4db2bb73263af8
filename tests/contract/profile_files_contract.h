/*
 * Tests of S().Profiles(), which set up files with MakeFile and judge writes by Content and Names,
 * so that a fault in the service's own reading cannot hide one in its writing. BeginWrites opens a
 * round of writes; within it the first Replace in a folder also removes the copies stopped writers
 * left there, and later ones in that folder do not search again. Lock and Unlock come in pairs.
 * The last test puts WriteShortcutKeys and ReadShortcut on top, with S().Ansi() turning text into
 * the bytes of the file.
 */
#pragma once
// What the core relies on from the shortcut-file service, for the double and the real adapter:
// whole-file reads, replacements that change nothing but the bytes (attributes kept, no file
// created, nothing left beside), and the shared lock. The reader and the writer of the core run
// on top, so a shortcut written through them reads back.
#include "platform/replacement_copy.h"
#include "support/shortcut.h"
#include "tests/contract/subject.h"

namespace wisket::contract {

class ProfileFilesContract : public ContractTest {
 protected:
  // The spaces around the address, the quoted icon path and the spaced key of the other section
  // matter to the last test: lines that are not written must come back byte for byte. It holds no
  // zero byte, so it can be used as a plain C string.
  static constexpr char kShortcut[] =
      "[InternetShortcut]\r\n"
      "URL=  http://www.example.com/index.html  \r\n"
      "IconFile=\"http://www.example.com/favicon.ico\"\r\n"
      "IconIndex=1\r\n"
      "[Other]\r\n"
      "Key = other value\r\n";
};

TEST_P(ProfileFilesContract, ReadGivesTheWholeFileAndFailsWhereThereIsNone) {
  const std::wstring file = S().Root() + L"a.url";
  // Adds a zero byte, 0xFF and a lone carriage return. The length of 3 keeps the zero, so a read
  // that stops there or tidies line ends comes back different.
  const std::string bytes = std::string(kShortcut) + std::string("\0\xff\r", 3);
  S().MakeFile(file, bytes);
  std::string read;
  ASSERT_TRUE(S().Profiles().Read(file, read));
  EXPECT_EQ(read, bytes);
  S().MakeFolder(S().Root() + L"Folder");
  // A folder is refused like a missing file, even though something of that name exists.
  EXPECT_FALSE(S().Profiles().Read(S().Root() + L"Folder", read));
  EXPECT_FALSE(S().Profiles().Read(S().Root() + L"missing.url", read));
}

// The listing's size is a hint: a file that grew or shrank since is still read whole, and one
// larger than any single read is read in full.
TEST_P(ProfileFilesContract, ReadListedGivesTheWholeFileWhateverSizeItWasListedWith) {
  const std::wstring file = S().Root() + L"a.url";
  const std::string bytes(kShortcut);
  S().MakeFile(file, bytes);
  // Sets the size alone; the other fields keep their defaults, so ReadListed has to manage without
  // them here.
  auto sized = [](std::uint64_t size) {
    ListedFile listed;
    listed.Size = size;
    return listed;
  };
  // The right size, none, one byte too few, nine too many, and 2 to the power of 40. The last
  // would be a buffer of 1,099,511,627,776 bytes if the hint were taken at its word, so the hint
  // must not decide the allocation.
  for (std::uint64_t listed :
       {std::uint64_t{bytes.size()}, std::uint64_t{0}, std::uint64_t{bytes.size() - 1},
        std::uint64_t{bytes.size() + 9}, std::uint64_t{1} << 40}) {
    SCOPED_TRACE(listed);
    // Filled beforehand so that a read which appends to the string is caught.
    std::string read = "stale";
    ASSERT_TRUE(S().Profiles().ReadListed(file, sized(listed), read));
    EXPECT_EQ(read, bytes);
  }
  // 204,800 bytes, listed below as 10: the read must go on until the file ends, not until the hint
  // is used up.
  const std::string big(200 * 1024, 'x');
  S().MakeFile(S().Root() + L"big.url", big);
  std::string read;
  ASSERT_TRUE(S().Profiles().ReadListed(S().Root() + L"big.url", sized(10), read));
  EXPECT_EQ(read.size(), big.size());
  // A listed size is no proof that the file is still there; one that has gone since must fail, not
  // read as empty.
  EXPECT_FALSE(S().Profiles().ReadListed(S().Root() + L"missing.url", sized(10), read));
}

TEST_P(ProfileFilesContract, ReplaceKeepsTheAttributesAndLeavesNothingBeside) {
  const std::wstring file = S().Root() + L"a.url";
  // Hidden is what a replacement by way of a fresh file would lose unless it is carried over; the
  // check below looks at that bit alone.
  S().MakeFile(file, kShortcut, attr::Hidden | attr::Archive);
  ASSERT_TRUE(S().Profiles().Replace(file, "[Wisket]\r\nEx=Off\r\n"));
  EXPECT_EQ(S().Content(file), "[Wisket]\r\nEx=Off\r\n");
  EXPECT_EQ(S().Files().GetAttributes(file).value_or(0) & attr::Hidden, attr::Hidden);
  EXPECT_EQ(Names(S().Root()), std::vector<std::wstring>{L"a.url"});
}

// A shortcut deleted since it was listed must stay deleted, so Replace fails where ReplaceContents
// of the file system would make a new file.
TEST_P(ProfileFilesContract, ReplaceNeverCreatesAndRefusesWhatIsNoWritableFile) {
  const std::wstring root = S().Root();
  S().MakeFolder(root + L"Folder");
  EXPECT_FALSE(S().Profiles().Replace(root + L"Folder", "x"));
  EXPECT_FALSE(S().Profiles().Replace(root + L"gone.url", "x"));
  // Content gives an empty optional where there is no file, so this would also catch an empty file
  // left by the refused call.
  EXPECT_FALSE(S().Content(root + L"gone.url")) << "a missing shortcut is not created";
  EXPECT_FALSE(S().Profiles().Replace(root + L"Missing\\a.url", "x"));
  // Only this step depends on the subject; the refusals above hold for each one.
  if (S().RefusesReadOnlyWrites()) {
    S().MakeFile(root + L"ro.url", kShortcut, attr::ReadOnly);
    EXPECT_FALSE(S().Profiles().Replace(root + L"ro.url", "x"));
    EXPECT_EQ(S().Content(root + L"ro.url"), kShortcut);
  }
  // Whether ro.url exists depends on the step above, so both names are allowed here instead of one
  // exact list.
  for (const std::wstring& name : Names(root))
    EXPECT_TRUE(name == L"Folder" || name == L"ro.url") << "left beside: " << name.size();
}

// The order matters: each left copy is laid down after the step that must not remove it and before
// the one that is tested. The first goes in after BeginWrites, so it is the write that sweeps and
// not the opening of the round.
TEST_P(ProfileFilesContract, EachFolderIsSweptOfLeftCopiesOncePerRoundOfWrites) {
  const std::wstring root = S().Root();
  S().MakeFolder(root + L"Sub");
  for (const wchar_t* name : {L"a.url", L"b.url", L"Sub\\c.url"})
    S().MakeFile(root + name, kShortcut);
  const std::uint32_t stopped = S().StoppedWriter();
  const std::wstring running = ReplacementCopyName(root + L"a.url", S().RunningWriter(), 0);
  S().MakeFile(running, "at work");
  // Lays down a copy as a stopped writer of the file would leave it and returns its path. The
  // number n keeps the copies' names apart.
  auto leave = [&](const std::wstring& file, int n) {
    std::wstring copy = ReplacementCopyName(file, stopped, n);
    S().MakeFile(copy, "left");
    return copy;
  };
  auto there = [&](const std::wstring& path) { return S().Content(path).has_value(); };
  S().Profiles().BeginWrites();
  const std::wstring first = leave(root + L"a.url", 0);
  ASSERT_TRUE(S().Profiles().Replace(root + L"a.url", "a"));
  EXPECT_FALSE(there(first)) << "the round's first write in the folder sweeps it";
  // It belongs to the very file written next and still stays, because the write to a.url has
  // already used up this folder's search for the round.
  const std::wstring second = leave(root + L"b.url", 1);
  ASSERT_TRUE(S().Profiles().Replace(root + L"b.url", "b"));
  EXPECT_TRUE(there(second)) << "the folder is searched once a round";
  // Searched folders are remembered one by one: Sub has not been visited in this round, so its
  // first write sweeps it although the root is done.
  const std::wstring sub = leave(root + L"Sub\\c.url", 2);
  ASSERT_TRUE(S().Profiles().Replace(root + L"Sub\\c.url", "c"));
  EXPECT_FALSE(there(sub)) << "another folder";
  // Forgets which folders were searched, so the write to b.url below removes the copy that the
  // first round left alone.
  S().Profiles().BeginWrites();
  ASSERT_TRUE(S().Profiles().Replace(root + L"b.url", "b2"));
  EXPECT_FALSE(there(second)) << "the next round sweeps again";
  EXPECT_TRUE(there(running)) << "a running writer's copy stays";
  EXPECT_EQ(S().Content(root + L"b.url"), "b2");
}

// Taking the lock twice shows that Unlock truly gives it back and that the service can be used
// again afterwards.
TEST_P(ProfileFilesContract, TheLockCanBeTakenAgainOnceReleased) {
  ASSERT_TRUE(S().Profiles().Lock());
  S().Profiles().Unlock();
  ASSERT_TRUE(S().Profiles().Lock());
  S().Profiles().Unlock();
}

TEST_P(ProfileFilesContract, TheCoreReadsAndWritesShortcutsThroughIt) {
  const std::wstring file = S().Root() + L"a.url";
  S().MakeFile(file, kShortcut);
  // The key iconindex finds the line IconIndex although the case differs, and that line keeps its
  // own spelling and place: only the value after the equals sign changes, from 1 to 0.
  ASSERT_TRUE(WriteShortcutKeys(
      S().Profiles(), S().Ansi(), file, kShortcutSection,
      {{L"IconFile", L"C:\\Fav\\Icon\\www.example.com.ico"}, {L"iconindex", L"0"}}));
  // The shortcut has no such section yet, so it is added at the end of the file, after the other
  // section, which stays untouched.
  ASSERT_TRUE(
      WriteShortcutKeys(S().Profiles(), S().Ansi(), file, kMarkSection, {{kMarkKey, L"Off"}}));
  EXPECT_EQ(S().Content(file),
            "[InternetShortcut]\r\n"
            "URL=  http://www.example.com/index.html  \r\n"
            "IconFile=C:\\Fav\\Icon\\www.example.com.ico\r\n"
            "IconIndex=0\r\n"
            "[Other]\r\n"
            "Key = other value\r\n"
            "[Wisket]\r\nEx=Off\r\n");
  // Reading trims the spaces around the address, while the file itself still has them, as the
  // comparison above shows.
  const ShortcutKeys keys = ReadShortcut(S().Profiles(), S().Ansi(), file);
  EXPECT_EQ(keys.Url, L"http://www.example.com/index.html");
  EXPECT_EQ(keys.IconFile, L"C:\\Fav\\Icon\\www.example.com.ico");
  EXPECT_EQ(keys.Mark, L"Off");

  // Empty where the subject's code page has no suitable character; the rest of the test then has
  // nothing to work with.
  const std::wstring text = S().AnsiNonAscii();
  if (text.empty()) return;
  ASSERT_TRUE(
      WriteShortcutKeys(S().Profiles(), S().Ansi(), file, kMarkSection, {{kMarkKey, text}}));
  EXPECT_EQ(ReadShortcut(S().Profiles(), S().Ansi(), file).Mark, text);
  // Looks for the encoded bytes in the raw file: reading back alone would also succeed if writer
  // and reader shared another encoding. A missing file becomes an empty string, in which the
  // search fails.
  EXPECT_NE(S().Content(file).value_or("").find(S().Ansi().ToAnsi(text)), std::string::npos)
      << "the value in the ANSI code page";
}

}  // namespace wisket::contract

/*
 * Exercises reading and writing the keys of a favourite's .url file against in-memory doubles. A
 * test puts ANSI bytes into sys.files, then calls ReadShortcut, WriteShortcutKeys or
 * ShortcutWrites, which reach the same bytes by way of sys.profiles and sys.ansi. The result is
 * checked together with what the doubles recorded: reads, replacements, lock state and time
 * waited. A fault has to be planned before the call it is to hit. The UTF-7 decoder is tested
 * apart, since it needs no platform.
 */
#include "support/shortcut.h"

#include <gtest/gtest.h>

#include <string>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

// googletest builds a new fixture for each test, so files, planned faults and recorded calls start
// fresh. Within one test they add up, which is why the tables that reuse path write the file again
// for each case.
class ShortcutTest : public ::testing::Test {
 protected:
  // Goes straight to the file double, past the profile writer, so setting up a file does not show
  // in sys.profiles.replaced.
  void Write(const std::wstring& path, const std::wstring& text) {
    sys.files.AddFile(path, sys.ansi.ToAnsi(text));
  }
  ShortcutKeys Read(const std::wstring& file) { return ReadShortcut(sys.profiles, sys.ansi, file); }
  // An empty file name means path. A default argument cannot name a non-static member, so the
  // choice is made in the body.
  Status Mark(const std::wstring& value, const std::wstring& file = L"") {
    return WriteShortcutKeys(sys.profiles, sys.ansi, file.empty() ? path : file, kMarkSection,
                             {{kMarkKey, value}});
  }
  testing::MemoryPlatform sys;
  const std::wstring path = L"C:\\Fav\\Site.url";
};

// The rule is a length, not a word: "Off" and "yes" have three bytes and exclude, "On" and "No"
// have two and do not. The length is taken after conversion to ANSI, so \x65E5, one wide
// character, counts two and stays under the limit, while two such characters count four and pass
// it.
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
    // The mark comes through the reader, which has already dropped the blanks around it: "  On  "
    // arrives as two characters, not six.
    EXPECT_EQ(MarkExcludes(sys.ansi, Read(path).Mark), c.excluded);
  }
}

// 23 characters of address and 277 of filler make 300, so the read drops the last 46. The second
// half stores exactly 254, which a limit set one too low would cut.
TEST_F(ShortcutTest, ValuesAreCutTo254Characters) {
  std::wstring url = L"http://www.example.com/" + std::wstring(277, L'x');
  ASSERT_EQ(url.size(), 300u);
  Write(path, L"[InternetShortcut]\r\nURL=" + url + L"\r\n");
  EXPECT_EQ(Read(path).Url, url.substr(0, 254));

  std::wstring fits = url.substr(0, 254);
  Write(path, L"[InternetShortcut]\r\nURL=" + fits + L"\r\n");
  EXPECT_EQ(Read(path).Url, fits);
}

TEST_F(ShortcutTest, OneReadGivesEveryKey) {
  Write(path,
        L"[InternetShortcut]\r\nURL=http://a.example/\r\nIconFile=C:\\i.ico\r\n"
        L"[Wisket]\r\nEx=Off\r\n");
  const ShortcutKeys keys = Read(path);
  EXPECT_EQ(keys.Url, L"http://a.example/");
  EXPECT_EQ(keys.IconFile, L"C:\\i.ico");
  EXPECT_EQ(keys.Mark, L"Off");
  // One call has to serve three keys from two sections. A read for each key would count three, and
  // could mix two states of a file that changes in between.
  EXPECT_EQ(sys.files.faults.Calls("ReadFile"), 1);
}

// Each base64 character gives six bits, and every full sixteen make one UTF-16 unit. "ZeVnLA"
// gives 36 bits: 65E5, 672C and four zero bits left over, which are dropped. "AOQ" gives 18: 00E4
// and two left over. A "-" that closes a run is swallowed; another closing character, such as the
// "." in the third case, is kept as text.
TEST(DecodeUtf7Test, DecodesBase64RunsOfUtf16) {
  struct Case {
    const wchar_t* utf7;
    const wchar_t* text;
    const char* why;
  } cases[] = {
      {L"http://www.example.com/", L"http://www.example.com/", "nothing encoded"},
      {L"http://www.example.com/+ZeVnLA-/a.html", L"http://www.example.com/\u65E5\u672C/a.html",
       "a run closed by \"-\""},
      {L"http://+AOQ.example/+AOQ-", L"http://\u00E4.example/\u00E4",
       "a run closed by another character, which stays"},
      {L"a+-b", L"a+b", "\"+-\" is a plus"},
      {L"http://x/+2D3eAA-", L"http://x/\xD83D\xDE00", "a surrogate pair, as UTF-16 units"},
      {L"+", L"", "an empty run at the end"},
      {L"+AOQ", L"\u00E4", "a run at the end without \"-\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(DecodeUtf7(c.utf7), c.text);
  }
}

// A browser writes an address the ANSI line cannot hold as URL= with question marks, and whole
// in [InternetShortcut.W]: that one is the favourite's address, cut as URL= would be.
TEST_F(ShortcutTest, TheWideAddressStandsInForUrl) {
  Write(path,
        L"[InternetShortcut]\r\nURL=http://www.example.com/?\?/a.html\r\n"
        L"[InternetShortcut.W]\r\nURL=http://www.example.com/+ZeVnLA-/a.html\r\n");
  ShortcutKeys keys = Read(path);
  // Url keeps the plain line, question marks and all; the choice in favour of the decoded wide
  // value is made in Address().
  EXPECT_EQ(keys.Url, L"http://www.example.com/?\?/a.html");
  EXPECT_EQ(keys.Address(), L"http://www.example.com/\u65E5\u672C/a.html");

  Write(path, L"[InternetShortcut]\r\nURL=http://a.example/\r\n[InternetShortcut.W]\r\n");
  EXPECT_EQ(Read(path).Address(), L"http://a.example/") << "no wide URL: URL= as it is";

  const std::wstring tail(300, L'x');
  // The raw value has 17 + 8 + 300 = 325 characters and decodes to 17 + 2 + 300 = 319, which is
  // then cut to 254. Cutting first would keep 229 of the tail and end at 248.
  Write(path, L"[InternetShortcut.W]\r\nURL=http://a.example/+ZeVnLA-" + tail + L"\r\n");
  keys = Read(path);
  ASSERT_EQ(keys.Address().size(), 254u) << "read whole, then cut once decoded";
  EXPECT_EQ(keys.Address().substr(0, 20), L"http://a.example/\u65E5\u672C" + tail.substr(0, 1));
}

// An empty mark has no bytes, so it falls under the three-byte limit: whatever cannot be read
// counts as not excluded.
TEST_F(ShortcutTest, FoldersMissingFilesAndUnreadableFilesReadEmptyAndAreNotExcluded) {
  sys.files.AddFolder(L"C:\\Fav\\Folder.url");
  EXPECT_EQ(Read(L"C:\\Fav\\Folder.url").Url, L"");
  EXPECT_EQ(Read(L"C:\\Fav\\Missing.url").Url, L"");
  EXPECT_FALSE(MarkExcludes(sys.ansi, Read(L"C:\\Fav\\Missing.url").Mark));

  Write(path, L"[Wisket]\r\nEx=Off\r\n");
  // The stored mark is "Off", which would exclude, so the false below can come only from the
  // failed read.
  sys.profiles.faults.FailOnce("Read");
  EXPECT_FALSE(MarkExcludes(sys.ansi, Read(path).Mark));
}

TEST_F(ShortcutTest, WritesUnderTheLockAndOnlyWhatChanges) {
  Write(path, L"[InternetShortcut]\r\nURL=http://a.example/\r\n");
  ASSERT_TRUE(Mark(L"Off"));
  ASSERT_TRUE(Mark(L"Off"));
  // Both calls report success but only one replacement is recorded: when the edited bytes equal
  // the old ones, the file is not written again.
  EXPECT_EQ(sys.profiles.replaced, std::vector<std::wstring>{path}) << "the second changes nothing";
  EXPECT_EQ(sys.profiles.replacedUnlocked, 0);
  EXPECT_FALSE(sys.profiles.locked) << "released after the file";
  EXPECT_EQ(sys.files.Content(path),
            "[InternetShortcut]\r\nURL=http://a.example/\r\n[Wisket]\r\nEx=Off\r\n");
}

// Whichever step fails, the bytes stay, the message names the path and the lock is let go. The
// last case has no fault planned: the NUL in the text is itself the reason to refuse.
TEST_F(ShortcutTest, AFailedWriteLeavesTheFileAsItWasAndNamesIt) {
  const std::string before = "[Wisket]\r\nEx=On\r\n";
  struct Case {
    const char* fault;  // of the profile files' double, or none
    std::string file;
    const char* why;
  } cases[] = {
      {"Lock", before, "the lock cannot be had"},
      {"Read", before, "the file cannot be read"},
      {"Replace", before, "the disk is full"},
      {nullptr, std::string("[Wisket]\r\nEx=On\0\r\n", 17), "not text the writer can keep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    sys.files.AddFile(path, c.file);
    if (c.fault) {
      testing::Faults::Plan& plan = sys.profiles.faults.FailOnce(c.fault);
      // The lock fault gets a code and text of its own; the other faults keep what FailOnce gives
      // them.
      if (std::string(c.fault) == "Lock") plan.As(6, L"The handle is invalid.");
    }
    Status s = Mark(L"Off");
    EXPECT_FALSE(s);
    EXPECT_NE(s.message().find(path), std::wstring::npos);
    EXPECT_EQ(sys.files.Content(path), c.file);
    EXPECT_FALSE(sys.profiles.locked);
  }
  EXPECT_FALSE(Mark(L"Off", L"C:\\Fav\\Gone.url"));
  EXPECT_FALSE(sys.files.Exists(L"C:\\Fav\\Gone.url")) << "a missing shortcut is not created";
}

// A ShortcutWrites object carries state from file to file: that the lock was waited for in vain,
// and the list of failed writes. The first write spends the whole wait, calling the callback once
// per slice; the next two try the lock without waiting, so a long round is not held up for each
// file.
TEST_F(ShortcutTest, ARoundWaitsForTheLockOnceAnsweringMeanwhileAndKeepsWhatItCouldNotWrite) {
  const std::wstring other = L"C:\\Fav\\Other.url";
  Write(path, L"[Wisket]\r\nEx=On\r\n");
  Write(other, L"[Wisket]\r\nEx=On\r\n");
  ShortcutWrites writes;
  int answered = 0;
  writes.WhileWaiting([&] { ++answered; });
  sys.profiles.heldElsewhere = true;
  // path comes twice on purpose: each failed write gets an entry of its own, in order, so the list
  // ends with three and index 1 is the other file.
  for (const std::wstring& file : {path, other, path})
    EXPECT_FALSE(writes.Write(sys.profiles, sys.ansi, file, kMarkSection, {{kMarkKey, L"Off"}}));
  EXPECT_EQ(sys.profiles.waitedMs, ProfileFiles::kLockWaitMs) << "one wait, then only tries";
  EXPECT_EQ(answered, static_cast<int>(ProfileFiles::kLockWaitMs / ShortcutWrites::kSliceMs));
  EXPECT_TRUE(writes.LockGivenUp());
  ASSERT_EQ(writes.Unwritten().size(), 3u);
  EXPECT_EQ(writes.Unwritten()[1].File, other);
  EXPECT_EQ(writes.Unwritten()[1].Step, ShortcutWriteStep::Lock);
  EXPECT_EQ(writes.Unwritten()[1].Why.code(), ProfileFiles::kLockTimedOut);

  sys.profiles.heldElsewhere = false;  // let go at last: the next file is written at once
  // Having given up on the lock ends the waiting, not the trying, so this write goes through once
  // the lock is free.
  EXPECT_TRUE(writes.Write(sys.profiles, sys.ansi, other, kMarkSection, {{kMarkKey, L"Off"}}));
  EXPECT_EQ(Read(other).Mark, L"Off");
  // A later success does not make up for earlier failures: path keeps its old mark, and the three
  // entries stay in the list.
  EXPECT_EQ(Read(path).Mark, L"On");
  EXPECT_EQ(writes.Unwritten().size(), 3u);
  EXPECT_FALSE(sys.profiles.locked);
}

}  // namespace
}  // namespace wisket

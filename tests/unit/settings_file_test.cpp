#include "support/settings_file.h"

#include <gtest/gtest.h>

#include <string>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

constexpr wchar_t kPath[] = L"C:\\Program Files\\Wisket\\Wiskrun.set";

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { files.AddFolder(L"C:\\Program Files\\Wisket"); }
  Status Read(const std::string& bytes, DayWidth width, Settings& out) {
    files.AddFile(kPath, bytes);
    return ReadSettings(files, ansi, kPath, width, out);
  }

  testing::MemoryFileSystem files;
  testing::MemoryCodePage ansi;
};

TEST(AppFolderTest, EndsInExactlyOneBackslash) {
  struct Case {
    std::wstring reported, expected, why;
  } cases[] = {
      {L"C:\\Program Files\\Wisket", L"C:\\Program Files\\Wisket\\", L"a folder gets one"},
      {L"C:\\", L"C:\\", L"a drive root already has it"},
      {L"\\\\server\\share\\apps", L"\\\\server\\share\\apps\\", L"a network folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    testing::MemoryShell shell;
    shell.programFolder = c.reported;
    EXPECT_EQ(AppFolder(shell), c.expected);
  }
}

TEST_F(SettingsFileTest, ReadsLinesAndValues) {
  struct Case {
    std::string bytes;
    DayWidth width;
    int flags;
    std::wstring org, str;
    int cacheDays, cookieDays;
    bool present;
    std::string why;
  } cases[] = {
      {" 127 \r\nne\r\nhomepage|members\r\n100\r\n40\r\n", DayWidth::Cleaner16, 127, L"ne",
       L"homepage|members", 100, 40, true, "the example file"},
      {"127\r\nne\r\nx\r\n", DayWidth::Cleaner16, 127, L"ne", L"x", 0, 0, false,
       "no spaces around line 1; three lines leave the day counts 0"},
      {"0\r\n\r\n\r\n", DayWidth::Cleaner16, 0, L"", L"", 0, 0, false, "empty text lines"},
      {"0\r\na\r\nb", DayWidth::Cleaner16, 0, L"a", L"b", 0, 0, false,
       "the last line ends at the end of the file"},
      {"5\ra\rb\r7\r8", DayWidth::Cleaner16, 5, L"a", L"b", 7, 8, true, "lone CR ends lines"},
      {"5\r\na\nb\r\nc\n\r\n", DayWidth::Cleaner16, 5, L"a\nb", L"c\n", 0, 0, false,
       "a lone LF stays part of the line"},
      {"5\r\na\r\r\n", DayWidth::Cleaner16, 5, L"a", L"", 0, 0, false,
       "CR then CR LF: an empty line 3 and the end"},
      {"255\r\n x \r\n|a||\r\n", DayWidth::Cleaner16, 255, L" x ", L"|a||", 0, 0, false,
       "255 is read whole; text lines are not trimmed or split"},
      {"+7\r\na\r\nb\r\n 0012 \r\n-0\r\n", DayWidth::Cleaner16, 7, L"a", L"b", 12, 0, true,
       "a sign, leading zeros and spaces around a day count"},
      {"1\r\na\r\nb\r\n32767\r\n-32768\r\n", DayWidth::Cleaner16, 1, L"a", L"b", 32767, -32768,
       true, "the cleaner's 16-bit limits"},
      {"1\r\na\r\nb\r\n2147483647\r\n-2147483648\r\n", DayWidth::Settings32, 1, L"a", L"b",
       2147483647, -2147483647 - 1, true, "the settings program's 32-bit limits"},
      {"1\r\na\r\nb\r\n3\r\n4\r\nsix\r\n\xff\xfe\r\n", DayWidth::Cleaner16, 1, L"a", L"b", 3, 4,
       true, "lines after the fifth are never looked at"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Settings s;
    ASSERT_TRUE(Read(c.bytes, c.width, s)) << "unexpected failure";
    EXPECT_EQ(s.Flags, c.flags);
    EXPECT_EQ(s.ExceptionOrganizations, c.org);
    EXPECT_EQ(s.ExceptionServerStrings, c.str);
    EXPECT_EQ(s.CacheDays, c.cacheDays);
    EXPECT_EQ(s.CookieDays, c.cookieDays);
    EXPECT_EQ(s.DayLinesPresent, c.present);
  }
}

TEST_F(SettingsFileTest, ReadFailuresNameTheFileTheLineAndTheFault) {
  const std::wstring lineOne = L"\" is not a number from 0 to 255";
  const std::wstring days16 = L"\" is not a number from -32768 to 32767";
  struct Case {
    std::string bytes;
    DayWidth width;
    std::wstring message;  // after the path
    std::string why;
  } cases[] = {
      {"", DayWidth::Cleaner16, L" line 1: missing (the file is empty)", "empty file"},
      {"abc\r\na\r\nb\r\n", DayWidth::Cleaner16, L" line 1: \"abc" + lineOne, "not a number"},
      {"256\r\na\r\nb\r\n", DayWidth::Cleaner16, L" line 1: \"256" + lineOne, "above 255"},
      {"-1\r\na\r\nb\r\n", DayWidth::Cleaner16, L" line 1: \"-1" + lineOne, "negative"},
      {"1.5\r\na\r\nb\r\n", DayWidth::Cleaner16, L" line 1: \"1.5" + lineOne, "a fraction"},
      {"0x10\r\na\r\nb\r\n", DayWidth::Cleaner16, L" line 1: \"0x10" + lineOne, "hex"},
      {"&H10\r\na\r\nb\r\n", DayWidth::Cleaner16, L" line 1: \"&H10" + lineOne, "hex, other form"},
      {"1e2\r\na\r\nb\r\n", DayWidth::Cleaner16, L" line 1: \"1e2" + lineOne, "an exponent"},
      {"1 2\r\na\r\nb\r\n", DayWidth::Cleaner16, L" line 1: \"1 2" + lineOne, "inner space"},
      {"\t5\r\na\r\nb\r\n", DayWidth::Cleaner16, L" line 1: \"\\t5" + lineOne, "a tab"},
      {"\x01\r\na\r\nb\r\n", DayWidth::Cleaner16, L" line 1: \"\\x01" + lineOne,
       "a control character, shown escaped"},
      {"  \r\na\r\nb\r\n", DayWidth::Cleaner16, L" line 1: \"  " + lineOne, "spaces only"},
      {"+\r\na\r\nb\r\n", DayWidth::Cleaner16, L" line 1: \"+" + lineOne, "a sign alone"},
      {"5\n\r\na\r\nb\r\n", DayWidth::Cleaner16,
       L" line 1: \"5\\n" + lineOne + L" (an LF alone does not end a line)",
       "a lone LF belongs to line 1"},
      {"99999999999999999999999\r\na\r\nb\r\n", DayWidth::Cleaner16,
       L" line 1: \"99999999999999999999999" + lineOne, "too many digits for any width"},
      {"1\r\na\r\n", DayWidth::Cleaner16,
       L" line 3: missing (the file ends after line 2; lines 1 to 3 are required)",
       "ends before line 3"},
      {"1", DayWidth::Cleaner16,
       L" line 2: missing (the file ends after line 1; lines 1 to 3 are required)", "one line"},
      {"1\r\na\r\nb\r\n4\r\n", DayWidth::Settings32,
       L" line 5: missing (the file ends after line 4; a line 4 needs a line 5)",
       "exactly four lines"},
      {"1\r\na\r\nb\r\n\r\n", DayWidth::Cleaner16, L" line 4: \"" + days16, "an empty fourth line"},
      {"1\r\na\r\nb\r\n32768\r\n0\r\n", DayWidth::Cleaner16, L" line 4: \"32768" + days16,
       "above the cleaner's width"},
      {"1\r\na\r\nb\r\n0\r\n-32769\r\n", DayWidth::Cleaner16, L" line 5: \"-32769" + days16,
       "below the cleaner's width"},
      {"1\r\na\r\nb\r\n2147483648\r\n0\r\n", DayWidth::Settings32,
       L" line 4: \"2147483648\" is not a number from -2147483648 to 2147483647",
       "above the settings program's width"},
      {"1\r\na\r\nb\r\n10\r\n1.5\r\n", DayWidth::Settings32,
       L" line 5: \"1.5\" is not a number from -2147483648 to 2147483647", "a fraction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Settings s;
    s.Flags = 42;
    const Status st = Read(c.bytes, c.width, s);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.message(), kPath + c.message);
    EXPECT_EQ(s.Flags, 42) << "a failed read leaves the record alone";
  }
}

// A file saved by an editor in a Unicode form is refused with the form named and what to do,
// rather than with its first line quoted as garbage.
TEST_F(SettingsFileTest, UnicodeFormsAreRefusedByName) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    std::wstring form;
  } cases[] = {
      {"\xEF\xBB\xBF 8 \r\nne\r\n\r\n", L"UTF-8 with a byte order mark"},
      {"\xFF\xFE \0"
       "8\0 \0\r\0\n\0"s,
       L"UTF-16 (little-endian)"},
      {"\xFE\xFF\0 \0"
       "8\0 \0\r\0\n"s,
       L"UTF-16 (big-endian)"},
      {" \0"
       "8\0 \0\r\0\n\0"s,
       L"UTF-16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form.begin(), c.form.end()));
    Settings s;
    const Status st = Read(c.bytes, DayWidth::Cleaner16, s);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.message(), std::wstring(kPath) + L": the settings file is saved as " + c.form +
                                L"; save it again as ANSI text in the system's code page (in "
                                L"Notepad: Save As, Encoding \"ANSI\")");
  }
}

TEST_F(SettingsFileTest, MissingOrUnreadableFileIsAFailureThatNamesIt) {
  Settings s;
  Status st = ReadSettings(files, ansi, kPath, DayWidth::Cleaner16, s);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.message(), std::wstring(kPath) +
                              L": the settings file cannot be read: The system cannot find the "
                              L"file specified.");
  EXPECT_EQ(st.code(), 2u);

  files.AddFile(kPath, "1\r\na\r\nb\r\n");
  files.faults.FailOnce("ReadFile");
  EXPECT_FALSE(ReadSettings(files, ansi, kPath, DayWidth::Cleaner16, s));
}

TEST_F(SettingsFileTest, LongLinesAreCutInTheMessage) {
  Settings s;
  const Status st = Read(std::string(100, '7') + "x\r\na\r\nb\r\n", DayWidth::Cleaner16, s);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.message(), kPath + (L" line 1: \"" + std::wstring(40, L'7') +
                                   L"...\" is not a number from 0 to 255"));
}

TEST_F(SettingsFileTest, WritesFiveLinesInTheStoredForm) {
  struct Case {
    int flags;
    std::wstring org, str;
    int cacheDays, cookieDays;
    std::string bytes, why;
  } cases[] = {
      {127, L"ne", L"homepage|members", 100, 40, " 127 \r\nne\r\nhomepage|members\r\n100\r\n40\r\n",
       "the example file"},
      {0, L"", L"", 0, 0, " 0 \r\n\r\n\r\n0\r\n0\r\n", "all off, empty boxes"},
      {9, L"ne|co|", L"ne||", -5, -2147483647 - 1, " 9 \r\nne|co\r\nne|\r\n-5\r\n-2147483648\r\n",
       "one trailing bar removed; negative days signed"},
      {1, L"|", L"|ne", 2147483647, 1, " 1 \r\n\r\n|ne\r\n2147483647\r\n1\r\n",
       "a lone bar becomes empty; a leading bar stays"},
      {5, L"a\nb", L"x", 1, 2, " 5 \r\na\nb\r\nx\r\n1\r\n2\r\n", "a lone LF is text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Settings s;
    s.Flags = static_cast<std::uint8_t>(c.flags);
    s.ExceptionOrganizations = c.org;
    s.ExceptionServerStrings = c.str;
    s.CacheDays = c.cacheDays;
    s.CookieDays = c.cookieDays;
    ASSERT_TRUE(WriteSettings(files, ansi, kPath, s));
    EXPECT_EQ(files.Content(kPath), c.bytes);
  }
}

TEST_F(SettingsFileTest, RoundTripsThroughTheCodePageAndDropsExtraLines) {
  Settings in;
  ASSERT_TRUE(Read("1\r\na\r\nb\r\n3\r\n4\r\nsixth\r\n", DayWidth::Settings32, in));
  in.ExceptionOrganizations = L"会社|ne";
  ASSERT_TRUE(WriteSettings(files, ansi, kPath, in));
  EXPECT_EQ(files.Content(kPath), " 1 \r\n" + ansi.ToAnsi(L"会社|ne") + "\r\nb\r\n3\r\n4\r\n");

  Settings out;
  ASSERT_TRUE(ReadSettings(files, ansi, kPath, DayWidth::Settings32, out));
  EXPECT_EQ(out.ExceptionOrganizations, L"会社|ne");
  EXPECT_EQ(out.CookieDays, 4);
}

// A code page that cannot hold anything outside ASCII, as 1252 cannot hold Japanese.
class AsciiCodePage final : public CodePage {
 public:
  std::string ToAnsi(const std::wstring& text) override {
    std::string out;
    for (wchar_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
  }
  std::wstring FromAnsi(const std::string& bytes) override {
    return std::wstring(bytes.begin(), bytes.end());
  }
};

TEST_F(SettingsFileTest, FailedWriteLeavesTheOldFileByteForByte) {
  const std::string old = " 3 \r\nold\r\nx\r\n\r\n";  // deliberately not a valid body
  Settings s;
  s.ExceptionOrganizations = L"new";
  AsciiCodePage ascii;
  struct Case {
    std::wstring org;
    bool failReplace;
    CodePage* page;
    std::wstring message, why;
  } cases[] = {
      {L"new", true, &ansi,
       L": the settings file cannot be written: There is not enough space on the disk.",
       L"the platform refuses the replacement"},
      {L"a\rb", false, &ansi, L" line 2: the text contains a line break and cannot be stored",
       L"a CR would end line 2 early and shift the rest"},
      {L"会社", false, &ascii,
       L" line 2: \"会社\" contains characters the system's code page cannot store",
       L"the code page would turn the text into question marks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    files.AddFile(kPath, old);
    s.ExceptionOrganizations = c.org;
    if (c.failReplace) files.faults.FailOnce("ReplaceContents");
    const Status st = WriteSettings(files, *c.page, kPath, s);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.message(), kPath + c.message);
    EXPECT_EQ(files.Content(kPath), old);
  }
}

TEST_F(SettingsFileTest, CarriageReturnInLineThreeIsRefusedToo) {
  Settings s;
  s.ExceptionServerStrings = L"a\r\nb";
  const Status st = WriteSettings(files, ansi, kPath, s);
  ASSERT_FALSE(st);
  EXPECT_NE(st.message().find(L" line 3: "), std::wstring::npos);
  EXPECT_FALSE(files.Exists(kPath));
}

}  // namespace
}  // namespace wisket

#include "support/settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

constexpr wchar_t kPath[] = L"C:\\Program Files\\Wisket\\Wiskrun.set";

// GoogleTest builds a new fixture object for each test, so stored files and armed faults do not
// pass from one test to the next. Within one test they do persist, which is why the order of calls
// matters in the tests that mix reads, writes and faults.
class SettingsFileTest : public ::testing::Test {
 protected:
  // Only the folder is made, not the settings file. The tests for a missing file and for a refused
  // first write rely on starting without one.
  void SetUp() override { files.AddFolder(L"C:\\Program Files\\Wisket"); }
  // Stores the bytes under kPath and reads them back through the code under test. A second call in
  // the same test replaces the earlier file, so table rows can share one path.
  SettingsStatus Read(const std::string& bytes, DayWidth width, Settings& out) {
    files.AddFile(kPath, bytes);
    return ReadSettings(files, ansi, kPath, width, out);
  }

  testing::MemoryFileSystem files;
  testing::MemoryCodePage ansi;
};

// A failure in short: the line, then "missing" or the quoted text and the range it missed.
std::wstring Described(const SettingsStatus& st) {
  std::wstring out = L"line " + std::to_wstring(st.Line) + L": ";
  // Returns before the range is added, because a line that is not there has no text to quote and
  // no limits it failed.
  if (st.Fault == SettingsFault::LineMissing) return out + L"missing";
  out += st.Shown + L" " + std::to_wstring(st.Low) + L".." + std::to_wstring(st.High);
  return st.LoneLf ? out + L" (LF)" : out;
}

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
      {"127\r\nne\r\nx\r\n", DayWidth::Cleaner16, 127, L"ne", L"x", 180, 90, false,
       "no spaces around line 1; three lines give the settings window's defaults"},
      {"0\r\n\r\n\r\n", DayWidth::Cleaner16, 0, L"", L"", 180, 90, false, "empty text lines"},
      {"0\r\na\r\nb", DayWidth::Cleaner16, 0, L"a", L"b", 180, 90, false,
       "the last line ends at the end of the file"},
      {"5\ra\rb\r7\r8", DayWidth::Cleaner16, 5, L"a", L"b", 7, 8, true, "lone CR ends lines"},
      {"5\r\na\nb\r\nc\n\r\n", DayWidth::Cleaner16, 5, L"a\nb", L"c\n", 180, 90, false,
       "a lone LF stays part of the line"},
      {"5\r\na\r\r\n", DayWidth::Cleaner16, 5, L"a", L"", 180, 90, false,
       "CR then CR LF: an empty line 3 and the end"},
      {"255\r\n x \r\n|a||\r\n", DayWidth::Cleaner16, 255, L" x ", L"|a||", 180, 90, false,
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
    // An assertion rather than an expectation, since the field checks below mean nothing after a
    // failed read.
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
  // Begins with the closing quote of the shown text, so a row supplies only the opening quote and
  // the text itself. Rows for the 32-bit width spell out their range in full.
  const std::wstring lineOne = L"\" 0..255";
  const std::wstring days16 = L"\" -32768..32767";
  struct Case {
    std::string bytes;
    DayWidth width;
    std::wstring fault;  // as Described below
    std::string why;
  } cases[] = {
      {"", DayWidth::Cleaner16, L"line 1: missing", "empty file"},
      {"abc\r\na\r\nb\r\n", DayWidth::Cleaner16, L"line 1: \"abc" + lineOne, "not a number"},
      {"256\r\na\r\nb\r\n", DayWidth::Cleaner16, L"line 1: \"256" + lineOne, "above 255"},
      {"-1\r\na\r\nb\r\n", DayWidth::Cleaner16, L"line 1: \"-1" + lineOne, "negative"},
      {"1.5\r\na\r\nb\r\n", DayWidth::Cleaner16, L"line 1: \"1.5" + lineOne, "a fraction"},
      {"0x10\r\na\r\nb\r\n", DayWidth::Cleaner16, L"line 1: \"0x10" + lineOne, "hex"},
      {"&H10\r\na\r\nb\r\n", DayWidth::Cleaner16, L"line 1: \"&H10" + lineOne, "hex, other form"},
      {"1e2\r\na\r\nb\r\n", DayWidth::Cleaner16, L"line 1: \"1e2" + lineOne, "an exponent"},
      {"1 2\r\na\r\nb\r\n", DayWidth::Cleaner16, L"line 1: \"1 2" + lineOne, "inner space"},
      {"\t5\r\na\r\nb\r\n", DayWidth::Cleaner16, L"line 1: \"\\t5" + lineOne, "a tab"},
      {"\x01\r\na\r\nb\r\n", DayWidth::Cleaner16, L"line 1: \"\\x01" + lineOne,
       "a control character, shown escaped"},
      {"  \r\na\r\nb\r\n", DayWidth::Cleaner16, L"line 1: \"  " + lineOne, "spaces only"},
      {"+\r\na\r\nb\r\n", DayWidth::Cleaner16, L"line 1: \"+" + lineOne, "a sign alone"},
      {"5\n\r\na\r\nb\r\n", DayWidth::Cleaner16, L"line 1: \"5\\n" + lineOne + L" (LF)",
       "a lone LF belongs to line 1"},
      {"99999999999999999999999\r\na\r\nb\r\n", DayWidth::Cleaner16,
       L"line 1: \"99999999999999999999999" + lineOne, "too many digits for any width"},
      {"1\r\na\r\n", DayWidth::Cleaner16, L"line 3: missing", "ends before line 3"},
      {"1", DayWidth::Cleaner16, L"line 2: missing", "one line"},
      {"1\r\na\r\nb\r\n4\r\n", DayWidth::Settings32, L"line 5: missing", "exactly four lines"},
      {"1\r\na\r\nb\r\n\r\n", DayWidth::Cleaner16, L"line 4: \"" + days16, "an empty fourth line"},
      {"1\r\na\r\nb\r\n32768\r\n0\r\n", DayWidth::Cleaner16, L"line 4: \"32768" + days16,
       "above the cleaner's width"},
      {"1\r\na\r\nb\r\n0\r\n-32769\r\n", DayWidth::Cleaner16, L"line 5: \"-32769" + days16,
       "below the cleaner's width"},
      {"1\r\na\r\nb\r\n2147483648\r\n0\r\n", DayWidth::Settings32,
       L"line 4: \"2147483648\" -2147483648..2147483647", "above the settings program's width"},
      {"1\r\na\r\nb\r\n10\r\n1.5\r\n", DayWidth::Settings32,
       L"line 5: \"1.5\" -2147483648..2147483647", "a fraction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Settings s;
    s.Flags = 42;
    const SettingsStatus st = Read(c.bytes, c.width, s);
    ASSERT_FALSE(st);
    EXPECT_EQ(Described(st), c.fault);
    EXPECT_EQ(s.Flags, 42) << "a failed read leaves the record alone";
  }
}

// A file saved by an editor in a Unicode form is refused with the form named and what to do,
// rather than with its first line quoted as garbage.
TEST_F(SettingsFileTest, UnicodeFormsAreRefusedByName) {
  using namespace std::string_literals;
  // The UTF-16 rows need the s suffix: they contain NUL bytes, and a std::string built from a
  // plain literal would stop at the first one. The last row has no byte order mark and must still
  // be recognised, though its expected name gives no byte order.
  struct Case {
    std::string bytes;
    std::wstring form;
  } cases[] = {
      {"\xEF\xBB\xBF 8 \r\nne\r\n\r\n", L"UTF-8 (BOM)"},
      {"\xFF\xFE \0"
       "8\0 \0\r\0\n\0"s,
       L"UTF-16 LE"},
      {"\xFE\xFF\0 \0"
       "8\0 \0\r\0\n"s,
       L"UTF-16 BE"},
      {" \0"
       "8\0 \0\r\0\n\0"s,
       L"UTF-16"},
  };
  for (const Case& c : cases) {
    // Copies the name character by character into a narrow string, which loses nothing because the
    // names are plain ASCII.
    SCOPED_TRACE(std::string(c.form.begin(), c.form.end()));
    Settings s;
    const SettingsStatus st = Read(c.bytes, DayWidth::Cleaner16, s);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.Fault, SettingsFault::WrongEncoding);
    // Here Shown holds the bare name of the form without quotes, unlike the faults that quote a
    // line's text.
    EXPECT_EQ(st.Shown, c.form);
  }
}

TEST_F(SettingsFileTest, MissingOrUnreadableFileIsAFailureWithThePlatformsWords) {
  Settings s;
  // Nothing has been stored under kPath yet, so the folder exists and the file does not. Code 2
  // below is the Windows error for a file that is not found.
  SettingsStatus st = ReadSettings(files, ansi, kPath, DayWidth::Cleaner16, s);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.Fault, SettingsFault::CannotRead);
  EXPECT_EQ(st.System.systemText(), L"The system cannot find the file specified.");
  EXPECT_EQ(st.System.code(), 2u);

  files.AddFile(kPath, "1\r\na\r\nb\r\n");
  // The stored body is valid, so the armed fault is the only thing that can make this read fail.
  files.faults.FailOnce("ReadFile");
  EXPECT_FALSE(ReadSettings(files, ansi, kPath, DayWidth::Cleaner16, s));
}

TEST_F(SettingsFileTest, LongLinesAreCutInTheReport) {
  Settings s;
  const SettingsStatus st = Read(std::string(100, '7') + "x\r\na\r\nb\r\n", DayWidth::Cleaner16, s);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.Shown, L"\"" + std::wstring(40, L'7') + L"...\"");
}

TEST_F(SettingsFileTest, WritesFiveLinesInTheStoredForm) {
  struct Case {
    int flags;
    std::wstring org, str;
    // The lowest 32-bit value is written in the rows as -2147483647 - 1, because 2147483648 itself
    // does not fit an int.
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
    // Each row writes over the file of the row before. The second body is shorter than the first,
    // so bytes left behind by an incomplete replacement would show up in the comparison.
    ASSERT_TRUE(WriteSettings(files, ansi, kPath, s));
    EXPECT_EQ(files.Content(kPath), c.bytes);
  }
}

TEST_F(SettingsFileTest, RoundTripsThroughTheCodePageAndDropsExtraLines) {
  Settings in;
  // The sixth line is accepted but has no place in the record, so the write below produces five
  // lines and it is gone from the file.
  ASSERT_TRUE(Read("1\r\na\r\nb\r\n3\r\n4\r\nsixth\r\n", DayWidth::Settings32, in));
  in.ExceptionOrganizations = L"会社|ne";
  ASSERT_TRUE(WriteSettings(files, ansi, kPath, in));
  // The expected bytes come from the same code page double, so the test does not depend on how
  // that double encodes Japanese.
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
    // Replaces what it cannot hold without reporting an error: 会社 becomes two question marks. The
    // writer has to notice the loss by itself.
    for (wchar_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
  }
  std::wstring FromAnsi(const std::string& bytes) override {
    // Widening byte by byte is exact for what ToAnsi returns, as that is all below 0x80. Question
    // marks therefore come back as question marks, not as the text that went in.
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
    SettingsFault fault;
    std::wstring why;
  } cases[] = {
      {L"new", true, &ansi, SettingsFault::CannotWrite, L"the platform refuses the replacement"},
      {L"a\rb", false, &ansi, SettingsFault::LineBreak,
       L"a CR would end line 2 early and shift the rest"},
      {L"会社", false, &ascii, SettingsFault::NotInCodePage,
       L"the code page would turn the text into question marks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    files.AddFile(kPath, old);
    s.ExceptionOrganizations = c.org;
    // Armed only for the row that needs it. In the other rows the replacement would succeed if it
    // were reached, so the refusal has to come from the text.
    if (c.failReplace) files.faults.FailOnce("ReplaceContents");
    const SettingsStatus st = WriteSettings(files, *c.page, kPath, s);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.Fault, c.fault);
    if (!c.failReplace) {
      EXPECT_EQ(st.Line, 2u);
    }
    EXPECT_EQ(files.Content(kPath), old);
  }
}

TEST_F(SettingsFileTest, CarriageReturnInLineThreeIsRefusedToo) {
  Settings s;
  // The CR is what gets this refused, since a lone LF in a text field is written as it stands.
  s.ExceptionServerStrings = L"a\r\nb";
  const SettingsStatus st = WriteSettings(files, ansi, kPath, s);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.Line, 3u);
  // No file was there before, so a refused write must not leave an empty or partial one behind.
  EXPECT_FALSE(files.Exists(kPath));
}

// Every report in both languages: the path exactly once, what to do, the system's words last.
TEST_F(SettingsFileTest, ReportsNameThePathOnceInEitherLanguage) {
  Settings s;
  // Has to come first: the Read calls below create the file, and after them this would no longer
  // fail as missing.
  SettingsStatus unreadable = ReadSettings(files, ansi, kPath, DayWidth::Cleaner16, s);
  SettingsStatus damaged = Read("5\n\r\na\r\nb\r\n", DayWidth::Cleaner16, s);
  SettingsStatus missing = Read("1\r\n", DayWidth::Cleaner16, s);
  SettingsStatus encoding = Read("\xEF\xBB\xBF 8 \r\n\r\n\r\n", DayWidth::Cleaner16, s);
  // Used up by the next write, so the code page failure after it comes from the text and not from
  // this fault. The record is still at its defaults, because the failed reads above left it alone.
  files.faults.FailOnce("ReplaceContents");
  SettingsStatus unwritable = WriteSettings(files, ansi, kPath, s);
  AsciiCodePage ascii;
  s.ExceptionOrganizations = L"café会社";
  SettingsStatus codePage = WriteSettings(files, ascii, kPath, s);
  struct Case {
    const SettingsStatus* failure;
    bool japanese;
    std::vector<std::wstring> parts;  // in this order
    const char* why;
  } cases[] = {
      {&unreadable,
       false,
       {L"The settings file ", kPath, L" cannot be read.", L"extract every file of the zip",
        L"\n\nThe system cannot find the file specified."},
       "unreadable"},
      {&unreadable,
       true,
       {L"設定ファイル ", kPath, L"を読み込めません。", L"zip のファイルをすべて",
        L"\n\nThe system cannot find the file specified."},
       "unreadable, Japanese"},
      {&damaged,
       false,
       {L"Line 1 of the settings file", kPath, L"\"5\\n\" is not a number from 0 to 255.",
        L"end in LF alone", L"Replace Wiskrun.set with the one in the zip"},
       "damaged line"},
      {&damaged,
       true,
       {kPath, L"の 1 行目が使えません", L"\"5\\n\" は 0 から 255", L"LF だけ"},
       "damaged line, Japanese"},
      {&missing, false, {L"Line 2 of", kPath, L"the file ends before it"}, "missing line"},
      {&encoding, false, {kPath, L" is saved as UTF-8 (BOM)", L"Encoding \"ANSI\""}, "encoding"},
      {&encoding, true, {kPath, L" は UTF-8 (BOM) で保存", L"「ANSI」"}, "encoding, Japanese"},
      {&unwritable,
       false,
       {L"cannot be saved in ", kPath, L"press OK again", L"\n\nThere is not enough space"},
       "unwritable"},
      {&unwritable,
       true,
       {L"設定を ", kPath, L"もう一度 OK を押してください", L"\n\nThere is"},
       "unwritable, Japanese"},
      {&codePage, false, {L"\"Except organizations\"", L"\"café会社\"", L"code page"}, "code page"},
      {&codePage,
       true,
       {L"「例外とする組織名」", L"\"café会社\"", L"コード ページ"},
       "code page, Japanese"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    testing::MemoryShell shell;
    shell.japanese = c.japanese;
    // The caption of the text box, handed in by the caller in the language of the shell. The code
    // page rows expect it in the message, so the user can find the box to correct.
    const std::wstring box = c.japanese ? L"例外とする組織名" : L"Except organizations";
    const std::wstring text = SettingsFailureText(shell, kPath, *c.failure, box);
    std::size_t at = 0;
    for (const std::wstring& part : c.parts) {
      const std::size_t found = text.find(part, at);
      ASSERT_NE(found, std::wstring::npos)
          << "missing or out of order: " << part << "\nin: " << text;
      // The next search starts behind the part just found, so parts must follow one another
      // without overlapping. A part that appears only earlier in the text counts as missing.
      at = found + part.size();
    }
    const std::size_t first = text.find(kPath);
    // The code page rows do not list the path among their parts, so its absence is allowed here.
    // For the rows that do list it, the loop above proves it occurs and this proves it occurs
    // once.
    if (first != std::wstring::npos) {
      EXPECT_EQ(text.find(kPath, first + 1), std::wstring::npos) << "the path twice";
    }
    // None of the paths, quoted lines or system texts used here contains a percent sign, so one in
    // the result can only be a placeholder that was not replaced.
    EXPECT_EQ(text.find(L'%'), std::wstring::npos) << "every placeholder filled";
  }
}

}  // namespace
}  // namespace wisket

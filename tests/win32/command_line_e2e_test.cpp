// Wiskrun's switches through the real program, cache and file system: a preview that changes no
// byte and names exactly what a run then deletes, a report and a log that agree with what is
// gone, and a quiet run that shows no window and says everything by its exit code.
#include <windows.h>
// After <windows.h>.
#include <gtest/gtest.h>
#include <wininet.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/win32/support/cache.h"
#include "tests/win32/support/harness.h"

namespace wisket::wintest {
namespace {

// The cleaner's exit codes, as the README lists them.
constexpr DWORD kCompleted = 0, kSettingsFailed = 1, kBadCommandLine = 3, kLogFailed = 4;
constexpr wchar_t kReportClass[] = L"WisketReport";
constexpr wchar_t kProgressClass[] = L"frmDialog";
// History, icons and root links on; 8 days of caches, 40 of cookies.
const std::string kSettings = " 13 \r\n\r\nmembers\r\n8\r\n40\r\n";
// One day in FILETIME units of 100 nanoseconds: 86400 seconds x 10,000,000.
constexpr std::uint64_t kDay = 864000000000ULL;

// Each character from 128 up becomes a single '?', so the result keeps the length but cannot be
// turned back. Only ASCII text comes through whole.
std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}

// Takes each byte as one character without decoding a code page, which is exact for ASCII.
std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Every file below a folder with its bytes (or, with `onlyNamed`, only the files of that name),
// not following links: a profile's folders may lead out of the prefix.
void Snapshot(const std::wstring& folder, std::map<std::wstring, std::string>& files,
              const wchar_t* onlyNamed = nullptr) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  // A folder that cannot be listed adds nothing and reports nothing. Callers that need files to be
  // there must check the map themselves, as the preview test does with its index count.
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L".." || (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    const std::wstring path = folder + L"\\" + name;
    // Folders are entered whatever their name. `onlyNamed` filters files alone, so a match is
    // found at any depth.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      Snapshot(path, files, onlyNamed);
    } else if (!onlyNamed || _wcsicmp(name.c_str(), onlyNamed) == 0) {
      // An unreadable file still takes part by its path. If it could be read in one snapshot and
      // not in the other, the two differ.
      files[path] = ReadBytes(path).value_or("<unreadable>");
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

// The cache's index files (content, history, cookies), the cached files beside the content
// index, and the favourites folder.
std::map<std::wstring, std::string> WhatAPreviewMustNotChange() {
  std::map<std::wstring, std::string> files;
  wchar_t profile[MAX_PATH] = {};
  GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH);
  Snapshot(std::wstring(profile) + L"\\AppData", files, L"index.dat");
  // Walks a copy because the body adds to `files`. Entries inserted into the map being walked
  // could be visited in the same loop, while the copy holds just the index files found so far.
  for (const auto& [path, bytes] : std::map<std::wstring, std::string>(files)) {
    // The folder that holds the index: C:\p\Content.IE5\index.dat gives C:\p\Content.IE5. The
    // search for "Content" then looks at that whole path, and the second snapshot of the index
    // overwrites its own key, so nothing is listed twice.
    const std::wstring container = path.substr(0, path.rfind(L'\\'));
    if (container.find(L"Content") != std::wstring::npos) Snapshot(container, files);
  }
  Snapshot(FavoritesFolder(), files);
  return files;
}

// A cache entry that Seed commits and Gone looks up by `url`. `daysAgo` is counted back from the
// moment of seeding, not from SetUp.
struct Entry {
  std::wstring url;
  DWORD type;
  int daysAgo;
};

// One favourite with a cached web icon, and entries it protects, entries it does not, a root's
// sub-server and an exception server, history and cookies.
class CommandLineE2eTest : public ::testing::Test {
 protected:
  // The entries are built here and not in a constant, because history and cookie addresses contain
  // the login name. They reach the cache only when a test calls Seed.
  void SetUp() override {
    fav = EmptyFavoritesFolder();
    ASSERT_FALSE(fav.empty());
    ASSERT_TRUE(WriteBytes(fav + L"\\Bank.url",
                           "[InternetShortcut]\r\nURL=http://www.bank.example/acct/login.html\r\n"
                           "IconFile=http://www.bank.example/favicon.ico\r\nIconIndex=1\r\n"));
    ASSERT_TRUE(
        WriteBytes(fav + L"\\Root.url", "[InternetShortcut]\r\nURL=http://www.root.example/\r\n"));
    // The icon is committed once per test and is not part of `entries`, so a later Seed does not
    // bring it back after a run has deleted it. Gone therefore asks for it separately.
    CommitWithFile(kIcon, "icon bytes");
    const std::wstring visited = L"Visited: " + LoginName() + L"@http://";
    // Ages are chosen against the 8 cache days in kSettings: today.html, at 20 days, is beyond
    // them, and the others, at 1 day, are within.
    entries = {
        {L"http://www.bank.example/acct/login.html", NORMAL_CACHE_ENTRY, 1},
        {L"http://www.bank.example/acct/logo.gif", NORMAL_CACHE_ENTRY, 1},
        {L"http://ads.example/banner.gif", NORMAL_CACHE_ENTRY, 1},
        {L"http://news.example/today.html", NORMAL_CACHE_ENTRY, 20},
        {L"http://img.root.example/a.png", NORMAL_CACHE_ENTRY, 1},
        {L"http://members.root.example/b.png", NORMAL_CACHE_ENTRY, 1},
        {visited + L"ads.example/banner.gif", URLHISTORY_CACHE_ENTRY, 1},
        {visited + L"www.bank.example/acct/login.html", URLHISTORY_CACHE_ENTRY, 1},
        {L"Cookie:" + LoginName() + L"@ads.example/", COOKIE_CACHE_ENTRY, 1},
    };
  }

  void Seed() {
    // Read once, so that all entries of one seeding are dated from the same moment.
    const std::uint64_t now = UtcNow();
    for (const Entry& e : entries) Commit(e.url, e.type, now - e.daysAgo * kDay, now + 30 * kDay);
  }

  // Knows only the seeded addresses and the icon; other entries that a run deletes do not show
  // here. Call Seed first, since an entry never committed also counts as gone.
  std::set<std::wstring> Gone() const {
    std::set<std::wstring> gone;
    for (const Entry& e : entries)
      if (!InCache(e.url)) gone.insert(e.url);
    if (!InCache(kIcon)) gone.insert(kIcon);
    return gone;
  }

  // The addresses of the log's deletion lines ("deleted" or "would delete" as `action`).
  static std::set<std::wstring> Logged(const std::wstring& log, const std::string& action) {
    std::set<std::wstring> out;
    // A log that cannot be read counts as empty and gives an empty set, so callers also check that
    // the set they compare with is not empty.
    const std::string text = ReadBytes(log).value_or("");
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find("\r\n", at);
      // A last line without a line end is still taken. `at` then lands two past the end of the
      // text, which ends the loop.
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(at, end - at);
      at = end + 2;
      // rfind from position 0 is a starts-with test. The tab makes the action match as a whole
      // field, and a "would delete" line is not taken for "deleted".
      if (line.rfind(action + "\t", 0) != 0) continue;
      std::vector<std::string> fields;
      for (std::size_t from = 0;;) {
        const std::size_t tab = line.find('\t', from);
        // With no tab left, the count is npos and substr takes the rest of the line. Empty fields
        // are kept so that positions hold: "deleted", tab, "a", tab, tab, "b" gives four fields,
        // the third empty.
        fields.push_back(line.substr(from, tab == std::string::npos ? tab : tab - from));
        if (tab == std::string::npos) break;
        from = tab + 1;
      }
      // EXPECT, because ASSERT needs a function that returns void. Parsing goes on after a bad
      // line, so the size check below must guard the index.
      EXPECT_EQ(fields.size(), 6u) << line;
      if (fields.size() > 4) out.insert(Widen(fields[4]));
    }
    return out;
  }

  // Runs the cleaner with `arguments` to its end, noting whether it ever had a visible window.
  std::optional<DWORD> RunQuietly(const ProgramFolder& folder, const std::wstring& arguments,
                                  bool& sawWindow) {
    Process run = Process::StartWith(folder.Cleaner(), arguments);
    EXPECT_TRUE(run.started());
    sawWindow = false;
    std::optional<DWORD> code;
    WaitFor(
        [&] {
          // The windows are looked at before the exit code, so even the last round includes a
          // look. The progress, report and dialog classes (#32770 is the system's dialog class,
          // used by message boxes) count even while hidden; other windows count only when visible.
          for (HWND w : TopLevelWindows(run.pid()))
            if (IsWindowVisible(w) || ClassName(w) == kProgressClass ||
                ClassName(w) == kReportClass || ClassName(w) == L"#32770")
              sawWindow = true;
          // A zero timeout only asks: the value stays empty while the program runs. If the time
          // runs out, the empty value is returned and matches no expected exit code.
          code = run.WaitForExit(0);
          return code.has_value();
        },
        120000, 5);
    return code;
  }

  std::wstring fav;
  std::vector<Entry> entries;
  // The favourite's web icon: copied by a run, deleted with the unprotected entries.
  const std::wstring kIcon = L"http://www.bank.example/favicon.ico";
};

TEST_F(CommandLineE2eTest, PreviewChangesNoByteAndNamesExactlyWhatTheRunThenDeletes) {
  Seed();
  ProgramFolder folder(kSettings);
  ASSERT_TRUE(folder.ok());
  const std::wstring log = folder.File(L"preview.log");
  const auto before = WhatAPreviewMustNotChange();
  int indexes = 0;
  // "index.dat" has 9 characters, so this compares the end of the path, ignoring case. The length
  // test comes first to keep the pointer inside the string.
  for (const auto& [path, bytes] : before)
    indexes += path.size() > 9 && _wcsicmp(path.c_str() + path.size() - 9, L"index.dat") == 0;
  // Without this, a snapshot that missed the cache would let the comparison below pass on nothing.
  ASSERT_GE(indexes, 1) << "no cache index found";

  bool sawWindow = false;
  EXPECT_EQ(RunQuietly(folder, L"/preview /quiet \"/log:" + log + L"\"", sawWindow),
            std::optional<DWORD>(kCompleted));
  EXPECT_FALSE(sawWindow) << "a quiet preview showed a window";
  const auto after = WhatAPreviewMustNotChange();
  for (const auto& [path, bytes] : before) {
    const auto it = after.find(path);
    EXPECT_TRUE(it != after.end() && it->second == bytes) << "changed: " << Narrow(path);
  }
  // The loop above finds changed and missing files but not new ones. With all the old paths
  // present, an equal count rules out additions.
  EXPECT_EQ(after.size(), before.size()) << "a file came or went";
  EXPECT_TRUE(Gone().empty());
  const std::set<std::wstring> wouldGo = Logged(log, "would delete");
  // Two empty sets would also be equal in the comparison after the real run.
  EXPECT_FALSE(wouldGo.empty());

  // The real run starts from the state the preview left, without seeding again, so both decide
  // over the same entries.
  Process run = Process::Start(folder.Cleaner());
  ASSERT_EQ(run.WaitForExit(120000), std::optional<DWORD>(kCompleted));
  EXPECT_EQ(Gone(), wouldGo);
  EXPECT_EQ(Gone().count(L"http://www.bank.example/acct/logo.gif"), 0u);
  EXPECT_EQ(Gone().count(L"http://ads.example/banner.gif"), 1u);
  // The key must be spelled just as Snapshot built it, folder and file name alike, because at()
  // throws on an unknown path.
  EXPECT_NE(ReadBytes(fav + L"\\Bank.url"), before.at(fav + L"\\Bank.url")) << "the run copies";
}

TEST_F(CommandLineE2eTest, ReportAndLogAgreeWithWhatIsGone) {
  Seed();
  ProgramFolder folder(kSettings);
  ASSERT_TRUE(folder.ok());
  const std::wstring log = folder.File(L"run.log");
  // Written beforehand so that appending can be told from starting a new log.
  ASSERT_TRUE(WriteBytes(log, "an earlier line\r\n"));
  // A dash and capitals here, a slash and small letters in other tests: both spellings must be
  // accepted.
  Process run = Process::StartWith(folder.Cleaner(), L"-REPORT \"/log:" + log + L"\"");
  HWND report = WaitForTopLevel(run.pid(), kReportClass, nullptr, 120000, true);
  ASSERT_NE(report, nullptr) << "no report window";
  // Cache and log are read while the report is still open, so the deletions and their log lines
  // must be complete by the time the window shows.
  const std::set<std::wstring> gone = Gone();
  EXPECT_FALSE(gone.empty());
  EXPECT_EQ(Logged(log, "deleted"), gone);
  EXPECT_EQ(ReadBytes(log).value_or("").rfind("an earlier line\r\nWiskrun ", 0), 0u)
      << "the log is added to, never truncated";
  HWND summary = FindDescendantById(report, 300);
  ASSERT_NE(summary, nullptr);
  // The leading number is compared with the seeded entries that went, so the cache must hold
  // nothing else that this run would delete.
  EXPECT_EQ(Text(summary).rfind(std::to_wstring(gone.size()) + L" entries deleted", 0), 0u)
      << Narrow(Text(summary));
  PostMessageW(report, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.WaitForExit(20000), std::optional<DWORD>(kCompleted));
}

// While the report is open its record's bulk is in one temporary file of the temp folder, and
// the file goes with the program, whether its window ends it or it is killed.
TEST_F(CommandLineE2eTest, TheReportsTemporaryFileGoesWithTheProgramHoweverItEnds) {
  Seed();
  ProgramFolder folder(kSettings);
  ASSERT_TRUE(folder.ok());
  const std::wstring temp = folder.File(L"temp") + L"\\";
  ASSERT_TRUE(MakeFolders(temp));
  // GetTempPath looks at TMP first. Pointing it to a folder of the test's own means that whatever
  // FilesIn finds there came from the cleaner.
  const ScopedEnv tmp(L"TMP", temp.c_str());
  // Both rounds only preview, so the one seeding above serves them both.
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "closed");
    Process run = Process::StartWith(folder.Cleaner(), L"/preview");
    HWND report = WaitForTopLevel(run.pid(), kReportClass, nullptr, 120000, true);
    ASSERT_NE(report, nullptr) << "no report window";
    const auto files = FilesIn(temp);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->first.rfind(L"wsk", 0), 0u) << Narrow(files.begin()->first);
    if (killed) {
      run.Kill();
    } else {
      PostMessageW(report, WM_CLOSE, 0, 0);
      EXPECT_EQ(run.WaitForExit(20000), std::optional<DWORD>(kCompleted));
    }
    // Waits because the file may vanish a moment after the program ends. The folder must be empty
    // again before the next round, which expects exactly one file.
    EXPECT_TRUE(WaitFor([&] { return FilesIn(temp).empty(); }, 20000)) << "the file stayed";
  }
}

TEST_F(CommandLineE2eTest, QuietRunsSayEverythingByTheirExitCode) {
  const std::wstring witness = L"http://witness.example/x.gif";
  struct Case {
    const char* why;
    std::wstring arguments;
    DWORD code;
    // Whether the witness must be gone afterwards, which is separate from the exit code: the log
    // that cannot be written gives code 4 and yet the cache is cleaned.
    bool cleans;
  };
  const Case cases[] = {
      {"a plain quiet run", L"/quiet", kCompleted, true},
      {"an unknown switch", L"/quiet /bogus", kBadCommandLine, false},
      {"a malformed switch", L"-quiet /log", kBadCommandLine, false},
      {"a log that cannot be written still cleans", L"/quiet /log:C:\\no\\such\\folder\\w.log",
       kLogFailed, true},
      {"an unreadable settings file", L"/quiet /settings:C:\\no\\such.set", kSettingsFailed, false},
  };
  ProgramFolder folder(kSettings);
  ASSERT_TRUE(folder.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Seeded anew for each case, since a case that cleans takes the entries and the witness with
    // it.
    Seed();
    Commit(witness);
    bool sawWindow = false;
    EXPECT_EQ(RunQuietly(folder, c.arguments, sawWindow), std::optional<DWORD>(c.code));
    EXPECT_FALSE(sawWindow);
    EXPECT_EQ(InCache(witness), !c.cleans);
  }
}

TEST_F(CommandLineE2eTest, AWrongSwitchIsNamedWithTheValidOnesAndNothingIsDeleted) {
  Seed();
  ProgramFolder folder(kSettings);
  ASSERT_TRUE(folder.ok());
  // The valid /preview comes first, to show that one wrong switch stops the whole command line.
  // Without /quiet the refusal appears as a message box.
  Process run = Process::StartWith(folder.Cleaner(), L"/preview /Bogus:1");
  std::optional<MessageBoxView> box = WaitForMessageBox(run.pid(), 60000);
  ASSERT_TRUE(box.has_value());
  // The switch is quoted as typed, with its capital and its value.
  EXPECT_NE(box->text.find(L"/Bogus:1 is not a switch of Wiskrun."), std::wstring::npos);
  EXPECT_NE(box->text.find(L"Nothing has been deleted."), std::wstring::npos);
  for (const wchar_t* s : {L"/preview", L"/report", L"/log:", L"/quiet", L"/settings:", L"/?"})
    EXPECT_NE(box->text.find(s), std::wstring::npos) << Narrow(s);
  EXPECT_TRUE(DismissMessageBox(*box));
  EXPECT_EQ(run.WaitForExit(20000), std::optional<DWORD>(kBadCommandLine));
  EXPECT_TRUE(Gone().empty());
}

TEST_F(CommandLineE2eTest, TicksStandInForMarksInAPreviewAndABadTicksFileStopsIt) {
  Seed();
  ProgramFolder folder(kSettings);
  ASSERT_TRUE(folder.ok());
  const std::wstring log = folder.File(L"ticks.log");
  const std::wstring ticks = folder.File(L"ticks.txt");
  // A header line, then "-", a tab and the path of the favourite to untick. The name is in
  // capitals while the file is Bank.url, so paths must match regardless of case.
  ASSERT_TRUE(WriteBytes(ticks, "Wisket ticks 1\r\n-\t" + Narrow(fav) + "\\BANK.URL\r\n"));
  const std::string bank = ReadBytes(fav + L"\\Bank.url").value_or("");
  bool sawWindow = false;
  // The quotes stand after the colon here, while other tests quote the whole argument; both forms
  // must parse.
  EXPECT_EQ(RunQuietly(folder, L"/preview /quiet /ticks:\"" + ticks + L"\" /log:\"" + log + L"\"",
                       sawWindow),
            std::optional<DWORD>(kCompleted));
  const std::set<std::wstring> wouldGo = Logged(log, "would delete");
  // The same address stays in the first test, where Bank.url protects it, so its deletion here
  // comes from the ticks file alone.
  EXPECT_EQ(wouldGo.count(L"http://www.bank.example/acct/logo.gif"), 1u)
      << "the unticked favourite protects nothing";
  EXPECT_EQ(ReadBytes(fav + L"\\Bank.url").value_or(""), bank) << "no mark was written";
  EXPECT_TRUE(Gone().empty());

  ASSERT_TRUE(WriteBytes(ticks, "not ticks\r\n"));
  // No /preview this time: a run that ignored the bad file would really delete, and Gone would
  // show it.
  EXPECT_EQ(RunQuietly(folder, L"/quiet /ticks:" + ticks, sawWindow),
            std::optional<DWORD>(kSettingsFailed));
  EXPECT_TRUE(Gone().empty());

  // Asking for help is not an error: the box lists the switches and the exit code is that of a
  // completed run.
  Process help = Process::StartWith(folder.Cleaner(), L"-?");
  std::optional<MessageBoxView> box = WaitForMessageBox(help.pid(), 60000);
  ASSERT_TRUE(box.has_value());
  EXPECT_NE(box->text.find(L"/ticks:FILE"), std::wstring::npos);
  EXPECT_TRUE(DismissMessageBox(*box));
  EXPECT_EQ(help.WaitForExit(20000), std::optional<DWORD>(kCompleted));
  EXPECT_TRUE(Gone().empty());
}

}  // namespace
}  // namespace wisket::wintest

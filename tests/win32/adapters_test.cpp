// The Win32 adapters under Wine: the platform contracts against the real functions, then what
// only the real adapters can show (agreement with CompareStringW, the clock against the system
// clock, the shell's services).
#include <cstdlib>
#include <memory>

#include "doubles/fault_wrappers.h"
#include "platform/replacement_copy.h"
#include "platform/win32/scratch.h"
#include "platform/win32/win32_platform.h"
#include "support/settings_file.h"
#include "tests/contract/contracts.h"
#include "tests/win32/support/cache.h"
#include "tests/win32/support/harness.h"

namespace {

using wisket::contract::BundleSubject;
using wisket::contract::SubjectMaker;
namespace win32 = wisket::win32;
namespace wintest = wisket::wintest;

std::wstring TempFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  // n leaves out the terminator, so the string ends with the path itself and callers can append a
  // name directly.
  DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  return std::wstring(buffer, n);  // ends in "\"
}

class Win32Subject final : public BundleSubject<win32::Win32Platform> {
 public:
  Win32Subject() {
    // Wine reuses process ids across runs, so the name also takes the time.
    const std::wstring stem = TempFolder() + L"wisket-contract-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount()) + L"-";
    // CreateDirectoryW fails on a name that exists, so success means a folder nobody else uses. If
    // "-0" is taken, "-1" is tried, and so on; root_ stays empty until one succeeds.
    for (int n = 0; root_.empty() && n < 1000; ++n)
      if (CreateDirectoryW((stem + std::to_wstring(n)).c_str(), nullptr))
        root_ = stem + std::to_wstring(n) + L"\\";
    // A non-fatal failure, because the ASSERT macros return from the function and cannot be used
    // in a constructor.
    if (root_.empty()) ADD_FAILURE() << "cannot make a folder for the test";
    // The prefix's cache is the test's own; it starts empty.
    std::vector<std::wstring> held;
    wisket::UrlCacheEntry e;
    // The URLs are gathered first and deleted after FindClose, so that no entry disappears under
    // the running enumeration.
    for (bool more = sys_.cache.FindFirst(e); more; more = sys_.cache.FindNext(e))
      held.push_back(e.SourceUrl);
    sys_.cache.FindClose();
    for (const std::wstring& url : held) sys_.cache.Delete(url);
  }
  // A copy would share root_, and both destructors would remove the same folder.
  Win32Subject(const Win32Subject&) = delete;
  Win32Subject& operator=(const Win32Subject&) = delete;
  ~Win32Subject() override {
    // Wine removes no Unix symbolic link, so the links go through the Unix side first.
    std::wstring links;
    // Each path gets its own quotes, giving " '/a' '/b'", so that one rm call takes them all,
    // blanks included.
    for (const auto& l : unixLinks_) links += L" '" + l + L"'";
    if (!links.empty()) wintest::RunUnix(L"rm -f" + links);
    // RemoveTree gets the folder without the backslash that root_ ends in.
    if (!root_.empty()) wintest::RemoveTree(root_.substr(0, root_.size() - 1));
  }

  std::wstring Root() override { return root_; }
  void MakeFile(const std::wstring& path, const std::string& bytes,
                std::uint32_t attributes) override {
    ASSERT_TRUE(wintest::WriteBytes(path, bytes)) << "cannot make the fixture file";
    if (attributes != wisket::attr::Archive) SetFileAttributesW(path.c_str(), attributes);
  }
  void MakeFolder(const std::wstring& path, std::uint32_t attributes) override {
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << "cannot make the fixture folder";
    if (attributes) SetFileAttributesW(path.c_str(), attributes);
  }
  bool MakeLink(const std::wstring& path, const std::wstring& target) override {
    const std::wstring unixLink = wintest::ToUnixPath(path),
                       unixTarget = wintest::ToUnixPath(target);
    if (unixLink.empty() || unixTarget.empty()) {
      // On Windows itself: a directory symbolic link, where the rights allow one.
      return CreateSymbolicLinkW(path.c_str(), target.c_str(),
                                 SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2 /* unprivileged */) != 0;
    }
    auto code = wintest::RunUnix(L"ln -s '" + unixTarget + L"' '" + unixLink + L"'");
    unixLinks_.push_back(unixLink);
    return code && *code == 0 && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  std::optional<std::string> Content(const std::wstring& path) override {
    return wintest::ReadBytes(path);
  }
  void MakeCacheEntry(const std::wstring& url, std::uint32_t type, std::uint64_t lastAccess,
                      std::uint64_t expire) override {
    wintest::Commit(url, type, lastAccess, expire);
  }
  std::wstring ExistingProgram() override {
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system, n) + L"\\hostname.exe";
  }
  std::wstring ProgramThatCannotStart() override { return root_ + L"missing\\Wiskrun.exe"; }
  std::uint32_t StoppedWriter() override {
    // A program that has run and ended: its id names no running process any more.
    if (stopped_ == 0) {
      wintest::Process ended = wintest::Process::Start(ExistingProgram());
      if (ended.WaitForExit(30000)) stopped_ = ended.pid();
      if (stopped_ == 0) ADD_FAILURE() << "cannot run a program to its end";
    }
    return stopped_;
  }
  std::uint32_t RunningWriter() override { return GetCurrentProcessId(); }
  bool RefusesReadOnlyWrites() override {
    const std::wstring probe = root_ + L"read-only.probe";
    wintest::WriteBytes(probe, "");
    SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_READONLY);
    HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool refused = h == INVALID_HANDLE_VALUE;
    if (!refused) CloseHandle(h);
    SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(probe.c_str());
    return refused;
  }
  std::wstring AnsiNonAscii() override {
    for (const wchar_t* text : {L"\u65e5\u672c\uFF77\uFF6C", L"caf\u00e9", L"\u00e9"}) {
      BOOL lost = FALSE;
      char bytes[32];
      int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, bytes, sizeof bytes,
                                  nullptr, &lost);
      if (n > 0 && !lost) return text;
    }
    return L"";
  }

 private:
  std::wstring root_;
  std::vector<std::wstring> unixLinks_;
  std::uint32_t stopped_ = 0;
};

const SubjectMaker kWin32{"Win32", [] { return std::make_unique<Win32Subject>(); }};
const SubjectMaker kWrappedWin32{
    "WrappedWin32", [] {
      return std::make_unique<wisket::contract::WrappedSubject>(std::make_unique<Win32Subject>());
    }};

// ---- Collation ----

int Sign(int v) { return (v > 0) - (v < 0); }

// Compares each text with each, itself included, in both orders: the byte order of two keys must
// have the same sign as the system's own comparison of the texts.
TEST(Win32Collation, KeysOrderAsCompareStringIgnoringCase) {
  win32::Win32Collation collation;
  const std::wstring longA = L"http://www.example.com/" + std::wstring(3000, L'a');
  const std::vector<std::wstring> texts = {
      L"",
      L"a",
      L"A",
      L"coop",
      L"Coop",
      L"co'op",
      L"co-op",
      L"cop",
      L"Visited: me@http://x/",
      L"Cookie:me@example.com/",
      L"http://www.example.com",
      L"http://www.example.com/",
      L"http://www.example.com/img/a.gif",
      L"http://www.example.com-shop.com/",
      L"http://www.examplecom/",
      L"https://www.example.com/",
      L"\u65e5\u672c",
      L"\uFF77\uFF6C",
      L"\u30AD\u30E3",
      L"caf\u00e9",
      L"cafe",
      L"CAF\u00c9",
      longA,
      longA + L"a",
      longA + L"B",
      L"x",  // a short key right after long ones: the reused buffer must not leak into it
  };
  std::vector<std::string> keys;
  keys.reserve(texts.size());
  for (const auto& t : texts) keys.push_back(collation.SortKey(t));
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = 0; j < texts.size(); ++j) {
      // CompareStringW answers 1, 2 or 3 for less, equal or greater; taking off CSTR_EQUAL, which
      // is 2, leaves -1, 0 or 1.
      const int expected = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, texts[i].c_str(),
                                          static_cast<int>(texts[i].size()), texts[j].c_str(),
                                          static_cast<int>(texts[j].size())) -
                           CSTR_EQUAL;
      // Cut to 40 characters, or the long texts would fill the trace with thousands of letters.
      SCOPED_TRACE(testing::PrintToString(texts[i].substr(0, 40)) + " vs " +
                   testing::PrintToString(texts[j].substr(0, 40)));
      // std::string compares its bytes as unsigned, which sort keys need for bytes above 0x7F. The
      // size of the result is unspecified, so just the signs are compared.
      EXPECT_EQ(Sign(keys[i].compare(keys[j])), Sign(expected));
    }
  EXPECT_EQ(collation.SortKey(L"x"), keys.back()) << "the same text, the same key";
}

// ---- Clock ----

TEST(Win32Clock, LocalTimeConvertedToUtcIsTheSystemClock) {
  // Takes a local reading between two system readings and converts it back to UTC, which must land
  // between them.
  win32::Win32Clock clock;
  FILETIME before;
  GetSystemTimeAsFileTime(&before);
  auto local = clock.SystemTimeToFileTime(clock.LocalTime());
  ASSERT_TRUE(local);
  auto utc = clock.LocalFileTimeToFileTime(*local);
  ASSERT_TRUE(utc);
  FILETIME after;
  GetSystemTimeAsFileTime(&after);
  // Joins the two halves into one count of 100 ns units; 20 * 10000 of these are the 20 ms of
  // allowance below.
  const auto ticks = [](const FILETIME& f) {
    return (static_cast<std::uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
  };
  // Milliseconds survive the round trip, so the reading lies between the two system readings
  // (give or take the clock's own granularity).
  EXPECT_GE(*utc + 20 * 10000, ticks(before));
  EXPECT_LE(*utc, ticks(after) + 20 * 10000);
}

// ---- File system: what only the real one can get wrong ----

TEST(Win32FileSystem, NamesOutsideTheAnsiCodePageSurvive) {
  const std::wstring root =
      TempFolder() + L"wisket-names-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  wintest::MakeFolders(root);
  const std::wstring name = L"\u65e5\u672c caf\u00e9 \u0416.url";
  // Whether the Unix locale under Wine can hold such names at all.
  bool held = wintest::WriteBytes(root + name, "");
  WIN32_FIND_DATAW probe;
  HANDLE f = held ? FindFirstFileW((root + L"*.url").c_str(), &probe) : INVALID_HANDLE_VALUE;
  // The handle is tested first, since probe is filled in just when the search found something.
  held = f != INVALID_HANDLE_VALUE && name == probe.cFileName;
  if (f != INVALID_HANDLE_VALUE) FindClose(f);
  if (!held) {
    // GTEST_SKIP returns from the test, so the folder has to go before it.
    wintest::RemoveTree(root);
    GTEST_SKIP() << "file names outside ASCII do not survive this Unix locale";
  }
  win32::Win32FileSystem files;
  std::vector<wisket::FolderEntry> entries;
  ASSERT_TRUE(files.ListFolder(root, entries));
  bool found = false;
  for (const auto& e : entries) found = found || e.Name == name;
  EXPECT_TRUE(found);
  EXPECT_TRUE(files.GetAttributes(root + name));
  EXPECT_TRUE(files.ReplaceContents(root + name, "[Wisket]\r\nEx=Off\r\n"));
  win32::Win32ProfileFiles profiles;
  win32::Win32CodePage codes;
  // Turns the "Off" written above into "On"; reading it back as Mark shows that both the write and
  // the read reached the file under this name.
  EXPECT_TRUE(wisket::WriteShortcutKeys(profiles, codes, root + name, L"Wisket", {{L"Ex", L"On"}}));
  EXPECT_EQ(wisket::ReadShortcut(profiles, codes, root + name).Mark, L"On");
  wintest::RemoveTree(root);
}

// A folder of the test's own under the temporary folder, removed with everything in it.
struct ScratchFolder {
  explicit ScratchFolder(const wchar_t* stem)
      : path(TempFolder() + stem + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(GetTickCount()) + L"\\") {
    made = wintest::MakeFolders(path);
  }
  ~ScratchFolder() {
    wintest::RunUnix(L"rm -rf '" + wintest::ToUnixPath(path) + L"'");
    wintest::RemoveTree(path.substr(0, path.size() - 1));
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::wstring path;  // ends in "\"
  bool made = false;
};

// A hard link, or a symbolic link to a file, inside the icon folder under a copy's name: every
// write of the adapters replaces the name, and the file it pointed to outside keeps its bytes.
TEST(Win32WholeFiles, AWriteReplacesTheNameAndNeverWritesThroughALink) {
  if (wintest::ToUnixPath(TempFolder()).empty())
    GTEST_SKIP() << "the links are made on the Unix side";
  ScratchFolder scratch(L"wisket-links-");
  ASSERT_TRUE(scratch.made);
  const std::wstring outside = scratch.path + L"outside.txt", from = scratch.path + L"from.ico";
  ASSERT_TRUE(wintest::WriteBytes(from, "ICON"));
  ASSERT_TRUE(wintest::MakeFolders(scratch.path + L"Icon"));
  enum class Write { CopyOver, ReplaceContents, Replace };
  enum class Link { Hard, Symbolic };
  const struct Case {
    Write write;
    Link link;
    const char* why;
  } cases[] = {
      {Write::CopyOver, Link::Hard, "an icon copy over a hard link"},
      {Write::CopyOver, Link::Symbolic, "an icon copy over a link to a file"},
      {Write::ReplaceContents, Link::Hard, "a settings file that is a hard link"},
      {Write::ReplaceContents, Link::Symbolic, "a settings file that is a link"},
      {Write::Replace, Link::Hard, "a shortcut that is a hard link"},
      {Write::Replace, Link::Symbolic, "a shortcut that is a link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::wstring name = scratch.path + L"Icon\\www.example.com_favicon.ico";
    DeleteFileW(name.c_str());
    wintest::RunUnix(L"rm -f '" + wintest::ToUnixPath(name) + L"'");
    ASSERT_TRUE(wintest::WriteBytes(outside, "[Outside]\r\nKeep=1\r\n"));
    if (c.link == Link::Hard) {
      ASSERT_TRUE(CreateHardLinkW(name.c_str(), outside.c_str(), nullptr));
    } else {
      ASSERT_EQ(wintest::RunUnix(L"ln -s '" + wintest::ToUnixPath(outside) + L"' '" +
                                 wintest::ToUnixPath(name) + L"'"),
                std::optional<int>(0));
    }
    ASSERT_EQ(wintest::ReadBytes(name), std::optional<std::string>("[Outside]\r\nKeep=1\r\n"));
    win32::Win32FileSystem files;
    win32::Win32ProfileFiles profiles;
    bool written = false;
    switch (c.write) {
      case Write::CopyOver:
        written = files.CopyOver(from, name);
        break;
      case Write::ReplaceContents:
        written = files.ReplaceContents(name, "ICON").ok();
        break;
      case Write::Replace:
        written = profiles.Replace(name, "ICON").ok();
        break;
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(wintest::ReadBytes(outside), std::optional<std::string>("[Outside]\r\nKeep=1\r\n"));
    EXPECT_EQ(wintest::ReadBytes(name), std::optional<std::string>("ICON"));
  }
}

// The Unix mode of a file under Wine, as "644"; empty when it cannot be read.
std::string UnixMode(const std::wstring& file) {
  const std::wstring out = file + L".mode";
  wintest::RunUnix(L"stat -c %a '" + wintest::ToUnixPath(file) + L"' > '" +
                   wintest::ToUnixPath(out) + L"'");
  std::string mode = wintest::ReadBytes(out).value_or("");
  DeleteFileW(out.c_str());
  while (!mode.empty() && (mode.back() == '\n' || mode.back() == '\r')) mode.pop_back();
  return mode;
}

// Under Wine a file's access list stands for its Unix mode, and only roughly: written back, it
// changes the mode. A shortcut of the usual mode keeps it exactly (carrying the list made 0644
// into 0775); for any other, others gain nothing.
TEST(Win32ProfileFiles, AReplacedShortcutKeepsItsUnixMode) {
  if (wintest::ToUnixPath(TempFolder()).empty()) GTEST_SKIP() << "Windows keeps no Unix mode";
  ScratchFolder scratch(L"wisket-mode-");
  ASSERT_TRUE(scratch.made);
  const std::wstring probe = scratch.path + L"probe.url";
  ASSERT_TRUE(wintest::WriteBytes(probe, ""));
  const std::string usual = UnixMode(probe);
  ASSERT_FALSE(usual.empty());
  win32::Win32ProfileFiles profiles;
  for (const std::string& mode : {usual, std::string("600"), std::string("664")}) {
    SCOPED_TRACE(mode);
    const std::wstring file =
        scratch.path + L"a" + std::wstring(mode.begin(), mode.end()) + L".url";
    ASSERT_TRUE(wintest::WriteBytes(file, "[InternetShortcut]\r\n"));
    ASSERT_EQ(wintest::RunUnix(L"chmod " + std::wstring(mode.begin(), mode.end()) + L" '" +
                               wintest::ToUnixPath(file) + L"'"),
              std::optional<int>(0));
    ASSERT_TRUE(profiles.Replace(file, "[Wisket]\r\nEx=Off\r\n"));
    const std::string after = UnixMode(file);
    ASSERT_EQ(after.size(), 3u) << after;
    if (mode == usual) {
      EXPECT_EQ(after, usual);
    }
    EXPECT_EQ(after.back(), mode.back()) << "others' access: " << after;
  }
}

// The attributes a shortcut hands on: archive alone (what a new file has anyway), hidden and
// system with or without it.
TEST(Win32ProfileFiles, AReplacedShortcutKeepsItsHiddenSystemAndArchiveAttributes) {
  ScratchFolder scratch(L"wisket-attributes-");
  ASSERT_TRUE(scratch.made);
  win32::Win32ProfileFiles profiles;
  for (const DWORD attributes :
       {DWORD{FILE_ATTRIBUTE_ARCHIVE}, DWORD{FILE_ATTRIBUTE_HIDDEN},
        DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
        DWORD{FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE}}) {
    SCOPED_TRACE(attributes);
    const std::wstring file = scratch.path + L"a" + std::to_wstring(attributes) + L".url";
    ASSERT_TRUE(wintest::WriteBytes(file, "[InternetShortcut]\r\n"));
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), attributes));
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    const DWORD before = GetFileAttributesW(file.c_str()) & kept;
    ASSERT_TRUE(profiles.Replace(file, "[Wisket]\r\nEx=Off\r\n"));
    EXPECT_EQ(GetFileAttributesW(file.c_str()) & kept, before);
    EXPECT_EQ(wintest::ReadBytes(file), std::optional<std::string>("[Wisket]\r\nEx=Off\r\n"));
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// The fault wrapper over the real file system: a save of the settings file stopped between its
// write and its rename, as by a kill, leaves its copy beside the file and the old file whole;
// the next save removes the copy.
TEST(Win32FaultWrappers, ASaveStoppedBeforeItsRenameLeavesACopyThatTheNextSaveRemoves) {
  ScratchFolder scratch(L"wisket-save-");
  ASSERT_TRUE(scratch.made);
  wintest::Process ended = wintest::Process::Start(L"C:\\windows\\system32\\hostname.exe");
  ASSERT_TRUE(ended.WaitForExit(30000));
  const DWORD killed = ended.pid();
  win32::Win32FileSystem files;
  const std::wstring set = scratch.path + L"Wiskrun.set";
  const std::string old = " 8 \r\nne\r\nhomepage|members\r\n100\r\n40\r\n";
  ASSERT_TRUE(wintest::WriteBytes(set, old));
  wisket::Settings settings;
  win32::Win32CodePage ansi;
  ASSERT_TRUE(wisket::ReadSettings(files, ansi, set, wisket::DayWidth::Settings32, settings));
  settings.CacheDays = 7;

  wisket::testing::FaultyFileSystem faulty(files);
  faulty.faults.FailOnce("ReplaceContents").Interrupted(killed);
  EXPECT_FALSE(wisket::WriteSettings(faulty, ansi, set, settings));
  const std::wstring left = wisket::ReplacementCopyName(set, killed, 0);
  ASSERT_TRUE(wintest::FileExists(left)) << "the stopped save's copy";
  EXPECT_EQ(wintest::ReadBytes(set), std::optional<std::string>(old));

  ASSERT_TRUE(wisket::WriteSettings(faulty, ansi, set, settings));
  EXPECT_FALSE(wintest::FileExists(left));
  wisket::Settings again;
  ASSERT_TRUE(wisket::ReadSettings(files, ansi, set, wisket::DayWidth::Settings32, again));
  EXPECT_EQ(again.CacheDays, 7);
}

TEST(Win32FileSystem, FailuresNameTheFile) {
  win32::Win32FileSystem files;
  // The folder itself is missing, not just the file, hence ERROR_PATH_NOT_FOUND rather than
  // ERROR_FILE_NOT_FOUND for reading and writing alike.
  const std::wstring missing = TempFolder() + L"wisket-missing-folder\\Wiskrun.set";
  std::string bytes;
  wisket::Status read = files.ReadFile(missing, bytes);
  EXPECT_NE(read.message().find(missing), std::wstring::npos);
  EXPECT_EQ(read.code(), static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND));
  wisket::Status replaced = files.ReplaceContents(missing, "x");
  EXPECT_NE(replaced.message().find(missing), std::wstring::npos);
  EXPECT_EQ(replaced.code(), static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND));
}

// ---- Shell ----

TEST(Win32Shell, FavoritesFolderIsAFolderAndUnknownFoldersAreEmpty) {
  win32::Win32Shell shell;
  const std::wstring favorites = shell.SpecialFolder(wisket::kCsidlFavorites);
  ASSERT_FALSE(favorites.empty());
  EXPECT_NE(favorites.back(), L'\\') << "the run adds the one \"\\\"";
  const DWORD a = GetFileAttributesW(favorites.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them, so it must be ruled
  // out before the bit means anything.
  EXPECT_TRUE(a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(shell.SpecialFolder(0x7F), L"") << "no such special folder";
}

TEST(Win32Shell, LoginNameHasNoTerminator) {
  win32::Win32Shell shell;
  const std::wstring name = shell.LoginName();
  ASSERT_FALSE(name.empty());
  // GetUserNameW counts the terminator in the length it reports; a name cut to that length would
  // carry a null at its end.
  EXPECT_EQ(name.find(L'\0'), std::wstring::npos);
  EXPECT_EQ(name.size(), std::wcslen(name.c_str()));
}

TEST(Win32Shell, ProgramFolderHoldsTheRunningProgram) {
  win32::Win32Shell shell;
  const std::wstring folder = shell.ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), L'\\');
  wchar_t self[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  const std::wstring exe(self, n);
  EXPECT_EQ(exe.substr(0, folder.size() + 1), folder + L"\\");
  // No further backslash after the folder's own: the folder is the program's direct parent, not
  // one higher up.
  EXPECT_EQ(exe.find(L'\\', folder.size() + 1), std::wstring::npos);
}

// Run as a copy at a drive root (see below): print ProgramFolder and end.
const bool kReportsProgramFolder = [] {
  // Runs while globals are initialised, before main. In an ordinary run the variable is unset and
  // the tests go on as usual.
  const std::wstring out = wintest::Env(L"WISKET_REPORT_PROGRAM_FOLDER");
  if (out.empty()) return false;
  win32::Win32Shell shell;
  const std::wstring folder = shell.ProgramFolder();
  wintest::WriteBytes(out, std::string(folder.begin(), folder.end()));
  // Ends the copy before it reaches the tests, which would otherwise run again in it, the one that
  // starts it included.
  ExitProcess(0);
}();

TEST(Win32Shell, ProgramFolderAtADriveRootKeepsItsBackslash) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // At a root the backslash is part of the folder: "C:" alone means the current directory on that
  // drive.
  const std::wstring copy = L"C:\\wisket-root-" + std::to_wstring(GetCurrentProcessId()) + L".exe";
  ASSERT_TRUE(::CopyFileW(self, copy.c_str(), FALSE));
  const std::wstring report = TempFolder() + L"wisket-root-report.txt";
  // A report left by an earlier run could otherwise pass for this one's.
  DeleteFileW(report.c_str());
  SetEnvironmentVariableW(L"WISKET_REPORT_PROGRAM_FOLDER", report.c_str());
  wintest::Process child = wintest::Process::Start(copy);
  // The child got its environment when it was created, so the variable can go at once; processes
  // started later must not report too.
  SetEnvironmentVariableW(L"WISKET_REPORT_PROGRAM_FOLDER", nullptr);
  ASSERT_TRUE(child.started());
  EXPECT_TRUE(child.WaitForExit(30000));
  EXPECT_EQ(wintest::ReadBytes(report).value_or("<none>"), "C:\\");
  DeleteFileW(report.c_str());
  DeleteFileW(copy.c_str());
}

TEST(Win32Shell, TheFirstClaimHoldsUntilItsShellGoes) {
  const std::wstring program = L"AdapterTest" + std::to_wstring(GetCurrentProcessId());
  // Held by pointer so that the claim can be ended in the middle of the test.
  auto first = std::make_unique<win32::Win32Shell>();
  EXPECT_FALSE(first->AnotherInstanceRunning(program));
  EXPECT_FALSE(first->AnotherInstanceRunning(program)) << "asking again is no second instance";
  {
    win32::Win32Shell second;
    EXPECT_TRUE(second.AnotherInstanceRunning(program));
    EXPECT_FALSE(second.AnotherInstanceRunning(L"Other" + program)) << "claims are per program";
  }
  // Others (a test holding the cleaner's claim) find it by this name.
  HANDLE held = OpenMutexW(SYNCHRONIZE, FALSE, (L"Local\\Wisket." + program).c_str());
  EXPECT_NE(held, nullptr);
  // Closed before first goes: an open handle would keep the mutex alive, and third would find the
  // name still taken.
  if (held) CloseHandle(held);
  first.reset();
  win32::Win32Shell third;
  EXPECT_FALSE(third.AnotherInstanceRunning(program)) << "the claim went with its holder";
}

TEST(Win32Shell, StartProgramTakesTheFullPathOnly) {
  win32::Win32Shell shell;
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring hostname = std::wstring(system, n) + L"\\hostname.exe";
  ASSERT_NE(GetFileAttributesW(hostname.c_str()), INVALID_FILE_ATTRIBUTES);

  // A program folder with a blank in its name, as "Program Files" has.
  const std::wstring folder =
      TempFolder() + L"wisket start " + std::to_wstring(GetCurrentProcessId());
  wintest::MakeFolders(folder);
  const std::wstring copy = folder + L"\\host name.exe";
  ASSERT_TRUE(::CopyFileW(hostname.c_str(), copy.c_str(), FALSE));
  EXPECT_TRUE(shell.StartProgram(hostname));
  // Kept as a Status so that a failure can print its message. A path with a blank, passed on
  // unquoted, could be cut at the blank.
  wisket::Status spaced = shell.StartProgram(copy);
  EXPECT_TRUE(spaced) << testing::PrintToString(spaced.message());

  const std::wstring missing = folder + L"\\Wiskrun.exe";
  wisket::Status failed = shell.StartProgram(missing);
  EXPECT_FALSE(failed);
  EXPECT_NE(failed.message().find(missing), std::wstring::npos);
  EXPECT_NE(failed.code(), 0u);

  // A bare name is not looked up on the search path.
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  // The current folder holds "host name.exe" but no "hostname.exe", so the bare name could be
  // found just by a search, in the system folder.
  SetCurrentDirectoryW(folder.c_str());
  EXPECT_FALSE(shell.StartProgram(L"hostname.exe"));
  // Restored before RemoveTree, as a process's current folder cannot be deleted.
  SetCurrentDirectoryW(previous);
  Sleep(200);  // let the started copies end before their folder goes
  wintest::RemoveTree(folder);
}

TEST(Win32Shell, LoadTextOfAnUnknownIdIsEmpty) {
  win32::Win32Shell shell;
  // An id without a text gives an empty string, not an error.
  EXPECT_EQ(shell.LoadText(4711), L"");
}

// ---- Scratch ----

TEST(Win32Scratch, ChunksLiveInOneTemporaryFileThatGoesWithTheScratch) {
  const std::wstring folder = TempFolder() + L"wisket-scratch-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount()) + L"\\";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  {
    // TMP comes first to GetTempPathW.
    const wintest::ScopedEnv temp(L"TMP", folder.c_str());
    auto scratch = std::make_unique<win32::Win32Scratch>();
    EXPECT_TRUE(wintest::FilesIn(folder).empty()) << "no file before the first chunk";
    // A small chunk takes a whole unit of the granularity; the second lies past the first's view.
    auto* first = static_cast<unsigned char*>(scratch->NewChunk(100));
    auto* second = static_cast<unsigned char*>(scratch->NewChunk(200 * 1024));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (std::size_t i = 0; i < 64 * 1024; ++i) first[i] = static_cast<unsigned char>(i % 251);
    for (std::size_t i = 0; i < 256 * 1024; ++i) second[i] = static_cast<unsigned char>(i % 241);
    bool same = true;
    for (std::size_t i = 0; i < 64 * 1024; ++i) same = same && first[i] == i % 251;
    for (std::size_t i = 0; i < 256 * 1024; ++i) same = same && second[i] == i % 241;
    EXPECT_TRUE(same) << "each chunk reads back what was written to it";

    const auto files = wintest::FilesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(folder + files.begin()->first, scratch->Path());
    EXPECT_EQ(files.begin()->second, 320u * 1024);
    // Only the scratch's own handle opens it. (Its temporary attribute is not read here: Wine
    // keeps no such attribute on the files it makes.)
    HANDLE other = CreateFileW(scratch->Path().c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);

    // A size that rounds past what the address space can hold (SIZE_MAX would wrap) gets no
    // chunk, and the file keeps its size; the chunks after it still come.
    for (const std::size_t huge : {SIZE_MAX, SIZE_MAX - 2 * 64 * 1024}) {
      SCOPED_TRACE(huge);
      EXPECT_EQ(scratch->NewChunk(huge), nullptr);
      EXPECT_EQ(wintest::FilesIn(folder).begin()->second, 320u * 1024);
    }
    auto* third = static_cast<unsigned char*>(scratch->NewChunk(1));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(wintest::FilesIn(folder).begin()->second, 384u * 1024);

    scratch.reset();
    EXPECT_TRUE(wintest::FilesIn(folder).empty()) << "the file goes with the scratch";
  }
  {
    // A temp folder that is not there: no chunk, and nothing made.
    const wintest::ScopedEnv temp(L"TMP", (folder + L"missing\\").c_str());
    win32::Win32Scratch scratch;
    EXPECT_EQ(scratch.NewChunk(64 * 1024), nullptr);
    EXPECT_EQ(GetFileAttributesW((folder + L"missing").c_str()), INVALID_FILE_ATTRIBUTES);
  }
  EXPECT_TRUE(RemoveDirectoryW(folder.c_str())) << "the folder is left empty";
}

}  // namespace

namespace wisket::contract {
WISKET_CONTRACTS(Adapters, kWin32);
WISKET_CONTRACTS(WrappedAdapters, kWrappedWin32);
}  // namespace wisket::contract

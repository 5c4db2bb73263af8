#pragma once
// In-memory doubles of every platform service, for native tests and benchmarks. Each can be told
// to fail a named operation through its Faults member.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "doubles/faults.h"
#include "platform/platform.h"
#include "platform/run_view.h"

namespace wisket::testing {

// A code page like 932 in the way that matters here: ASCII is one byte, every other character
// two bytes (assigned on first use, so any text round-trips).
class MemoryCodePage final : public CodePage {
 public:
  std::string ToAnsi(const std::wstring& text) override;
  std::wstring FromAnsi(const std::string& bytes) override;

  // Holds ASCII alone, as code page 1252 cannot hold Japanese: everything else becomes "?".
  bool asciiOnly = false;

 private:
  std::map<wchar_t, std::uint16_t> codes_;
  std::map<std::uint16_t, wchar_t> chars_;
};

// Word sort like the platform's: case ignored, "-" and "'" weigh less than other characters.
class MemoryCollation final : public Collation {
 public:
  std::string SortKey(const std::wstring& text) override;
  int keysMade = 0;
};

// A clock whose local time and time-zone bias (local minus UTC, in minutes) are set by the test.
class MemoryClock final : public Clock {
 public:
  SystemTime LocalTime() override { return now; }
  std::optional<std::uint64_t> SystemTimeToFileTime(const SystemTime& time) override;
  std::optional<std::uint64_t> LocalFileTimeToFileTime(std::uint64_t localTime) override;
  std::optional<std::uint64_t> LocalTimeToUtc(const SystemTime& localTime) override;
  // Each reading advances the steady clock by `step` after returning it, so that work that
  // reads the clock sees time pass; 0 stands the clock still.
  std::uint64_t Microseconds() override {
    ++readings;
    const std::uint64_t t = microseconds;
    microseconds += step;
    return t;
  }

  SystemTime now{2026, 12, 0, 20, 12, 30, 15, 250};
  std::uint64_t microseconds = 0;
  std::uint64_t step = 0;
  int readings = 0;
  int biasMinutes = 0;  // now, and on every date unless biasOn says otherwise
  // The bias on a given local date (a summer time rule); empty: biasMinutes on every date.
  std::function<int(const SystemTime&)> biasOn;
  Faults faults{kClockOperations};
};

// A file system of folders and files under drive roots such as "C:". Names compare without
// case; listings deliver entries in the order they were added. A link is a folder entry that
// leads into another folder (and has that folder's identity).
class MemoryFileSystem final : public FileSystem {
 public:
  // Creates the folder and any missing parents.
  void AddFolder(const std::wstring& path, std::uint32_t attributes = attr::Directory);
  // Creates the file (and its parents), replacing its content if it exists.
  void AddFile(const std::wstring& path, const std::string& bytes,
               std::uint32_t attributes = attr::Archive);
  void AddLink(const std::wstring& path, const std::wstring& targetFolder);
  // Sets the times the file's listing reports.
  void SetTimes(const std::wstring& path, std::uint64_t lastWrite, std::uint64_t created);
  void Remove(const std::wstring& path);
  bool Exists(const std::wstring& path) const;
  std::string Content(const std::wstring& path) const;  // empty when missing

  bool ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) override;
  std::optional<std::uint32_t> GetAttributes(const std::wstring& path) override;
  bool SetAttributes(const std::wstring& path, std::uint32_t attributes) override;
  bool CreateFolder(const std::wstring& path) override;
  bool CopyOver(const std::wstring& from, const std::wstring& to) override;
  Status ReadFile(const std::wstring& path, std::string& bytes) override;
  Status ReplaceContents(const std::wstring& path, const std::string& bytes) override;
  std::optional<FolderIdentity> IdentifyFolder(const std::wstring& path) override;

  Faults faults{kFileSystemOperations};
  // The time every write stamps on a file (its last write; its creation too when the write
  // makes it), as the listing reports them; 0, no time, unless a test sets one.
  std::uint64_t fileTime = 0;
  bool listDotEntries = true;  // deliver "." and ".." first, as Windows does
  // What IdentifyFolder reports: each folder's own id, an id of 0 for every folder, or one id
  // shared by all (as some network redirectors and file systems do).
  enum class Identities { Own, Zero, Shared };
  Identities identities = Identities::Own;
  // The folder's listings fail after delivering this many entries ("." and ".." included).
  void FailListingAfter(const std::wstring& folder, std::size_t entries);

  // Copies a stopped writer left, as the adapters sweep them: entries of the file's folder
  // named like a replacement copy (ReplacementCopyName), of that file alone or of any, are
  // removed unless their writer is one of runningWriters. ReplaceContents sweeps the copies of
  // its file at every call, CopyOver the folder once, MemoryProfileFiles::Replace the folder
  // once per round of writes.
  void SweepBeside(const std::wstring& file, bool wholeFolder);
  std::set<std::uint32_t> runningWriters;
  std::vector<std::wstring> sweeps;  // the folders swept, in order, each ending in "\"

 private:
  struct Node {
    std::wstring Name;
    std::uint32_t Attributes = 0;
    bool Folder = false;
    std::string Bytes;
    std::uint64_t LastWrite = 0;
    std::uint64_t Created = 0;
    std::vector<std::wstring> Children;  // lower-case full paths, in insertion order
    std::wstring LinkTarget;             // lower-case full path of the folder a link leads to
    std::uint64_t Id = 0;
  };
  static std::wstring Lower(const std::wstring& s);
  // Resolves links along the path; returns the lower-case canonical path, or empty.
  std::wstring Resolve(const std::wstring& path) const;
  Node* Find(const std::wstring& path);
  const Node* Find(const std::wstring& path) const;
  Node& Make(const std::wstring& path, bool folder, std::uint32_t attributes);

  std::map<std::wstring, Node> nodes_;
  std::map<std::wstring, std::size_t> listingFailsAfter_;  // resolved path -> entries delivered
  std::uint64_t nextId_ = 1;
  std::set<std::wstring> copiedInto_;  // lower-case folders CopyOver has swept
};

// Shortcut files over a MemoryFileSystem: whole-file reads, replacements that keep the file's
// attributes, and a lock that records how it was used.
class MemoryProfileFiles final : public ProfileFiles {
 public:
  MemoryProfileFiles(MemoryFileSystem& files, CodePage& ansi) : files_(files), ansi_(ansi) {}
  Status Read(const std::wstring& file, std::string& bytes) override;
  // Recorded in listedSizes, then read as Read does.
  Status ReadListed(const std::wstring& file, const ListedFile& listed,
                    std::string& bytes) override {
    listedSizes.push_back(listed.Size);
    return Read(file, bytes);
  }
  Status Replace(const std::wstring& file, const std::string& bytes) override;
  Status LockWithin(std::uint32_t waitMs) override;
  void Unlock() override;
  void BeginWrites() override {
    ++rounds;
    swept_.clear();
  }
  // A key as the programs read it, for the tests to look at.
  std::wstring Key(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                   std::size_t bufferChars = 255);
  Faults faults{kProfileFilesOperations};
  std::vector<std::wstring> replaced;      // the replacements asked for, in call order
  std::vector<std::uint64_t> listedSizes;  // the sizes ReadListed was given, in call order
  int reads = 0;                           // files read, by Read and ReadListed
  bool locked = false;
  int replacedUnlocked = 0;  // replacements made without the lock held
  int rounds = 0;            // BeginWrites calls
  // Another program holds the lock for good: every take waits its whole time and fails.
  bool heldElsewhere = false;
  std::uint64_t waitedMs = 0;  // the time spent waiting for the lock, in all

 private:
  MemoryFileSystem& files_;
  CodePage& ansi_;
  std::set<std::wstring> swept_;  // lower-case folders swept in this round
};

// A URL cache holding entries in enumeration order. Deleting marks an entry gone; the
// enumeration skips gone entries, as the platform's does.
class MemoryUrlCache final : public UrlCache {
 public:
  void Add(const UrlCacheEntry& entry) { entries_.push_back({entry, false}); }
  void Add(const std::wstring& url, std::uint32_t type, std::uint64_t lastAccess = 0,
           std::uint64_t expire = 0, const std::wstring& localFile = L"");
  std::vector<std::wstring> Remaining() const;  // in enumeration order
  void Reserve(std::size_t n) { entries_.reserve(n); }

  bool FindFirst(UrlCacheEntry& entry) override;
  bool FindNext(UrlCacheEntry& entry) override;
  void FindClose() override {
    ++closes;
    open_ = false;
  }
  bool Delete(const std::wstring& url) override;
  bool GetEntryInfo(const std::wstring& url, UrlCacheEntry& entry) override;

  Faults faults{kUrlCacheOperations};
  std::vector<std::wstring> deletes;  // every Delete call's URL, in order
  int closes = 0;
  bool recordDeletes = true;

 private:
  struct Slot {
    UrlCacheEntry Entry;
    bool Gone;
  };
  bool NextFrom(std::size_t from, UrlCacheEntry& entry);
  std::vector<Slot> entries_;
  std::size_t cursor_ = 0;
  bool open_ = false;
};

class MemoryShell final : public Shell {
 public:
  std::wstring SpecialFolder(int csidl) override {
    ++specialFolderCalls;
    if (faults.ShouldFail("SpecialFolder")) return L"";
    return csidl == kCsidlFavorites ? favorites : csidl == kCsidlLocalAppData ? localAppData : L"";
  }
  std::wstring LoginName() override { return faults.ShouldFail("LoginName") ? L"" : login; }
  std::wstring ProgramFolder() override { return programFolder; }
  bool AnotherInstanceRunning(const std::wstring&) override { return anotherInstance; }
  Status StartProgram(const std::wstring& path) override;
  std::wstring LoadText(int id) override;
  void ReportError(const std::wstring& title, const std::wstring& text) override {
    errors.push_back(title + L": " + text);
  }

  std::wstring favorites = L"C:\\users\\me\\Favorites";
  std::wstring login = L"me";
  std::wstring programFolder = L"C:\\Program Files\\Wisket";
  std::wstring localAppData;  // empty: the shell knows no such folder
  bool anotherInstance = false;
  bool japanese = false;
  int specialFolderCalls = 0;
  std::vector<std::wstring> started;
  std::vector<std::wstring> errors;
  Faults faults{kShellOperations};  // a failed SpecialFolder or LoginName gives ""
};

// Records every call of the run's window and its canvas as one line of text.
class RecordingView final : public RunView, public Canvas {
 public:
  void SetCaption(const std::wstring& text) override { log.push_back(L"caption:" + text); }
  void SetCancelCaption(const std::wstring& text) override { log.push_back(L"cancel:" + text); }
  void SetLabel(const std::wstring& text) override { log.push_back(L"label:" + text); }
  void Show() override { log.emplace_back(L"show"); }
  void RepaintNow() override;
  void ProcessPendingEvents() override {
    ++events;
    if (recordEvents) log.emplace_back(L"events");
  }
  void ShowWarning(const std::wstring& text, const std::wstring& title) override {
    log.push_back(L"warning:" + text + L"|" + title);
  }
  Canvas& DeviceContext() override { return *this; }

  void FillRect(const Rect& r, SystemBrush brush) override;
  void DrawEdge(const Rect& r, EdgeStyle edge, EdgeSides sides) override;
  double TwipsPerPixelX() override { return twipsX; }
  double TwipsPerPixelY() override { return twipsY; }

  std::vector<std::wstring> log;
  int events = 0;
  bool recordEvents = true;
  bool recordDrawing = true;
  double twipsX = 15, twipsY = 15;
  // Called from RepaintNow, as the window's paint event would call Form_Paint.
  std::function<void()> onPaint;
};

// Every double wired together, with the Platform bundle the core takes.
struct MemoryPlatform {
  MemoryCodePage ansi;
  MemoryCollation collation;
  MemoryClock clock;
  MemoryFileSystem files;
  MemoryProfileFiles profiles{files, ansi};
  MemoryUrlCache cache;
  MemoryShell shell;
  Platform sys{cache, profiles, files, clock, collation, ansi, shell};
};

}  // namespace wisket::testing

// The cleaner with clocks on: Wiskrun's Main (CleanerMain), unchanged in what it does, over
// decorators that time every phase and every call into the URL cache, the collation, the
// profile reader, the file system, the event clock and the window. Used by
// scripts/e2e-speed.sh --profile, never shipped. The log's path is fixed when it is compiled
// (WISKRUN_TIMING_LOG); the program itself reads no command line and no environment.
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/wiskrun/cleaner_main.h"

#ifndef WISKRUN_TIMING_LOG
#error "WISKRUN_TIMING_LOG names the file the timings are appended to"
#endif

namespace wisket::win32 {
namespace {

// Divides the counter by its frequency, which the static lambda asks for on the first call only.
// With a frequency of 10,000,000 and a count of 25,000,000 the result is 2.5. The zero point is
// arbitrary, so only differences between two readings mean anything.
double Seconds() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The running sum for one name: time inside the calls and how many there were.
struct Total {
  double seconds = 0;
  long calls = 0;
};
// Keyed by the text given to Timed. The map keeps its keys sorted, so the log lists names with the
// same first word together.
std::map<std::string, Total> totals;
// Finished phase lines in the order the phases ended, kept in memory until WriteLog so that no log
// writing falls inside the measured run.
std::string phaseLines;
// Set at the top of Main; the phase stamps, the startup time and the total all count from it.
double processStart = 0;

// Times the scope it lives in: the constructor reads the clock and the destructor books the
// difference, after the forwarded call in the return statement has finished. When one such scope
// runs inside another, the same time is booked under both names.
class Timed {
 public:
  explicit Timed(const char* what) : what_(what), start_(Seconds()) {}
  ~Timed() {
    // The first use of a name creates its entry with zeros. The lookup comes before the closing
    // clock reading, so its small cost is part of the measured time.
    Total& t = totals[what_];
    t.seconds += Seconds() - start_;
    ++t.calls;
  }
  // A copy would book the same scope a second time when it is destroyed.
  Timed(const Timed&) = delete;
  Timed& operator=(const Timed&) = delete;

 private:
  // Only the pointer is kept, so the text must outlive the scope; the callers here pass string
  // literals.
  const char* what_;
  double start_;
};

// Forwards each call unchanged and returns the inner result as it is, so failures are counted like
// successes. The inner cache is borrowed and must outlive this object; the other decorators follow
// the same pattern.
class TimedCache final : public UrlCache {
 public:
  explicit TimedCache(UrlCache& inner) : inner_(inner) {}
  bool FindFirst(UrlCacheEntry& e) override {
    Timed t("cache FindFirst");
    return inner_.FindFirst(e);
  }
  bool FindNext(UrlCacheEntry& e) override {
    Timed t("cache FindNext");
    return inner_.FindNext(e);
  }
  void FindClose() override {
    Timed t("cache FindClose");
    inner_.FindClose();
  }
  bool Delete(const std::wstring& url) override {
    Timed t("cache Delete");
    return inner_.Delete(url);
  }
  bool GetEntryInfo(const std::wstring& url, UrlCacheEntry& e) override {
    Timed t("cache GetEntryInfo");
    return inner_.GetEntryInfo(url, e);
  }

 private:
  UrlCache& inner_;
};

class TimedCollation final : public Collation {
 public:
  explicit TimedCollation(Collation& inner) : inner_(inner) {}
  std::string SortKey(const std::wstring& text) override {
    Timed t("collation SortKey");
    return inner_.SortKey(text);
  }

 private:
  Collation& inner_;
};

class TimedProfiles final : public ProfileFiles {
 public:
  explicit TimedProfiles(ProfileFiles& inner) : inner_(inner) {}
  Status Read(const std::wstring& file, std::string& bytes) override {
    Timed t("profile Read");
    return inner_.Read(file, bytes);
  }
  Status ReadListed(const std::wstring& file, const ListedFile& listed,
                    std::string& bytes) override {
    // Shares its name with Read, so both kinds of read end up in one line of the log.
    Timed t("profile Read");
    return inner_.ReadListed(file, listed, bytes);
  }
  Status Replace(const std::wstring& file, const std::string& bytes) override {
    Timed t("profile Replace");
    return inner_.Replace(file, bytes);
  }
  Status LockWithin(std::uint32_t waitMs) override {
    // Any time the inner call spends waiting for the lock is included.
    Timed t("profile Lock");
    return inner_.LockWithin(waitMs);
  }
  // Unlock and BeginWrites are passed on without a clock and get no line in the log.
  void Unlock() override { inner_.Unlock(); }
  void BeginWrites() override { inner_.BeginWrites(); }

 private:
  ProfileFiles& inner_;
};

class TimedFiles final : public FileSystem {
 public:
  explicit TimedFiles(FileSystem& inner) : inner_(inner) {}
  bool ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) override {
    Timed t("files ListFolder");
    return inner_.ListFolder(folder, entries);
  }
  std::optional<std::uint32_t> GetAttributes(const std::wstring& path) override {
    Timed t("files GetAttributes");
    return inner_.GetAttributes(path);
  }
  bool SetAttributes(const std::wstring& path, std::uint32_t attributes) override {
    Timed t("files SetAttributes");
    return inner_.SetAttributes(path, attributes);
  }
  bool CreateFolder(const std::wstring& path) override {
    Timed t("files CreateFolder");
    return inner_.CreateFolder(path);
  }
  bool CopyOver(const std::wstring& from, const std::wstring& to) override {
    Timed t("files CopyOver");
    return inner_.CopyOver(from, to);
  }
  Status ReadFile(const std::wstring& path, std::string& bytes) override {
    Timed t("files ReadFile");
    return inner_.ReadFile(path, bytes);
  }
  Status ReplaceContents(const std::wstring& path, const std::string& bytes) override {
    Timed t("files ReplaceContents");
    return inner_.ReplaceContents(path, bytes);
  }
  std::optional<FolderIdentity> IdentifyFolder(const std::wstring& path) override {
    Timed t("files IdentifyFolder");
    return inner_.IdentifyFolder(path);
  }

 private:
  FileSystem& inner_;
};

// Only the event clock's readings are timed; the dates pass straight through.
class TimedClock final : public Clock {
 public:
  explicit TimedClock(Clock& inner) : inner_(inner) {}
  SystemTime LocalTime() override { return inner_.LocalTime(); }
  std::optional<std::uint64_t> SystemTimeToFileTime(const SystemTime& time) override {
    return inner_.SystemTimeToFileTime(time);
  }
  std::optional<std::uint64_t> LocalFileTimeToFileTime(std::uint64_t localTime) override {
    return inner_.LocalFileTimeToFileTime(localTime);
  }
  std::optional<std::uint64_t> LocalTimeToUtc(const SystemTime& localTime) override {
    return inner_.LocalTimeToUtc(localTime);
  }
  std::uint64_t Microseconds() override {
    Timed t("clock Microseconds");
    return inner_.Microseconds();
  }

 private:
  Clock& inner_;
};

// The run's view and the bar's canvas, both forwarded to the real window.
class TimedView final : public RunView, public Canvas {
 public:
  explicit TimedView(ProgressWindow& window) : window_(window) {}
  void SetCaption(const std::wstring& text) override {
    Timed t("view SetCaption");
    window_.SetCaption(text);
  }
  void SetCancelCaption(const std::wstring& text) override {
    Timed t("view SetCancelCaption");
    window_.SetCancelCaption(text);
  }
  void SetLabel(const std::wstring& text) override {
    Timed t("view SetLabel");
    window_.SetLabel(text);
  }
  void Show() override {
    Timed t("view Show");
    window_.Show();
  }
  void RepaintNow() override {
    Timed t("view RepaintNow");
    window_.RepaintNow();
  }
  void ProcessPendingEvents() override {
    Timed t("view ProcessPendingEvents");
    window_.ProcessPendingEvents();
  }
  // Not timed, so however long a warning takes, it adds nothing to the totals.
  void ShowWarning(const std::wstring& text, const std::wstring& title) override {
    window_.ShowWarning(text, title);
  }
  // Hands out this object rather than the window, so that drawing comes back through FillRect and
  // DrawEdge below and is counted.
  Canvas& DeviceContext() override { return *this; }
  void FillRect(const Rect& rect, SystemBrush brush) override {
    Timed t("canvas FillRect");
    window_.FillRect(rect, brush);
  }
  void DrawEdge(const Rect& rect, EdgeStyle edge, EdgeSides sides) override {
    Timed t("canvas DrawEdge");
    window_.DrawEdge(rect, edge, sides);
  }
  double TwipsPerPixelX() override { return window_.TwipsPerPixelX(); }
  double TwipsPerPixelY() override { return window_.TwipsPerPixelY(); }

 private:
  ProgressWindow& window_;
};

// Runs the real phases and writes one line per call instead of adding to the totals. A phase's
// time includes the decorated calls made within it.
class TimedPhases final : public Phases {
 public:
  explicit TimedPhases(RunContext& run) : inner_(run) {}
  void CollectFavorites() override {
    const double start = Seconds();
    inner_.CollectFavorites();
    Stamp("CollectFavorites", start);
  }
  void SurveyCache() override {
    const double start = Seconds();
    inner_.SurveyCache();
    Stamp("SurveyCache", start);
  }
  void WidenRootLinks(std::uint32_t entryType) override {
    const double start = Seconds();
    inner_.WidenRootLinks(entryType);
    // Any entry type other than kNormalCacheEntry is logged as history.
    Stamp(entryType == kNormalCacheEntry ? "WidenRootLinks cache" : "WidenRootLinks history",
          start);
  }
  void DeleteListed(WorkingList& DelList, std::int32_t lExtra) override {
    const double start = Seconds();
    inner_.DeleteListed(DelList, lExtra);
    Stamp("DeleteListed", start);
  }
  void DeleteOther(UrlCollection& DelCollection) override {
    const double start = Seconds();
    inner_.DeleteOther(DelCollection);
    Stamp("DeleteOther", start);
  }
  void DeleteCookies() override {
    const double start = Seconds();
    inner_.DeleteCookies();
    Stamp("DeleteCookies", start);
  }

 private:
  // Must be called right after the phase, since it reads the end time itself. With processStart
  // 10.0, start 12.5 and the clock at 13.0, the line says at 2.500 s, took 0.500 s.
  static void Stamp(const char* phase, double start) {
    char line[160];
    std::snprintf(line, sizeof line, "phase %-24s at %8.3f s  took %8.3f s\n", phase,
                  start - processStart, Seconds() - start);
    phaseLines += line;
  }
  CleaningPhases inner_;
};

// The hooks CleanerMain is given: they put the timed view and the timed phases in place of the
// plain ones and note when each moment is reached.
class TimedRun final : public RunHooks {
 public:
  RunView& View(ProgressWindow& window) override {
    // The run owns the view; the returned reference holds until View is called again or the run is
    // destroyed.
    view_ = std::make_unique<TimedView>(window);
    return *view_;
  }
  void Paint(frmDialog& dialog) override {
    // The name must begin with "window": WriteLog leaves such entries out of its sum of calls.
    Timed t("window Form_Paint");
    dialog.Form_Paint();
  }
  void Load(frmDialog& dialog, const Settings& settings, Platform& sys, RunView& view) override {
    // Both objects live only for this call, so nothing may keep a reference to them once Form_Load
    // returns.
    RunContext run{settings, dialog.State(), sys, view};
    TimedPhases phases(run);
    dialog.Form_Load(phases);
  }
  // A moment reported twice keeps its later time.
  void Reached(Moment moment) override { at_[static_cast<std::size_t>(moment)] = Seconds(); }
  // When the run reached a moment, or 0 when it did not.
  double At(Moment moment) const { return at_[static_cast<std::size_t>(moment)]; }

 private:
  std::unique_ptr<TimedView> view_;
  // Indexed by the moment's value, so Closed must stay the last one. The zeros it starts with are
  // what At returns for a moment not reached.
  std::array<double, static_cast<std::size_t>(Moment::Closed) + 1> at_{};
};

// Splits the run at its four moments. With processStart 10.0 and moments at 10.2, 10.3, 15.3 and
// 15.4, it logs startup 0.2, window 0.1, run 5.0 and close 0.1.
void WriteLog(const TimedRun& run) {
  using Moment = RunHooks::Moment;
  const double created = run.At(Moment::WindowCreating), shown = run.At(Moment::WindowCreated),
               loaded = run.At(Moment::Loaded), closed = run.At(Moment::Closed);
  double inCalls = 0;
  for (const auto& [what, total] : totals) {
    // rfind with position 0 tests only the start of the name, so this skips just the names
    // beginning with "window".
    if (what.rfind("window", 0) != 0) inCalls += total.seconds;
  }
  // Appends, so the results of earlier runs stay in the file.
  FILE* log = std::fopen(WISKRUN_TIMING_LOG, "a");
  // Without a log the timings are dropped, and the program's exit code stays the same.
  if (!log) return;
  std::fprintf(log, "startup %.3f s  window %.3f s  run %.3f s  close %.3f s  total %.3f s\n",
               created - processStart, shown - created, loaded - shown, closed - loaded,
               Seconds() - processStart);
  std::fputs(phaseLines.c_str(), log);
  for (const auto& [what, total] : totals) {
    // The last column is the mean in microseconds: 0.5 s over 250 calls gives 2000.0.
    std::fprintf(log, "  %-28s %7ld calls  %8.3f s  %8.1f us each\n", what.c_str(), total.calls,
                 total.seconds, total.calls ? total.seconds / total.calls * 1e6 : 0.0);
  }
  // What is left of the run after the summed calls: a run of 5.0 s with 4.2 s in calls leaves 0.8
  // s.
  std::fprintf(log, "  %-28s %8.3f s\n", "run outside these calls", loaded - shown - inCalls);
  std::fprintf(log, "--\n");
  std::fclose(log);
}

UINT Main(HINSTANCE instance) {
  processStart = Seconds();
  // Declared before the decorators because they hold references into it; being destroyed in
  // reverse order, they go first.
  Win32Platform platform;
  TimedCache cache(platform.cache);
  TimedCollation collation(platform.collation);
  TimedProfiles profiles(platform.profiles);
  TimedFiles files(platform.files);
  TimedClock clock(platform.clock);
  // Filled by position, so the order must match Platform's members. The ansi and shell parts go in
  // undecorated and their calls are not timed.
  Platform sys{cache, profiles, files, clock, collation, platform.ansi, platform.shell};
  TimedRun run;
  const UINT code = CleanerMain(instance, platform, sys, run);
  // Only a run that took place has timings.
  if (run.At(RunHooks::Moment::Closed) > 0) WriteLog(run);
  return code;
}

}  // namespace
}  // namespace wisket::win32

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  return static_cast<int>(wisket::win32::Main(instance));
}

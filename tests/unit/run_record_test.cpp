/*
 * Drives whole cleaning runs over in-memory doubles, or fills a RunRecord directly, and checks
 * what the record says about each entry. RecordedRun sets up favourites and cache entries, hooks
 * its record into the dialog and calls the form's events; the tests then compare the record's
 * reasons with the texts made from them and with what the cache really lost. The direct tests look
 * at storage: addresses, sizes and times must read back the same however the data is split into
 * chunks and wherever the chunks come from.
 */
#include "engine/run_record.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "doubles/memory_platform.h"
#include "doubles/memory_scratch.h"
#include "engine/cache_survey.h"
#include "engine/cleaner.h"
#include "engine/report_table.h"
#include "support/files.h"

namespace wisket {
namespace {

using testing::MemoryPlatform;
using testing::MemoryScratch;

// Chunks far smaller than the runs' data, so that each record here spans many of them.
constexpr RecordChunkSizes kSmallChunks{8 * sizeof(RunRecord::Row), 512};

// Type bits handed to the cache double. kOther shares no bit with the other three, and its entries
// are recorded as another kind.
constexpr std::uint32_t kNormal = 0x1, kCookie = 0x100000, kHistory = 0x200000, kOther = 0x4;
// As a time, 1 is the first instant after the start of 1601, so it lies before any cutoff and
// counts as long expired. The highest value is the default: as an expiry it has not passed, and as
// a last use Run replaces it with the current time.
constexpr std::uint64_t kOld = 1, kNever = ~0ULL;

// For trace messages only: a character outside ASCII becomes a question mark, so two different
// addresses can look alike here.
std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}

// One cleaning run over the doubles with a record: favourites as (name, address, more keys),
// then the cache's entries.
struct RecordedRun {
  struct Entry {
    std::wstring url;
    std::uint32_t type = kNormal;
    std::uint64_t lastUsed = kNever;  // "now" unless said
    std::uint64_t expires = kNever;
  };

  // The two day counts differ so that a reason naming 8 or 9 days shows which setting it came
  // from. The favourites folder is added even when a test puts no shortcut in it.
  explicit RecordedRun(std::uint8_t flags, bool preview = false)
      : record(preview, std::make_unique<MemoryScratch>(), kSmallChunks) {
    settings.Flags = flags;
    settings.CacheDays = 8;
    settings.CookieDays = 9;
    settings.DayLinesPresent = true;
    settings.ExceptionServerStrings = L"members";
    p.files.AddFolder(p.shell.favorites);
  }
  // The name may contain a subfolder, as in Work\B.url. The extra lines follow URL directly and so
  // fall into the InternetShortcut section; they must end with their own line break.
  void Favorite(const std::wstring& name, const std::wstring& url, const std::wstring& more = L"") {
    p.files.AddFile(p.shell.favorites + L"\\" + name,
                    p.ansi.ToAnsi(L"[InternetShortcut]\r\nURL=" + url + L"\r\n" + more));
  }
  // Adds the entries and then plays one dialog from start to end. The dialog lives only inside
  // this call, while the record belongs to RecordedRun and can be read afterwards. Entries a test
  // put in the cache beforehand take part too.
  void Run(const std::vector<Entry>& entries) {
    // Taken from the doubles' clock, so that an entry used now is recent by the time the test
    // controls and not by the computer's.
    const std::uint64_t now = NowFileTime(p.clock);
    for (const Entry& e : entries)
      p.cache.Add(e.url, e.type, e.lastUsed == kNever ? now : e.lastUsed, e.expires);
    testing::RecordingView view;
    view.recordDrawing = false;
    view.recordEvents = false;
    frmDialog dialog(settings, p.sys, view);
    view.onPaint = [&] { dialog.Form_Paint(); };
    // Hooked in before the first form event, so that decisions made in any of the events below
    // reach the record. The preview flag is copied from the record to keep the two in agreement.
    dialog.State().Record = &record;
    dialog.State().Preview = record.Preview();
    dialog.Form_Initialize();
    dialog.Form_Load();
    dialog.Form_Terminate();
  }
  // The row of the entry (or icon) with this address.
  std::size_t RowOf(const std::wstring& url) const {
    // The first match wins, which matters when an icon and a cache entry have the same address. A
    // missing address is counted as a failure and gives row 0, so the caller goes on instead of
    // stopping.
    for (std::size_t i = 0; i < record.Count(); ++i)
      if (record.Address(i) == url) return i;
    ADD_FAILURE() << "no row for " << Narrow(url);
    return 0;
  }

  MemoryPlatform p;
  Settings settings;
  RunRecord record;
};

TEST(RunRecord, EveryReasonIsRecordedWhereItIsDecided) {
  const std::uint8_t kAll = DeleteHistory | DeleteExpiredCookies | RootLinksIncludeSubServers |
                            DeleteOldCaches | DeleteOldCookies;
  struct Case {
    const char* why;
    std::uint8_t flags;
    std::vector<std::pair<std::wstring, std::wstring>> favorites;  // name, address
    std::vector<RecordedRun::Entry> entries;
    std::wstring entry;  // the one looked at
    Reason reason;
    std::wstring text;  // its reason as the report shows it
  };
  const std::wstring bank = L"http://www.bank.example/acct/login.html";
  const std::wstring visited = L"Visited: me@http://";
  // Several cases differ in one input to show which rule comes first. The cookie that is both old
  // and expired is UnusedCookie with both cookie options on and ExpiredCookie with only the
  // second. In the case with something sorted between, x.gif does not hold login.html, so it
  // matches the favourite by the part up to /acct; the ACCT entry stands between them, which makes
  // the reason FavoriteInIt and not one about a neighbour.
  const std::vector<Case> cases = {
      {"a temporary file nobody protects",
       0,
       {},
       {{L"http://a.example/x.gif"}},
       L"http://a.example/x.gif",
       Reason::NoFavorite,
       L"No favorite protects it"},
      {"history of no favourite",
       DeleteHistory,
       {},
       {{visited + L"a.example/", kHistory}},
       visited + L"a.example/",
       Reason::HistoryOfNoFavorite,
       L"History of no favorite"},
      {"old temporary file",
       DeleteOldCaches,
       {{L"B.url", bank}},
       {{L"http://www.bank.example/acct/x.gif", kNormal, kOld}},
       L"http://www.bank.example/acct/x.gif",
       Reason::OlderThanCutoff,
       L"Not used for 8 days"},
      {"old history",
       DeleteHistory | DeleteOldCaches,
       {},
       {{visited + L"a.example/", kHistory, kOld}},
       visited + L"a.example/",
       Reason::OlderThanCutoff,
       L"Not used for 8 days"},
      {"unused cookie",
       DeleteOldCookies | DeleteExpiredCookies,
       {},
       {{L"Cookie:me@a.example/", kCookie, kOld, 1}},
       L"Cookie:me@a.example/",
       Reason::UnusedCookie,
       L"Cookie not used for 9 days"},
      {"expired cookie",
       DeleteExpiredCookies,
       {},
       {{L"Cookie:me@a.example/", kCookie, kOld, 1}},
       L"Cookie:me@a.example/",
       Reason::ExpiredCookie,
       L"Expired cookie"},
      {"exception server under a root",
       RootLinksIncludeSubServers,
       {{L"Root.url", L"http://www.example.com/"}},
       {{L"http://members.example.com/a.gif"}},
       L"http://members.example.com/a.gif",
       Reason::ExceptionServer,
       L"On an exception server under the root link www.example.com of the favorite Root.url"},
      {"exception server in history",
       kAll,
       {{L"Root.url", L"http://www.example.com/"}},
       {{visited + L"members.example.com/", kHistory}},
       visited + L"members.example.com/",
       Reason::ExceptionServer,
       L"On an exception server under the root link www.example.com of the favorite Root.url"},
      {"other kind with old caches",
       DeleteOldCaches,
       {},
       {{L"ftp://a.example/", kOther}},
       L"ftp://a.example/",
       Reason::OtherKind,
       L"Of a kind deleted with old caches"},
      {"holds a favourite's address, something sorted between",
       0,
       {{L"B.url", bank}},
       {{L"http://www.bank.example/ACCT"}, {L"http://www.bank.example/acct/x.gif"}},
       L"http://www.bank.example/acct/x.gif",
       Reason::FavoriteInIt,
       L"Holds the address of the favorite B.url (" + bank + L")"},
      {"the favourite's own page",
       0,
       {{L"B.url", bank}},
       {{bank}},
       bank,
       Reason::NeighbourFavorite,
       L"Holds the entry sorted just before it, the favorite B.url (" + bank + L")"},
      {"the favourite's history",
       DeleteHistory,
       {{L"B.url", bank}},
       {{visited + L"www.bank.example/acct/login.html", kHistory}},
       visited + L"www.bank.example/acct/login.html",
       Reason::NeighbourFavorite,
       L"Holds the entry sorted just before it, the favorite B.url (" + bank + L")"},
      {"below another entry",
       0,
       {},
       {{L"http://a.example/"}, {L"http://a.example/x.gif"}},
       L"http://a.example/x.gif",
       Reason::NeighbourEntry,
       L"Holds the entry sorted just before it: http://a.example/"},
      {"a root link covers the server",
       RootLinksIncludeSubServers,
       {{L"Root.url", L"http://www.example.com/"}},
       {{L"http://images.example.com/a.gif"}},
       L"http://images.example.com/a.gif",
       Reason::RootLink,
       L"The root link www.example.com of the favorite Root.url covers its server"},
      {"other kind without old caches",
       kAll & ~DeleteOldCaches,
       {},
       {{L"ftp://a.example/", kOther}},
       L"ftp://a.example/",
       Reason::OtherKindKept,
       L"Of a kind deleted only with old caches, which is off"},
      {"recent cookie",
       DeleteOldCookies,
       {},
       {{L"Cookie:me@a.example/", kCookie, kNever, 1}},
       L"Cookie:me@a.example/",
       Reason::CookieRecent,
       L"Used in the last 9 days"},
      {"cookie not expired",
       DeleteExpiredCookies,
       {},
       {{L"Cookie:me@a.example/", kCookie, kOld}},
       L"Cookie:me@a.example/",
       Reason::CookieNotExpired,
       L"Not expired"},
      {"recent cookie not expired",
       DeleteExpiredCookies | DeleteOldCookies,
       {},
       {{L"Cookie:me@a.example/", kCookie}},
       L"Cookie:me@a.example/",
       Reason::CookieRecentAndNotExpired,
       L"Used in the last 9 days and not expired"},
      {"history off, even when old",
       DeleteOldCaches,
       {},
       {{visited + L"a.example/", kHistory, kOld}},
       visited + L"a.example/",
       Reason::HistoryOff,
       L"Deleting the history is off"},
      {"cookies off, even when expired",
       DeleteOldCaches,
       {},
       {{L"Cookie:me@a.example/", kCookie, kOld, 1}},
       L"Cookie:me@a.example/",
       Reason::CookiesOff,
       L"Deleting cookies is off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Built anew for each case, so that no favourite or cache entry of one case can protect
    // something in the next.
    RecordedRun run(c.flags);
    for (const auto& [name, url] : c.favorites) run.Favorite(name, url);
    run.Run(c.entries);
    // Every cache entry must have a row, including those that serve only as neighbours. A wrong
    // count ends the whole test, leaving the later cases unrun.
    ASSERT_EQ(run.record.Count(), c.entries.size());
    const std::size_t row = run.RowOf(c.entry);
    EXPECT_EQ(run.record.At(row).Why(), c.reason);
    EXPECT_EQ(ReasonText(run.p.shell, run.record, row), c.text);
    // What the record calls deleted is what the run deleted.
    const std::vector<std::wstring> left = run.p.cache.Remaining();
    const bool gone = std::find(left.begin(), left.end(), c.entry) == left.end();
    EXPECT_EQ(run.record.At(row).Deleted(), gone);
  }
}

TEST(RunRecord, IconCopiesAreRecordedAndAPreviewWritesNoneAndDeletesNothing) {
  const std::wstring icon = L"IconFile=http://www.example.com/favicon.ico\r\n";
  // The same set-up is run twice, so that the preview's decisions can be held against those of the
  // real run.
  for (bool preview : {false, true}) {
    SCOPED_TRACE(preview ? "preview" : "run");
    RecordedRun run(LocalizeIcons, preview);
    run.p.files.AddFile(L"C:\\Cache\\favicon.ico", "icon bytes");
    // Added straight to the cache because RecordedRun::Entry has no place for a local file, and
    // the icon can be copied only from a file the cache holds.
    run.p.cache.Add(L"http://www.example.com/favicon.ico", 1, 0, 0, L"C:\\Cache\\favicon.ico");
    run.Favorite(L"Cached.url", L"http://www.example.com/", icon);
    run.Favorite(L"Missing.url", L"http://www.other.example/",
                 L"IconFile=http://www.other.example/i.ico\r\n");
    run.Favorite(L"Refused.url", L"http://www.example.com/", icon);
    const std::string before = run.p.files.Content(run.p.shell.favorites + L"\\Cached.url");
    // The second shortcut write of the run is refused: the copy is made, the shortcut not.
    run.p.profiles.faults.FailOnce("Replace", 2).As(5, L"Access is denied.");
    run.Run({{L"http://a.example/x.gif"}});
    // A preview writes no shortcut, so the fault prepared above does not strike there and no row
    // has this reason.
    if (!preview) {
      // Searched by reason, because Cached.url and Refused.url have the same icon address and
      // RowOf would return the first one. Count() stands for not found and is ruled out before the
      // row is read.
      std::size_t refused = run.record.Count();
      for (std::size_t i = 0; i < run.record.Count(); ++i)
        if (run.record.At(i).Why() == Reason::IconNotWritten) refused = i;
      ASSERT_LT(refused, run.record.Count());
      EXPECT_EQ(ReasonText(run.p.shell, run.record, refused),
                L"The icon of Refused.url was copied, but the shortcut could not be pointed at the "
                L"copy: Access is denied.");
      EXPECT_EQ(MakeReportTable(run.p.shell, run.record)->Cell(refused, ReportColumn::Action),
                L"Shortcut not written");
    }

    // The favicon's address belongs to two shortcuts and to a cache entry. RowOf returns the first
    // row with it, which the checks below expect to be the icon row of Cached.url.
    const std::size_t cached = run.RowOf(L"http://www.example.com/favicon.ico");
    const std::size_t missing = run.RowOf(L"http://www.other.example/i.ico");
    EXPECT_EQ(run.record.At(cached).Kind(), EntryKind::Icon);
    EXPECT_EQ(run.record.At(cached).Why(), preview ? Reason::IconWouldCopy : Reason::IconCopied);
    // A preview does not try the copy, so it reports IconWouldCopy even for Missing.url, whose
    // icon the real run fails to find.
    EXPECT_EQ(run.record.At(missing).Why(),
              preview ? Reason::IconWouldCopy : Reason::IconNotCopied);
    EXPECT_EQ(
        ReasonText(run.p.shell, run.record, cached),
        std::wstring(L"The icon of Cached.url") +
            (preview ? L" would be copied to this computer" : L" was copied to this computer"));
    const auto table = MakeReportTable(run.p.shell, run.record);
    EXPECT_EQ(table->Cell(cached, ReportColumn::Action), preview ? L"Would copy" : L"Copied");
    EXPECT_EQ(table->Cell(cached, ReportColumn::Size), L"");

    const std::size_t entry = run.RowOf(L"http://a.example/x.gif");
    // Deleted() tells what was decided, not what was done: it is true in the preview as well, and
    // only the wording of the action differs.
    EXPECT_TRUE(run.record.At(entry).Deleted());
    EXPECT_EQ(table->Cell(entry, ReportColumn::Action), preview ? L"Would delete" : L"Deleted");
    if (preview) {
      // Three traces a real run would leave are checked: deletions in the cache, a changed
      // shortcut and the Icon folder.
      EXPECT_TRUE(run.p.cache.deletes.empty());
      EXPECT_EQ(run.p.files.Content(run.p.shell.favorites + L"\\Cached.url"), before);
      EXPECT_FALSE(run.p.files.Exists(run.p.shell.favorites + L"\\Icon"));
    } else {
      // The favicon's own cache entry must not be among the deletions; a favourite on the same
      // server protects it.
      EXPECT_EQ(run.p.cache.deletes, std::vector<std::wstring>{L"http://a.example/x.gif"});
      EXPECT_NE(run.p.files.Content(run.p.shell.favorites + L"\\Cached.url"), before);
    }
  }
}

TEST(RunRecord, KeepsAddressesExactlyAndSizesAndTimesAsTheCacheGaveThem) {
  RunRecord record;
  UrlCacheEntry e;
  e.SourceUrl = L"http://x/\u00e9\u65e5";
  e.SourceUrl += static_cast<wchar_t>(0xD800);  // a lone surrogate, kept as it is
  e.SourceUrl += L"/";
  // Five thousand million is more than 32 bits can count (4,294,967,295), yet SizeOf must return
  // it in full.
  e.Size = 5'000'000'000ULL;                                       // over what the row holds
  e.LastAccessTime = 116444736000000000ULL + 59ULL * 10000000ULL;  // 1970-01-01 00:00:59
  record.Entry(e, EntryKind::Temporary, Reason::NoFavorite);
  // An empty address still takes a row of its own, and must not shift the addresses of the rows
  // after it.
  e.SourceUrl = L"";
  e.Size = 7;
  record.Entry(e, EntryKind::Other, Reason::OtherKindKept);
  EXPECT_EQ(record.Address(0), L"http://x/\u00e9\u65e5" + std::wstring(1, wchar_t(0xD800)) + L"/");
  EXPECT_EQ(record.Address(1), L"");
  EXPECT_EQ(record.SizeOf(0), 5'000'000'000ULL);
  EXPECT_EQ(record.SizeOf(1), 7u);
  // Enough addresses to fill more than one of the record's blocks, of lengths that need one and
  // two length bytes.
  for (int i = 0; i < 100000; ++i) {
    // The number makes each address different, so a row that read its neighbour's text would be
    // noticed. The tail grows from 0 to 299 characters and starts over.
    e.SourceUrl = L"http://h" + std::to_wstring(i) + L".example/" + std::wstring(i % 300, L'p');
    record.Entry(e, EntryKind::Temporary, Reason::NoFavorite);
  }
  // Reads a sample, 101 of the 100,000 rows. The 2 skips the rows recorded before the loop, so i =
  // 997 is row 999.
  for (int i = 0; i < 100000; i += 997)
    ASSERT_EQ(record.Address(2 + i),
              L"http://h" + std::to_wstring(i) + L".example/" + std::wstring(i % 300, L'p'));
  // The very last row, 2 + 99999, is checked apart because the steps of 997 stop short of it; its
  // tail is 99999 % 300 = 99 characters.
  EXPECT_EQ(record.Address(100001), L"http://h99999.example/" + std::wstring(99999 % 300, L'p'));
  MemoryPlatform p;
  const auto table = MakeReportTable(p.shell, record);
  EXPECT_EQ(table->Cell(0, ReportColumn::LastUsed), L"1970-01-01 00:00");
  EXPECT_EQ(table->Cell(0, ReportColumn::Size), L"5,000,000,000");
  // All the other rows still have the size 7, so the row of five thousand million bytes has to
  // come first.
  table->Sort(ReportColumn::Size, false);
  EXPECT_EQ(table->Address(0), record.Address(0));
}

// The rows and addresses go to the scratch's chunks while it gives them, and to the heap once it
// gives none (the scratch is not asked again): either way every row and address is kept, the
// addresses longer than a chunk's first size and those of several length bytes too.
TEST(RunRecord, KeepsEveryRowAndAddressWhetherTheScratchGivesAllChunksSomeOrNone) {
  // Even numbers have a tail of plain ASCII, odd ones of a character that takes three bytes in
  // UTF-8. Number 10 is the outlier, with 150,000 characters.
  auto address = [](int i) {
    return L"http://h" + std::to_wstring(i) + L".example/" +
           std::wstring(i == 10 ? 150'000 : i % 300, i % 2 ? L'\u65e5' : L'p');
  };
  constexpr RecordChunkSizes kSizes{64 * sizeof(RunRecord::Row), std::size_t{1} << 20};
  // 0 lets the scratch give everything. Any other value is the number of the request it refuses: 1
  // leaves the record on the heap from the start, while 3 and 40 make it change over partway.
  for (const std::size_t refuseFrom : {0, 1, 3, 40}) {
    SCOPED_TRACE(refuseFrom);
    auto owned = std::make_unique<MemoryScratch>();
    // Ownership moves into the record below. The reference stays good because the record, and the
    // scratch with it, lasts until the end of this pass.
    MemoryScratch& scratch = *owned;
    scratch.refuseFrom = refuseFrom;
    RunRecord record(false, std::move(owned), kSizes);
    UrlCacheEntry e;
    for (int i = 0; i < 3000; ++i) {
      e.SourceUrl = address(i);
      e.Size = static_cast<std::uint64_t>(i) * 1000;
      // 600,000,000 steps of 100 nanoseconds are one minute, so row i must report exactly i
      // minutes. With the size at i * 1000 and the kind changing every third row, a mixed-up row
      // shows in more than one field.
      e.LastAccessTime = static_cast<std::uint64_t>(i) * 600000000ULL;
      record.Entry(e, i % 3 ? EntryKind::Temporary : EntryKind::Cookie,
                   i % 3 ? Reason::NoFavorite : Reason::CookieRecent);
    }
    ASSERT_EQ(record.Count(), 3000u);
    for (int i = 0; i < 3000; ++i) {
      ASSERT_EQ(record.Address(i), address(i)) << i;
      ASSERT_EQ(record.SizeOf(i), static_cast<std::uint64_t>(i) * 1000) << i;
      ASSERT_EQ(record.At(i).LastUsedMinutes, static_cast<std::uint32_t>(i)) << i;
      ASSERT_EQ(record.At(i).Kind(), i % 3 ? EntryKind::Temporary : EntryKind::Cookie) << i;
    }
    std::size_t given = 0;
    for (const std::size_t bytes : scratch.given) given += bytes;
    // Only what the scratch gave counts here; memory taken from the heap shows up in ChunkBytes
    // alone.
    EXPECT_EQ(record.ScratchBytes(), given);
    if (refuseFrom == 0) {
      // 3000 rows at 64 to a chunk need 47 chunks, and those for the addresses bring the number
      // above 50.
      EXPECT_GT(scratch.given.size(), 50u);
      EXPECT_EQ(record.ChunkBytes(), given);
    } else {
      // The refused request must also be the last one: after it the record stays with the heap.
      EXPECT_EQ(scratch.asked, refuseFrom);
      EXPECT_GT(record.ChunkBytes(), given);
    }
  }
}

// However large the addresses' chunks are asked to be, every address of a record of a few
// megabytes reads back whole (a chunk's number and a place in it share a row's 32 bits).
TEST(RunRecord, KeepsEveryAddressWhateverTheLargestChunkAskedFor) {
  // The addresses come to about three million characters. Chunks of 2^16 bytes need many numbers,
  // while a place in a chunk of 2^30 bytes would by itself take 30 of the 32 bits, leaving two for
  // the number.
  for (const std::size_t largest :
       {std::size_t{1} << 16, std::size_t{1} << 22, std::size_t{1} << 30}) {
    SCOPED_TRACE(largest);
    RunRecord record(false, std::make_unique<MemoryScratch>(), {std::size_t{1} << 20, largest});
    auto address = [](int i) {
      return L"http://h" + std::to_wstring(i) + L".example/" + std::wstring(1000, L'p');
    };
    UrlCacheEntry e;
    for (int i = 0; i < 3000; ++i) {
      e.SourceUrl = address(i);
      record.Entry(e, EntryKind::Temporary, Reason::NoFavorite);
    }
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(record.Address(i), address(i)) << i;
  }
}

// The widening's steps wait for one pass over the rows, at its end or whenever they outgrow
// their room; either way each row is changed by the steps of its own address, in their order,
// whatever the row's kind.
TEST(RunRecord, WideningChangesTheRowsOfEachAddressInOrderWhetherFewOrManySteps) {
  // Three steps can wait for EndWidening; two thousand are meant to outgrow the room and force a
  // pass in between. The expected rows follow the same rule for both.
  for (const int taken : {3, 2000}) {
    SCOPED_TRACE(taken);
    RunRecord record(false, std::make_unique<MemoryScratch>(), kSmallChunks);
    record.AddFavorite(L"C:\\Fav\\a.url", L"http://www.a.example/", L"www.a.example",
                       L"http://www.a.example", L"Visited: u@http://www.a.example");
    UrlCacheEntry e;
    auto address = [](int i) { return L"http://img.a.example/" + std::to_wstring(i); };
    for (int i = 0; i < 4000; ++i) {
      e.SourceUrl = address(i);
      record.Entry(e, EntryKind::Temporary, Reason::NoFavorite);
    }
    // The three rows added here are 4000, 4001 and 4002, and are checked apart from the 4000
    // entries before them.
    e.SourceUrl = address(1);  // a cookie with a taken entry's address, and one with another's
    record.Entry(e, EntryKind::Cookie, Reason::CookieRecent);
    e.SourceUrl = address(3999);
    record.Entry(e, EntryKind::Cookie, Reason::CookieRecent);
    e.SourceUrl = address(0);  // a kept entry of the same address is no list's to take
    record.Entry(e, EntryKind::Temporary, Reason::FavoriteInIt, 0);

    // The steps belong between this call and EndWidening, and the rows are read only after that,
    // since a step may still be waiting until then.
    record.BeginWidening(EntryKind::Temporary);
    for (int i = 0; i < taken; ++i) record.Widened(address(i), L"www.a.example");
    // Must come after the Widened of the same address: the later step decides, and in the opposite
    // order row 1 would end as RootLink.
    record.PutBack(address(1), 0, L"www.a.example");  // an exception deleted after all
    record.PutBack(address(2), 7, L"www.a.example");  // one that comes back protected
    record.EndWidening();

    for (int i = 0; i < 4000; ++i) {
      // With taken = 3, rows 0 and 2 become RootLink, row 1 ExceptionServer, and from row 3 on
      // nothing changes. Row 2 stays RootLink although it was put back, because its second
      // argument was not 0.
      const Reason expected = i == 1      ? Reason::ExceptionServer
                              : i < taken ? Reason::RootLink
                                          : Reason::NoFavorite;
      ASSERT_EQ(record.At(i).Why(), expected) << i;
    }
    // Row 4000 is a cookie but has the address of entry 1, so it goes through the same two steps.
    // Row 4001 has an address nobody took, and row 4002 keeps its favourite's reason although
    // address 0 was taken.
    EXPECT_EQ(record.At(4000).Why(), Reason::ExceptionServer);
    EXPECT_EQ(record.At(4001).Why(), Reason::CookieRecent);
    EXPECT_EQ(record.At(4002).Why(), Reason::FavoriteInIt);
    EXPECT_EQ(record.At(1).Detail(), 0u);
  }
}

TEST(RunRecord, SummaryCountsWhatWentAndWhatStayedForHowManyFavorites) {
  RecordedRun run(DeleteHistory | DeleteExpiredCookies);
  const std::wstring bank = L"http://www.bank.example/acct/login.html";
  run.Favorite(L"Work\\B.url", bank);
  run.Favorite(L"Other.url", L"http://other.example/");
  // Last used at time 0, but deleting by age is off in this run, so it goes because no favourite
  // protects it.
  run.p.cache.Add(L"http://a.example/x.gif", kNormal, 0, 0);
  run.Run({{bank},
           {L"http://www.bank.example/acct/y.gif"},
           {L"Visited: me@http://a.example/", kHistory},
           {L"Cookie:me@a.example/", kCookie, kNever, 1},
           {L"Cookie:me@b.example/", kCookie}});
  // Deleted are x.gif, the history entry and the expired cookie. Kept are the login page and
  // y.gif, both for B.url, and the cookie that has not expired, which no favourite keeps.
  EXPECT_EQ(RecordSummary(run.p.shell, run.record),
            L"3 entries deleted, 0 bytes: 1 temporary files, 1 history entries, 1 cookies, 0 "
            L"others; 3 entries kept, 2 of them for 1 favorites");
  // A folder's own shortcuts come before its subfolders'.
  EXPECT_EQ(FavoriteName(run.record, 1), L"Work\\B.url");
  // One count per favourite, in the order they were read: Other.url kept nothing, B.url two
  // entries. The cookie kept for its date is in neither.
  EXPECT_EQ(KeptPerFavorite(run.record), (std::vector<std::uint64_t>{0, 2}));
  run.p.shell.japanese = true;
  // 130,547,712 / 1,048,576 is exactly 124.5. 1023 is one short of 1024 and is still given in
  // bytes.
  EXPECT_EQ(ByteCountText(run.p.shell, 130'547'712), L"124.5 MB");
  EXPECT_EQ(ByteCountText(run.p.shell, 1023), L"1,023 バイト");
}

// Past the walk's bound the favourites are unknown: any entry might be one's, so what only the
// favourites decide stays (the root link's exception server too), and the age and cookie rules,
// which spare no favourite anyway, still delete.
TEST(RunRecord, AWalkStoppedAtItsBoundDeletesNothingThatOnlyAFavoriteCouldKeep) {
  RecordedRun run(DeleteHistory | DeleteExpiredCookies | RootLinksIncludeSubServers |
                  DeleteOldCaches);
  run.Favorite(L"Root.url", L"http://www.example.com/");
  // The <= makes one folder more than the limit allows, which is enough to stop the walk.
  for (std::size_t i = 0; i <= WalkLimits{}.Folders; ++i)
    run.p.files.AddFolder(run.p.shell.favorites + L"\\F" + std::to_wstring(i));
  const std::wstring visited = L"Visited: me@http://a.example/";
  run.Run({{L"http://a.example/x.gif"},
           {visited, kHistory},
           {L"http://members.example.com/a.gif"},
           {L"http://b.example/old.gif", kNormal, kOld},
           {L"Cookie:me@a.example/", kCookie, kNever, 1}});

  // Checked first, because a walk that reached its end would make the rest a test of an ordinary
  // run.
  ASSERT_TRUE(run.record.WalkBounded());
  // Only the entry past the age limit and the expired cookie go. History is kept although deleting
  // it is on, and so is the members server, which a complete walk would have given up as an
  // exception.
  EXPECT_EQ(run.p.cache.deletes,
            (std::vector<std::wstring>{L"http://b.example/old.gif", L"Cookie:me@a.example/"}));
  for (const std::wstring& kept : {std::wstring(L"http://a.example/x.gif"), visited,
                                   std::wstring(L"http://members.example.com/a.gif")}) {
    SCOPED_TRACE(Narrow(kept));
    const std::size_t row = run.RowOf(kept);
    EXPECT_EQ(run.record.At(row).Why(), Reason::FavoritesNotAllRead);
    EXPECT_EQ(ReasonText(run.p.shell, run.record, row),
              L"Not every favorite was read, so nothing is deleted for want of a favorite");
  }
}

}  // namespace
}  // namespace wisket

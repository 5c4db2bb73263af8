/*
 * Fills a run record by hand and compares the whole log text made from it, then does the same in
 * part for a preview and for a run with no record. The heading joins the settings with totals
 * taken from the record; below it come lines for deletions, for what was kept and for errors. Tabs
 * separate the fields and CR LF ends a line, so such characters inside a value have to come out
 * percent-encoded.
 */
#include "engine/run_log.h"

#include <gtest/gtest.h>

#include <string>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

TEST(RunLog, HeadingThenOneLinePerDeletionThenWhatStayedAndWhy) {
  testing::MemoryPlatform p;
  RunRecord record;
  record.SetFavoritesFolder(L"C:\\Fav\\");
  record.SetDays(8, 40);
  record.AddFavorite(L"C:\\Fav\\Work\\Bank.url", L"http://bank.example/a/", L"bank.example/a",
                     L"http://bank.example/a", L"Visited: me@http://bank.example/a");
  UrlCacheEntry e;
  e.SourceUrl = L"http://x.example/\tq\r\n";  // what would break a line
  e.Size = 1234;
  e.LastAccessTime = 116444736000000000ULL;
  record.Entry(e, EntryKind::Temporary, Reason::NoFavorite);
  e.SourceUrl = L"http://bank.example/a/b.gif";
  // The last argument is the favourite's number, 0 for the one added above; the log groups this
  // entry under that favourite.
  record.Entry(e, EntryKind::Temporary, Reason::NeighbourFavorite, 0);
  // Recorded twice on purpose: entries kept for the same reason share one line with a count of 2,
  // and their bytes add up to 2468.
  record.Entry(e, EntryKind::Cookie, Reason::CookiesOff);
  record.Entry(e, EntryKind::Cookie, Reason::CookiesOff);
  // A copy that worked gets no line in the log; the refused one below becomes an error line with
  // the system's message.
  record.Icon(L"C:\\Fav\\Work\\Bank.url", L"http://bank.example/i.ico", Reason::IconCopied);
  record.Icon(L"C:\\Fav\\Ro.url", L"http://ro.example/i.ico", Reason::IconNotWritten,
              L"Access is denied.");
  record.SetWalkBounded(20000, 123456);

  Settings s;
  // The heading takes its days from these settings, not from the record: cookie-days is 0 here
  // although the record was given 40.
  s.Flags = DeleteHistory | RootLinksIncludeSubServers;
  s.CacheDays = 8;
  s.ExceptionServerStrings = L"homepage|members";
  LogHeading h;
  h.Version = L"1.0.0.0";
  // The third value is the day of the week, 6 for Saturday; the day of the month is the 2 after
  // it.
  h.Time = SystemTime{2027, 1, 6, 2, 16, 5, 33, 0};
  h.SettingsPath = L"C:\\W\\Wiskrun.set";
  h.Config = &s;
  EXPECT_EQ(RunLogText(p.shell, h, &record, {L"first\nsecond"}),
            "Wiskrun 1.0.0.0\t2027-01-02 16:05:33\trun\tsettings C:\\W\\Wiskrun.set\toptions "
            "history root-links cache-days 8 cookie-days 0 organizations  servers "
            "homepage|members\tdeleted temporary 1 (1234 bytes), history 0 (0 bytes), cookie 0 "
            "(0 bytes), other 0 (0 bytes)\tkept temporary 1 (1234 bytes), history 0 (0 bytes), "
            "cookie 2 (2468 bytes), other 0 (0 bytes)\r\n"
            "deleted\ttemporary\t1234\t1970-01-01 00:00\thttp://x.example/%09q%0D%0A\tNo favorite "
            "protects it\r\n"
            "kept\t1\tWork\\Bank.url\thttp://bank.example/a/\r\n"
            "kept\t2\tDeleting cookies is off\r\n"
            "error\tThe icon of Ro.url was copied, but the shortcut could not be pointed at the "
            "copy: Access is denied.\r\n"
            "error\tThe favorites folder holds more than one walk reads (20000 folders, 123456 "
            "entries read): the favorites past that were not read, so nothing was deleted that "
            "only a favorite could have kept.\r\n"
            "error\tfirst%0Asecond\r\n");

  // A preview says so; a run that ended before its survey has only its heading and failures.
  RunRecord preview(true);
  // The entry still has the size 1234 from above. It counts under other, so the temporary total
  // stays 0.
  preview.Entry(e, EntryKind::Other, Reason::OtherKind);
  h.Preview = true;
  const std::string text = RunLogText(p.shell, h, &preview, {});
  EXPECT_NE(text.find("\tpreview\t"), std::string::npos);
  EXPECT_NE(text.find("\twould delete temporary 0"), std::string::npos);
  EXPECT_NE(text.find("\r\nwould delete\tother\t1234\t"), std::string::npos);
  // Without settings and record the heading ends after the settings path, with neither options nor
  // totals.
  h.Config = nullptr;
  EXPECT_EQ(RunLogText(p.shell, h, nullptr, {L"no settings"}),
            "Wiskrun 1.0.0.0\t2027-01-02 16:05:33\tpreview\tsettings C:\\W\\Wiskrun.set\r\n"
            "error\tno settings\r\n");
}

}  // namespace
}  // namespace wisket

/*
 * Builds small report tables over an in-memory shell and checks what a list or a spreadsheet would
 * get from them. One table is sorted, filtered and searched in turn, each step acting on the state
 * the last one left, so the order of the calls is part of the test. The others check wording by
 * mode and language, the CSV text, and the formatting of times and sizes.
 */
#include "engine/report_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

using testing::MemoryShell;

std::vector<ReportRow> Sample() {
  return {
      {L"http://b.example/x.gif", L"Temporary file", 300, 0x01D0000000000000ULL, true, L"none"},
      {L"http://a.example/", L"Temporary file", 20, 0x01D1000000000000ULL, false,
       L"Favourite Work\\Bank.url"},
      {L"Cookie:me@c.example/", L"Cookie", 1000, 0x01CF000000000000ULL, true, L"expired"},
  };
}

std::vector<std::wstring> Addresses(const ReportTable& t) {
  std::vector<std::wstring> out;
  for (std::size_t i = 0; i < t.Rows(); ++i) out.push_back(t.Address(i));
  return out;
}

TEST(ReportTable, SortsByValueOrTextAndFiltersAndSearchesOverTheSortedOrder) {
  MemoryShell shell;
  auto t = MakeReportTable(shell, false, L"sum", Sample());
  // Until the first Sort the rows stand in Sample's order: row 0 is the deleted x.gif, row 1 the
  // kept a.example.
  EXPECT_EQ(t->Rows(), 3u);
  EXPECT_EQ(t->Heading(ReportColumn::Reason), L"Reason");
  EXPECT_EQ(t->Cell(0, ReportColumn::Action), L"Deleted");
  EXPECT_EQ(t->Cell(1, ReportColumn::Action), L"Kept");
  EXPECT_EQ(t->Cell(9, ReportColumn::Address), L"");  // past the end

  // Sizes by value (20 < 300 < 1000), not by their texts ("1,000" < "20" < "300").
  t->Sort(ReportColumn::Size, true);
  EXPECT_EQ(Addresses(*t),
            (std::vector<std::wstring>{L"http://a.example/", L"http://b.example/x.gif",
                                       L"Cookie:me@c.example/"}));
  // Newest first: the leading digits 0x01D1, 0x01D0 and 0x01CF put a.example at the top and the
  // cookie last.
  t->Sort(ReportColumn::LastUsed, false);
  EXPECT_EQ(t->Address(0), L"http://a.example/");
  EXPECT_EQ(t->Address(2), L"Cookie:me@c.example/");

  // The filter keeps the sort; the search looks in the address and the reason, case ignored.
  t->Show(ReportFilter::Deleted, L"");
  EXPECT_EQ(Addresses(*t),
            (std::vector<std::wstring>{L"http://b.example/x.gif", L"Cookie:me@c.example/"}));
  // BANK is found in the reason, which names Bank.url; the address does not hold it.
  t->Show(ReportFilter::All, L"BANK");
  EXPECT_EQ(Addresses(*t), std::vector<std::wstring>{L"http://a.example/"});
  // Filter and search must both hold: the one address with example/x belongs to a deleted row, so
  // nothing is left.
  t->Show(ReportFilter::Kept, L"EXAMPLE/X");
  EXPECT_TRUE(Addresses(*t).empty());
  t->Show(ReportFilter::Deleted, L"cookie:");
  t->Sort(ReportColumn::Address, true);  // a sort keeps the filter
  EXPECT_EQ(Addresses(*t), std::vector<std::wstring>{L"Cookie:me@c.example/"});
}

TEST(ReportTable, PreviewSaysWouldDeleteAndTheJapaneseTableSpeaksJapanese) {
  MemoryShell shell;
  auto preview = MakeReportTable(shell, true, L"", Sample());
  EXPECT_TRUE(preview->Preview());
  EXPECT_EQ(preview->Cell(0, ReportColumn::Action), L"Would delete");
  // Switched after the first table is made and before the second, whose heading must then be
  // Japanese.
  shell.japanese = true;
  auto japanese = MakeReportTable(shell, false, L"", Sample());
  EXPECT_EQ(japanese->Heading(ReportColumn::Address), L"アドレス");
}

TEST(ReportTable, CsvHasBomCrLfAndQuotesWhatASpreadsheetWouldSplit) {
  MemoryShell shell;
  std::vector<ReportRow> rows = {
      {L"http://x/?a=1,b=\"2\"", L"K", 1234567, 0, true, L" lead"},
      {L"http://x/é", L"K", 0, 0, false, L"line\r\nbreak"},
  };
  auto t = MakeReportTable(shell, false, L"", rows);
  // The byte order mark is a literal of its own because the A of Address would otherwise be read
  // as one more hex digit. Quotes inside a field are doubled, the size is quoted for its own
  // commas, and a last use of 0 gives an empty field.
  EXPECT_EQ(t->Csv(),
            "\xEF\xBB\xBF"
            "Address,Kind,Size,Last used,Action,Reason\r\n"
            "\"http://x/?a=1,b=\"\"2\"\"\",K,\"1,234,567\",,Deleted,\" lead\"\r\n"
            "http://x/\xC3\xA9,K,0,,Kept,\"line\r\nbreak\"\r\n");
  t->Show(ReportFilter::Kept, L"");
  // The export follows the filter; the heading line is skipped by starting two characters past the
  // first CR LF.
  EXPECT_EQ(t->Csv().substr(t->Csv().find("\r\n") + 2),
            "http://x/\xC3\xA9,K,0,,Kept,\"line\r\nbreak\"\r\n");
}

TEST(ReportTable, TimesAndSizesAsTheListShowsThem) {
  const struct {
    std::uint64_t filetime;
    const wchar_t* text;
  } times[] = {
      {0, L""},
      {1, L"1601-01-01 00:00"},
      {116444736000000000ULL, L"1970-01-01 00:00"},
      {116444736000000000ULL + 951782400ULL * 10000000ULL + 3599ULL * 10000000ULL,
       L"2000-02-29 00:59"},  // a leap day of a century divisible by 400
      {0x7FFFFFFFFFFFFFFFULL, L"30828-09-14 02:48"},
  };
  // Times count 100-nanosecond steps from 1601. Zero means no time and gives no text, while 1
  // already shows the first minute. The added 3599 seconds are 59:59, shown as 00:59, so seconds
  // are cut off and not rounded.
  for (const auto& c : times) EXPECT_EQ(FileTimeText(c.filetime), c.text) << c.filetime;
  EXPECT_EQ(SizeText(0), L"0");
  EXPECT_EQ(SizeText(999), L"999");
  EXPECT_EQ(SizeText(1000), L"1,000");
  EXPECT_EQ(SizeText(18446744073709551615ULL), L"18,446,744,073,709,551,615");
}

}  // namespace
}  // namespace wisket

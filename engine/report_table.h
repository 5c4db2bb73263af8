#pragma once
// The run's record as the report window shows it, and as "Save as..." writes it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run_record.h"
#include "platform/shell.h"

namespace wisket {

enum class ReportColumn : int { Address, Kind, Size, LastUsed, Action, Reason };
inline constexpr int kReportColumns = 6;
enum class ReportFilter : int { All, Deleted, Kept };

// The run's record as the report window shows it: rows that pass the filter and the search,
// in the chosen order; texts formatted in the program's language (Shell::LoadText).
class ReportTable {
 public:
  virtual ~ReportTable() = default;
  virtual bool Preview() const = 0;          // "would be deleted" rather than "deleted"
  virtual std::wstring Summary() const = 0;  // the summary line above the list
  virtual std::wstring Heading(ReportColumn c) const = 0;
  virtual std::size_t Rows() const = 0;  // visible rows
  virtual std::wstring Cell(std::size_t row, ReportColumn c) const = 0;
  virtual std::wstring Address(std::size_t row) const = 0;  // exactly as the cache lists it
  virtual void Sort(ReportColumn c, bool ascending) = 0;
  // search: in address or reason, case ignored
  virtual void Show(ReportFilter f, const std::wstring& search) = 0;
  // UTF-8 with BOM, CR LF, comma-separated, quoted as a spreadsheet reads it; the visible rows
  // with a heading row
  virtual std::string Csv() const = 0;
};

// What a table is made from: every row of the record, in the record's order. The table keeps
// the visible rows' numbers and asks the source for texts only when they are shown.
class ReportRows {
 public:
  virtual ~ReportRows() = default;
  virtual std::size_t Count() const = 0;
  virtual bool Deleted(std::size_t row) const = 0;
  virtual std::wstring Address(std::size_t row) const = 0;
  // The column's text as the list shows it (the address column shows Address).
  virtual std::wstring Text(std::size_t row, ReportColumn c) const = 0;
  // Below zero, zero or above as row a sorts before, with or after row b by the column: sizes
  // and times by their values, the other columns by their texts' order.
  virtual int Compare(std::size_t a, std::size_t b, ReportColumn c) const = 0;
  // Where a column orders as the bytes of a text the rows hold (an address as UTF-8), that
  // text: the table then sorts by the bytes themselves, without a call per comparison.
  virtual bool SortsByBytes(ReportColumn) const { return false; }
  virtual std::string_view Bytes(std::size_t, ReportColumn) const { return {}; }
  // Where many rows share one reason text, a number the same for rows of the same text and
  // different otherwise: a search then reads each text once.
  virtual bool GroupsReasons() const { return false; }
  virtual std::uint64_t ReasonGroup(std::size_t row) const { return row; }
};

// A table over any rows: headings and action texts from the shell's string table, all rows
// shown in the source's order until Sort or Show says otherwise. Sorting is stable, so a
// second sort keeps the first one's order among equal rows.
std::unique_ptr<ReportTable> MakeReportTable(Shell& shell, bool preview, std::wstring summary,
                                             std::unique_ptr<ReportRows> rows);

// One row of the simple form: its texts made in advance.
struct ReportRow {
  std::wstring Address;
  std::wstring Kind;
  std::uint64_t Size = 0;      // bytes
  std::uint64_t LastUsed = 0;  // FILETIME; 0 when unknown (shown empty)
  bool Deleted = false;
  std::wstring Reason;
};

// A table over rows held as they are; for small records and for testing the window.
std::unique_ptr<ReportTable> MakeReportTable(Shell& shell, bool preview, std::wstring summary,
                                             std::vector<ReportRow> rows);

// A table over a run's record: every row it holds, in the order the run met them; the reasons
// formed from the string table only when shown. The record must outlive the table.
std::unique_ptr<ReportTable> MakeReportTable(Shell& shell, const RunRecord& record);

// The texts of one row of a record, as the table and the log show them.
std::wstring KindText(Shell& shell, EntryKind kind);
std::wstring ReasonText(Shell& shell, const RunRecord& record, std::size_t row);
// The summary line: what went (or would go) and how much, what stayed and for how many
// favourites.
std::wstring RecordSummary(Shell& shell, const RunRecord& record);
// "124.5 MB", "17 bytes": the size in the largest unit that keeps it at 1 or more.
std::wstring ByteCountText(Shell& shell, std::uint64_t bytes);

// What a record holds, counted: per kind, the entries and bytes deleted and kept.
struct RecordCounts {
  std::uint64_t Deleted[kEntryKinds] = {}, DeletedBytes[kEntryKinds] = {};
  std::uint64_t Kept[kEntryKinds] = {}, KeptBytes[kEntryKinds] = {};
  std::uint64_t KeptForFavorites = 0;  // kept by a favourite's address or root link
  std::uint64_t FavoritesKeeping = 0;  // how many favourites keep any
  std::uint64_t AllDeleted() const;
  std::uint64_t AllDeletedBytes() const;
  std::uint64_t AllKept() const;
};
RecordCounts CountRecord(const RunRecord& record);
// Of each favourite, how many entries it keeps (indexed as RunRecord::FavoriteAt).
std::vector<std::uint64_t> KeptPerFavorite(const RunRecord& record);
// The favourite as a reason names it: its path inside the favourites folder.
std::wstring FavoriteName(const RunRecord& record, std::uint32_t favorite);

// The column texts shared by every row source.
std::wstring SizeText(std::uint64_t bytes);         // "12,345"
std::wstring FileTimeText(std::uint64_t filetime);  // "2027-01-02 16:05", empty for 0

}  // namespace wisket

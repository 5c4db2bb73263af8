#pragma once
// The run's record as the report window shows it, and as "Save as..." writes it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// The column texts shared by every row source.
std::wstring SizeText(std::uint64_t bytes);         // "12,345"
std::wstring FileTimeText(std::uint64_t filetime);  // "2027-01-02 16:05", empty for 0

}  // namespace wisket

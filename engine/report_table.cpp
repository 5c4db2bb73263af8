#include "engine/report_table.h"

#include <algorithm>
#include <cwchar>
#include <numeric>
#include <utility>

#include "platform/code_page.h"
#include "platform/text_ids.h"
#include "support/case_fold.h"

namespace wisket {

namespace {

int HeadingId(ReportColumn c) {
  switch (c) {
    case ReportColumn::Address:
      return IDS_REPORT_COL_ADDRESS;
    case ReportColumn::Kind:
      return IDS_REPORT_COL_KIND;
    case ReportColumn::Size:
      return IDS_REPORT_COL_SIZE;
    case ReportColumn::LastUsed:
      return IDS_REPORT_COL_LAST_USED;
    case ReportColumn::Action:
      return IDS_REPORT_COL_ACTION;
    case ReportColumn::Reason:
      break;
  }
  return IDS_REPORT_COL_REASON;
}

// A field as a spreadsheet reads it back: quoted when it holds a comma, a quote, a line break
// or blanks at either end, a quote doubled inside.
void AppendCsvField(std::string& out, const std::wstring& text) {
  const std::string bytes = PortableToUtf8(text);
  const bool quote = bytes.find_first_of(",\"\r\n") != std::string::npos ||
                     (!bytes.empty() && (bytes.front() == ' ' || bytes.back() == ' '));
  if (!quote) {
    out += bytes;
    return;
  }
  out += '"';
  for (char c : bytes) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Whether `folded` (already case-folded) occurs in `text` once case is ignored.
bool ContainsFolded(const std::wstring& text, const std::wstring& folded) {
  if (folded.size() > text.size()) return false;
  return FoldCase(text).find(folded) != std::wstring::npos;
}

class Table final : public ReportTable {
 public:
  Table(Shell& shell, bool preview, std::wstring summary, std::unique_ptr<ReportRows> rows)
      : shell_(shell), preview_(preview), summary_(std::move(summary)), rows_(std::move(rows)) {
    order_.resize(rows_->Count());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    visible_ = order_;
  }

  bool Preview() const override { return preview_; }
  std::wstring Summary() const override { return summary_; }
  std::wstring Heading(ReportColumn c) const override { return shell_.LoadText(HeadingId(c)); }
  std::size_t Rows() const override { return visible_.size(); }

  std::wstring Cell(std::size_t row, ReportColumn c) const override {
    if (row >= visible_.size()) return L"";
    return rows_->Text(visible_[row], c);
  }

  std::wstring Address(std::size_t row) const override {
    if (row >= visible_.size()) return L"";
    return rows_->Address(visible_[row]);
  }

  void Sort(ReportColumn c, bool ascending) override {
    const ReportRows& rows = *rows_;
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
      const int order = rows.Compare(a, b, c);
      return ascending ? order < 0 : order > 0;
    });
    Filter();
  }

  void Show(ReportFilter f, const std::wstring& search) override {
    filter_ = f;
    search_ = FoldCase(search);
    Filter();
  }

  std::string Csv() const override {
    std::string out = "\xEF\xBB\xBF";
    for (int c = 0; c < kReportColumns; ++c) {
      if (c > 0) out += ',';
      AppendCsvField(out, Heading(static_cast<ReportColumn>(c)));
    }
    out += "\r\n";
    for (std::size_t row : visible_) {
      for (int c = 0; c < kReportColumns; ++c) {
        if (c > 0) out += ',';
        AppendCsvField(out, rows_->Text(row, static_cast<ReportColumn>(c)));
      }
      out += "\r\n";
    }
    return out;
  }

 private:
  bool Passes(std::size_t row) const {
    if (filter_ == ReportFilter::Deleted && !rows_->Deleted(row)) return false;
    if (filter_ == ReportFilter::Kept && rows_->Deleted(row)) return false;
    if (search_.empty()) return true;
    return ContainsFolded(rows_->Address(row), search_) ||
           ContainsFolded(rows_->Text(row, ReportColumn::Reason), search_);
  }

  void Filter() {
    if (filter_ == ReportFilter::All && search_.empty()) {
      visible_ = order_;
      return;
    }
    visible_.clear();
    for (std::size_t row : order_)
      if (Passes(row)) visible_.push_back(row);
  }

  Shell& shell_;
  bool preview_;
  std::wstring summary_;
  std::unique_ptr<ReportRows> rows_;
  std::vector<std::size_t> order_;    // every row, in the sorted order
  std::vector<std::size_t> visible_;  // the rows of order_ that pass the filter and search
  ReportFilter filter_ = ReportFilter::All;
  std::wstring search_;  // case-folded
};

template <typename T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

class HeldRows final : public ReportRows {
 public:
  HeldRows(Shell& shell, bool preview, std::vector<ReportRow> rows)
      : rows_(std::move(rows)),
        deleted_(shell.LoadText(preview ? IDS_REPORT_WOULD_DELETE : IDS_REPORT_DELETED)),
        kept_(shell.LoadText(IDS_REPORT_KEPT)) {}

  std::size_t Count() const override { return rows_.size(); }
  bool Deleted(std::size_t row) const override { return rows_[row].Deleted; }
  std::wstring Address(std::size_t row) const override { return rows_[row].Address; }

  std::wstring Text(std::size_t row, ReportColumn c) const override {
    const ReportRow& r = rows_[row];
    switch (c) {
      case ReportColumn::Address:
        return r.Address;
      case ReportColumn::Kind:
        return r.Kind;
      case ReportColumn::Size:
        return SizeText(r.Size);
      case ReportColumn::LastUsed:
        return FileTimeText(r.LastUsed);
      case ReportColumn::Action:
        return r.Deleted ? deleted_ : kept_;
      case ReportColumn::Reason:
        break;
    }
    return r.Reason;
  }

  int Compare(std::size_t a, std::size_t b, ReportColumn c) const override {
    const ReportRow& x = rows_[a];
    const ReportRow& y = rows_[b];
    switch (c) {
      case ReportColumn::Size:
        return Order(x.Size, y.Size);
      case ReportColumn::LastUsed:
        return Order(x.LastUsed, y.LastUsed);
      case ReportColumn::Action:
        return Order(x.Deleted, y.Deleted);
      default:
        return Text(a, c).compare(Text(b, c));
    }
  }

 private:
  std::vector<ReportRow> rows_;
  std::wstring deleted_, kept_;
};

}  // namespace

std::unique_ptr<ReportTable> MakeReportTable(Shell& shell, bool preview, std::wstring summary,
                                             std::unique_ptr<ReportRows> rows) {
  return std::make_unique<Table>(shell, preview, std::move(summary), std::move(rows));
}

std::unique_ptr<ReportTable> MakeReportTable(Shell& shell, bool preview, std::wstring summary,
                                             std::vector<ReportRow> rows) {
  return MakeReportTable(shell, preview, std::move(summary),
                         std::make_unique<HeldRows>(shell, preview, std::move(rows)));
}

std::wstring SizeText(std::uint64_t bytes) {
  std::wstring digits = std::to_wstring(bytes);
  std::wstring out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += L',';
    out += digits[i];
  }
  return out;
}

std::wstring FileTimeText(std::uint64_t filetime) {
  if (filetime == 0) return L"";
  // 100 ns ticks since 1601-01-01; days counted from there with the Gregorian rules.
  constexpr std::uint64_t kTicksPerMinute = 600000000ULL;
  std::uint64_t minutes = filetime / kTicksPerMinute;
  const unsigned minute = static_cast<unsigned>(minutes % 60);
  const unsigned hour = static_cast<unsigned>(minutes / 60 % 24);
  std::int64_t days = static_cast<std::int64_t>(minutes / (60 * 24));
  // Shift to days since 0000-03-01 and apply the civil-from-days algorithm.
  days += 584694;  // 1601-01-01 is day 584694 after 0000-03-01
  const std::int64_t era = days / 146097;
  const auto doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned day = doy - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2);
  wchar_t text[32];
  swprintf(text, 32, L"%04lld-%02u-%02u %02u:%02u", static_cast<long long>(year), month, day, hour,
           minute);
  return text;
}

}  // namespace wisket

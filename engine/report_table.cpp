#include "engine/report_table.h"

#include <algorithm>
#include <cwchar>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "platform/code_page.h"
#include "platform/text_ids.h"
#include "support/case_fold.h"
#include "support/messages.h"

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
    std::iota(order_.begin(), order_.end(), std::uint32_t{0});
  }

  bool Preview() const override { return preview_; }
  std::wstring Summary() const override { return summary_; }
  std::wstring Heading(ReportColumn c) const override { return shell_.LoadText(HeadingId(c)); }
  std::size_t Rows() const override { return Visible().size(); }

  std::wstring Cell(std::size_t row, ReportColumn c) const override {
    if (row >= Rows()) return L"";
    return rows_->Text(Visible()[row], c);
  }

  std::wstring Address(std::size_t row) const override {
    if (row >= Rows()) return L"";
    return rows_->Address(Visible()[row]);
  }

  void Sort(ReportColumn c, bool ascending) override {
    const ReportRows& rows = *rows_;
    if (rows.SortsByBytes(c)) {
      std::vector<std::pair<std::string_view, std::uint32_t>> keyed;
      keyed.reserve(order_.size());
      for (std::uint32_t row : order_) keyed.emplace_back(rows.Bytes(row, c), row);
      std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : b.first < a.first;
      });
      for (std::size_t i = 0; i < keyed.size(); ++i) order_[i] = keyed[i].second;
      Filter();
      return;
    }
    std::stable_sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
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
    for (std::uint32_t row : Visible()) {
      for (int c = 0; c < kReportColumns; ++c) {
        if (c > 0) out += ',';
        AppendCsvField(out, rows_->Text(row, static_cast<ReportColumn>(c)));
      }
      out += "\r\n";
    }
    return out;
  }

 private:
  bool Passes(std::size_t row) {
    if (filter_ == ReportFilter::Deleted && !rows_->Deleted(row)) return false;
    if (filter_ == ReportFilter::Kept && rows_->Deleted(row)) return false;
    if (search_.empty()) return true;
    if (ContainsFolded(rows_->Address(row), search_)) return true;
    if (!rows_->GroupsReasons())
      return ContainsFolded(rows_->Text(row, ReportColumn::Reason), search_);
    const std::uint64_t group = rows_->ReasonGroup(row);
    const auto known = reasonMatches_.find(group);
    if (known != reasonMatches_.end()) return known->second;
    const bool matches = ContainsFolded(rows_->Text(row, ReportColumn::Reason), search_);
    reasonMatches_.emplace(group, matches);
    return matches;
  }

  void Filter() {
    reasonMatches_.clear();
    showsAll_ = filter_ == ReportFilter::All && search_.empty();
    visible_.clear();
    if (showsAll_) {
      visible_.shrink_to_fit();
      return;
    }
    for (std::uint32_t row : order_)
      if (Passes(row)) visible_.push_back(row);
  }

  Shell& shell_;
  bool preview_;
  std::wstring summary_;
  std::unique_ptr<ReportRows> rows_;
  const std::vector<std::uint32_t>& Visible() const { return showsAll_ ? order_ : visible_; }

  // Row numbers of 32 bits: a record holds fewer than 4 billion entries, and a million rows
  // then cost 4 bytes each while every row shows, 8 at most with a filter or a search.
  std::vector<std::uint32_t> order_;    // every row, in the sorted order
  std::vector<std::uint32_t> visible_;  // the rows of order_ that pass, unless all of them do
  bool showsAll_ = true;
  ReportFilter filter_ = ReportFilter::All;
  std::wstring search_;                                    // case-folded
  std::unordered_map<std::uint64_t, bool> reasonMatches_;  // by reason group, for one search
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

// The rows of a run's record. The action and reason patterns are read once; a reason is formed
// from its pattern and what its detail names only when a cell is shown.
class RecordRows final : public ReportRows {
 public:
  RecordRows(Shell& shell, const RunRecord& record) : shell_(shell), record_(record) {
    deleted_ = shell.LoadText(record.Preview() ? IDS_REPORT_WOULD_DELETE : IDS_REPORT_DELETED);
    kept_ = shell.LoadText(IDS_REPORT_KEPT);
    wouldCopy_ = shell.LoadText(IDS_REPORT_WOULD_COPY);
    copied_ = shell.LoadText(IDS_REPORT_COPIED);
    notCopied_ = shell.LoadText(IDS_REPORT_NOT_COPIED);
    notWritten_ = shell.LoadText(IDS_REPORT_NOT_WRITTEN);
    for (int k = 0; k < kEntryKinds; ++k) kinds_[k] = KindText(shell, static_cast<EntryKind>(k));
  }

  std::size_t Count() const override { return record_.Count(); }
  bool Deleted(std::size_t row) const override { return record_.At(row).Deleted(); }
  std::wstring Address(std::size_t row) const override { return record_.Address(row); }

  std::wstring Text(std::size_t row, ReportColumn c) const override {
    const RunRecord::Row& r = record_.At(row);
    switch (c) {
      case ReportColumn::Address:
        return record_.Address(row);
      case ReportColumn::Kind:
        return kinds_[static_cast<int>(r.Kind())];
      case ReportColumn::Size:
        return r.Kind() == EntryKind::Icon ? L"" : SizeText(record_.SizeOf(row));
      case ReportColumn::LastUsed:
        return FileTimeText(std::uint64_t{r.LastUsedMinutes} * 600000000ULL);
      case ReportColumn::Action:
        switch (r.Why()) {
          case Reason::IconWouldCopy:
            return wouldCopy_;
          case Reason::IconCopied:
            return copied_;
          case Reason::IconNotCopied:
            return notCopied_;
          case Reason::IconNotWritten:
            return notWritten_;
          default:
            return r.Deleted() ? deleted_ : kept_;
        }
      case ReportColumn::Reason:
        break;
    }
    return ReasonText(shell_, record_, row);
  }

  bool SortsByBytes(ReportColumn c) const override { return c == ReportColumn::Address; }
  std::string_view Bytes(std::size_t row, ReportColumn) const override {
    return record_.Utf8Address(row);
  }
  bool GroupsReasons() const override { return true; }
  // The reason's text depends on the reason and its detail alone.
  std::uint64_t ReasonGroup(std::size_t row) const override {
    return record_.At(row).Packed & 0x1FFFFFFFu;
  }

  int Compare(std::size_t a, std::size_t b, ReportColumn c) const override {
    const RunRecord::Row& x = record_.At(a);
    const RunRecord::Row& y = record_.At(b);
    switch (c) {
      case ReportColumn::Address:
        return record_.Utf8Address(a).compare(record_.Utf8Address(b));
      case ReportColumn::Kind:
        return Order(x.Kind(), y.Kind());
      case ReportColumn::Size:
        return Order(record_.SizeOf(a), record_.SizeOf(b));
      case ReportColumn::LastUsed:
        return Order(x.LastUsedMinutes, y.LastUsedMinutes);
      case ReportColumn::Action:
        return Order(x.Deleted(), y.Deleted());
      case ReportColumn::Reason:
        break;
    }
    // By reason, then by what it names: rows for one favourite stand together.
    if (x.Why() != y.Why()) return Order(x.Why(), y.Why());
    return Order(x.Detail(), y.Detail());
  }

 private:
  Shell& shell_;
  const RunRecord& record_;
  std::wstring deleted_, kept_, wouldCopy_, copied_, notCopied_, notWritten_;
  std::wstring kinds_[kEntryKinds];
};

int ReasonId(Reason r) {
  if (r == Reason::IconNotWritten) return IDS_WHY_ICON_NOT_WRITTEN;
  if (r == Reason::FavoritesNotAllRead) return IDS_WHY_FAVORITES_NOT_ALL_READ;
  return IDS_WHY_NO_FAVORITE + static_cast<int>(r);
}

static_assert(IDS_WHY_ICON_NOT_COPIED ==
                  IDS_WHY_NO_FAVORITE + static_cast<int>(Reason::IconNotCopied),
              "one text per reason, in the order of the reasons");

std::wstring Decimal(std::uint64_t tenths) {
  return SizeText(tenths / 10) + L"." + std::to_wstring(tenths % 10);
}

}  // namespace

std::unique_ptr<ReportTable> MakeReportTable(Shell& shell, const RunRecord& record) {
  return MakeReportTable(shell, record.Preview(), RecordSummary(shell, record),
                         std::make_unique<RecordRows>(shell, record));
}

std::wstring KindText(Shell& shell, EntryKind kind) {
  return shell.LoadText(IDS_KIND_TEMPORARY + static_cast<int>(kind));
}

namespace {

// A shortcut's path as the reasons show it: inside the favourites folder, so that the user can
// find it there.
std::wstring InFavoritesFolder(const RunRecord& record, const std::wstring& path) {
  const std::wstring& folder = record.FavoritesFolder();
  if (!folder.empty() && path.size() > folder.size() &&
      SameIgnoringCase(path.substr(0, folder.size()), folder))
    return path.substr(folder.size());
  return path;
}

}  // namespace

std::wstring FavoriteName(const RunRecord& record, std::uint32_t favorite) {
  if (favorite >= record.Favorites()) return L"";
  return InFavoritesFolder(record, record.FavoriteAt(favorite).Path);
}

std::wstring ReasonText(Shell& shell, const RunRecord& record, std::size_t row) {
  const RunRecord::Row& r = record.At(row);
  std::wstring pattern = shell.LoadText(ReasonId(r.Why()));
  const std::uint32_t detail = r.Detail();
  auto address = [&] {
    return detail < record.Favorites() ? record.FavoriteAt(detail).Address : std::wstring();
  };
  switch (r.Why()) {
    case Reason::OlderThanCutoff:
      return FormatText(pattern, {std::to_wstring(record.CacheDays())});
    case Reason::UnusedCookie:
    case Reason::CookieRecent:
    case Reason::CookieRecentAndNotExpired:
      return FormatText(pattern, {std::to_wstring(record.CookieDays())});
    case Reason::FavoriteInIt:
    case Reason::NeighbourFavorite:
      return FormatText(pattern, {FavoriteName(record, detail), address()});
    case Reason::ExceptionServer:
    case Reason::RootLink: {
      // The root as lstUrl holds it: the favourite's address past "http://", up to its last "/".
      std::wstring root = address();
      const std::size_t http = root.find(L"http://");
      root = http == std::wstring::npos ? L"" : root.substr(http + 7);
      if (root.find(L'=') == std::wstring::npos && root.rfind(L'/') != std::wstring::npos)
        root.erase(root.rfind(L'/'));
      return FormatText(pattern, {FavoriteName(record, detail), root});
    }
    case Reason::NeighbourEntry:
      return FormatText(pattern, {record.Note(detail)});
    case Reason::IconWouldCopy:
    case Reason::IconCopied:
    case Reason::IconNotCopied:
      return FormatText(pattern, {InFavoritesFolder(record, record.Note(detail))});
    case Reason::IconNotWritten:
      return FormatText(pattern,
                        {InFavoritesFolder(record, record.Note(detail)), record.Note(detail + 1)});
    default:
      return pattern;
  }
}

std::uint64_t RecordCounts::AllDeleted() const {
  std::uint64_t n = 0;
  for (std::uint64_t d : Deleted) n += d;
  return n;
}

std::uint64_t RecordCounts::AllDeletedBytes() const {
  std::uint64_t n = 0;
  for (std::uint64_t d : DeletedBytes) n += d;
  return n;
}

std::uint64_t RecordCounts::AllKept() const {
  std::uint64_t n = 0;
  for (int k = 0; k < kEntryKinds; ++k)
    if (k != static_cast<int>(EntryKind::Icon)) n += Kept[k];
  return n;
}

namespace {

bool KeptForFavorite(Reason r) {
  return r == Reason::FavoriteInIt || r == Reason::NeighbourFavorite || r == Reason::RootLink;
}

}  // namespace

std::vector<std::uint64_t> KeptPerFavorite(const RunRecord& record) {
  std::vector<std::uint64_t> kept(record.Favorites());
  for (std::size_t i = 0; i < record.Count(); ++i) {
    const RunRecord::Row& r = record.At(i);
    if (KeptForFavorite(r.Why()) && r.Detail() < kept.size()) ++kept[r.Detail()];
  }
  return kept;
}

RecordCounts CountRecord(const RunRecord& record) {
  RecordCounts c;
  for (std::size_t i = 0; i < record.Count(); ++i) {
    const RunRecord::Row& r = record.At(i);
    const int k = static_cast<int>(r.Kind());
    if (r.Deleted()) {
      ++c.Deleted[k];
      c.DeletedBytes[k] += record.SizeOf(i);
    } else {
      ++c.Kept[k];
      c.KeptBytes[k] += record.SizeOf(i);
      if (KeptForFavorite(r.Why())) ++c.KeptForFavorites;
    }
  }
  for (std::uint64_t n : KeptPerFavorite(record)) c.FavoritesKeeping += n > 0;
  return c;
}

std::wstring ByteCountText(Shell& shell, std::uint64_t bytes) {
  constexpr std::uint64_t kKb = 1024, kMb = kKb * 1024, kGb = kMb * 1024;
  if (bytes < kKb) return FormatText(shell.LoadText(IDS_SIZE_BYTES), {SizeText(bytes)});
  const auto tenths = [bytes](std::uint64_t unit) {
    return static_cast<std::uint64_t>(static_cast<long double>(bytes) * 10 / unit + 0.5L);
  };
  if (bytes < kMb) return FormatText(shell.LoadText(IDS_SIZE_KB), {Decimal(tenths(kKb))});
  if (bytes < kGb) return FormatText(shell.LoadText(IDS_SIZE_MB), {Decimal(tenths(kMb))});
  return FormatText(shell.LoadText(IDS_SIZE_GB), {Decimal(tenths(kGb))});
}

std::wstring RecordSummary(Shell& shell, const RunRecord& record) {
  const RecordCounts c = CountRecord(record);
  auto n = [](std::uint64_t v) { return SizeText(v); };
  return FormatText(
             shell.LoadText(record.Preview() ? IDS_REPORT_SUMMARY_PREVIEW : IDS_REPORT_SUMMARY),
             {n(c.AllDeleted()), ByteCountText(shell, c.AllDeletedBytes()),
              n(c.Deleted[static_cast<int>(EntryKind::Temporary)]),
              n(c.Deleted[static_cast<int>(EntryKind::History)]),
              n(c.Deleted[static_cast<int>(EntryKind::Cookie)]),
              n(c.Deleted[static_cast<int>(EntryKind::Other)]), n(c.AllKept()),
              n(c.KeptForFavorites), n(c.FavoritesKeeping)}) +
         (record.WalkBounded() ? FormatText(shell.LoadText(IDS_REPORT_WALK_BOUNDED),
                                            {n(record.WalkFolders()), n(record.WalkEntries())})
                               : L"");
}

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

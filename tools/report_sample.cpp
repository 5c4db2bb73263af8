// The report window over a generated record, for the GUI tests and the README's pictures:
//
//   report_sample.exe [rows] [preview]
//
// shows `rows` entries (default 1,000,000) made up from their index: every third a temporary
// file, a history entry or a cookie, of 97 servers, every fifth kept by a favourite, in the
// cleaner's own report table. The texts are in the program's language.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "apps/wiskrun/report_window.h"
#include "engine/report_table.h"
#include "platform/text_ids.h"
#include "platform/win32/dll_search.h"
#include "platform/win32/shell.h"

namespace wisket::tools {
namespace {

// The kinds, the reasons and the summary in the two languages; the headings and the actions
// come from the string table.
struct Texts {
  const wchar_t* Kinds[3];
  const wchar_t* Reasons[3];
  const wchar_t* KeptReason;  // %u: the server's number, twice
  const wchar_t* Summary;     // deleted, megabytes, kept
  const wchar_t* PreviewSummary;
};
const Texts kEnglish = {
    {L"Temporary file", L"History", L"Cookie"},
    {L"no favourite protects it", L"history of no favourite", L"an expired cookie"},
    L"a favourite's address is in it, Favorites\\News\\Site %02u.url (http://www%02u.example.com/)",
    L"%ls entries deleted, %.1f MB; %ls entries of 48 favourites kept",
    L"%ls entries would be deleted, %.1f MB; %ls entries of 48 favourites kept",
};
const Texts kJapanese = {
    {L"一時ファイル", L"履歴", L"クッキー"},
    {L"保護するお気に入りがない", L"お気に入りにない履歴", L"期限切れのクッキー"},
    L"お気に入りのアドレスを含む: Favorites\\News\\Site %02u.url (http://www%02u.example.com/)",
    L"%ls 個の項目を削除しました (%.1f MB)。48 個のお気に入りの %ls 個の項目を残しました",
    L"%ls 個の項目を削除します (%.1f MB)。48 個のお気に入りの %ls 個の項目を残します",
};

std::wstring Format(const wchar_t* pattern, ...) {
  wchar_t buffer[512];
  va_list args;
  va_start(args, pattern);
  vswprintf(buffer, 512, pattern, args);
  va_end(args);
  return buffer;
}

// 2026-12-31 00:00 UTC as a FILETIME.
constexpr std::uint64_t kLastDay = 134431488000000000ULL;
constexpr std::uint64_t kTicksPerMinute = 600000000ULL;

// Row i of the record, made up from i alone.
class GeneratedRows final : public ReportRows {
 public:
  GeneratedRows(std::size_t rows, bool preview, const Texts& texts, Shell& shell)
      : rows_(rows),
        t_(texts),
        deleted_(shell.LoadText(preview ? IDS_REPORT_WOULD_DELETE : IDS_REPORT_DELETED)),
        kept_(shell.LoadText(IDS_REPORT_KEPT)) {
    // The few texts of a column ranked once, so that a comparison needs no text.
    std::vector<std::wstring> kinds(t_.Kinds, t_.Kinds + 3);
    std::vector<std::wstring> reasons(t_.Reasons, t_.Reasons + 3);
    reasons.push_back(Format(t_.KeptReason, 0u, 0u));
    for (unsigned k = 0; k < 3; ++k) {
      kindRank_[k] = Rank(kinds, t_.Kinds[k]);
      reasonRank_[k] = Rank(reasons, reasons[k]);
    }
    reasonRank_[3] = Rank(reasons, reasons[3]);
    keptFirst_ = kept_ < deleted_;
  }

  std::size_t Count() const override { return rows_; }
  bool Deleted(std::size_t row) const override { return !Kept(Index(row)); }
  std::wstring Address(std::size_t row) const override {
    const unsigned i = Index(row);
    switch (Kind(i)) {
      case 0:
        return Format(L"http://www%02u.example.com/page%07u.html", Server(i), i);
      case 1:
        return Format(L"Visited: user@http://www%02u.example.com/page%07u.html", Server(i), i);
      default:
        return Format(L"Cookie:user@www%02u.example.com/%07u", Server(i), i);
    }
  }
  std::wstring Text(std::size_t row, ReportColumn c) const override {
    const unsigned i = Index(row);
    switch (c) {
      case ReportColumn::Address:
        return Address(row);
      case ReportColumn::Kind:
        return t_.Kinds[Kind(i)];
      case ReportColumn::Size:
        return SizeText(SizeOf(i));
      case ReportColumn::LastUsed:
        return FileTimeText(LastUsed(i));
      case ReportColumn::Action:
        return Kept(i) ? kept_ : deleted_;
      case ReportColumn::Reason:
        return Kept(i) ? Format(t_.KeptReason, Server(i), Server(i)) : t_.Reasons[Kind(i)];
    }
    return {};
  }
  int Compare(std::size_t a, std::size_t b, ReportColumn c) const override {
    const std::uint64_t x = Key(Index(a), c), y = Key(Index(b), c);
    return x < y ? -1 : x > y ? 1 : 0;
  }

  static unsigned Kind(unsigned i) { return i % 3; }
  static unsigned Server(unsigned i) { return (i / 3) % 97; }
  static bool Kept(unsigned i) { return i % 5 == 0; }
  static std::uint64_t SizeOf(unsigned i) { return (std::uint64_t{i} * 7919) % 900000 + 100; }
  static std::uint64_t LastUsed(unsigned i) {
    return kLastDay - std::uint64_t{(i * 37u) % 1000} * 24 * 60 * kTicksPerMinute -
           std::uint64_t{i % 1440} * kTicksPerMinute;
  }

 private:
  static unsigned Index(std::size_t row) { return static_cast<unsigned>(row); }
  static std::uint64_t Rank(std::vector<std::wstring> all, const std::wstring& text) {
    std::sort(all.begin(), all.end());
    return static_cast<std::uint64_t>(std::find(all.begin(), all.end(), text) - all.begin());
  }
  // A number that orders the rows as the column's texts order them.
  std::uint64_t Key(unsigned i, ReportColumn c) const {
    switch (c) {
      case ReportColumn::Address:
        // "Cookie:" < "Visited:" < "http:", then the server, then the page.
        return (std::uint64_t{2 - Kind(i)} << 40) | (std::uint64_t{Server(i)} << 24) | i;
      case ReportColumn::Kind:
        return kindRank_[Kind(i)];
      case ReportColumn::Size:
        return SizeOf(i);
      case ReportColumn::LastUsed:
        return LastUsed(i);
      case ReportColumn::Action:
        return Kept(i) == keptFirst_ ? 0 : 1;
      case ReportColumn::Reason:
        return Kept(i) ? (reasonRank_[3] << 8) | Server(i) : reasonRank_[Kind(i)] << 8;
    }
    return 0;
  }

  std::size_t rows_;
  const Texts& t_;
  std::wstring deleted_, kept_;
  std::uint64_t kindRank_[3] = {};
  std::uint64_t reasonRank_[4] = {};
  bool keptFirst_ = false;
};

std::wstring SummaryOf(std::size_t rows, bool preview, const Texts& t) {
  std::size_t kept = 0;
  double bytes = 0;
  for (unsigned i = 0; i < rows; ++i) {
    if (GeneratedRows::Kept(i))
      ++kept;
    else
      bytes += static_cast<double>(GeneratedRows::SizeOf(i));
  }
  return Format(preview ? t.PreviewSummary : t.Summary, SizeText(rows - kept).c_str(),
                bytes / 1048576.0, SizeText(kept).c_str());
}

}  // namespace
}  // namespace wisket::tools

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  wisket::win32::RestrictDllSearchToSystem();
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::size_t rows = 1000000;
  bool preview = false;
  for (int i = 1; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"preview") == 0)
      preview = true;
    else
      rows = static_cast<std::size_t>(std::wcstoul(argv[i], nullptr, 10));
  }
  LocalFree(argv);
  wisket::win32::Win32Shell shell;
  // In the language the string table chose, as the window's own texts.
  const bool japanese = shell.LoadText(IDS_LANGUAGE) == L"ja";
  const wisket::tools::Texts& texts = japanese ? wisket::tools::kJapanese : wisket::tools::kEnglish;
  const std::unique_ptr<wisket::ReportTable> table = wisket::MakeReportTable(
      shell, preview, wisket::tools::SummaryOf(rows, preview, texts),
      std::make_unique<wisket::tools::GeneratedRows>(rows, preview, texts, shell));
  return wisket::win32::ShowReportWindow(instance, shell, *table);
}

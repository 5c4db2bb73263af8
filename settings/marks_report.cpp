#include "settings/marks_report.h"

#include <algorithm>
#include <optional>

#include "platform/profile_files.h"
#include "platform/text_ids.h"
#include "support/messages.h"

namespace wisket {

namespace {

// The platform's error codes that decide the reason.
constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kPathNotFound = 3;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kSharingViolation = 32;
constexpr std::uint32_t kLockViolation = 33;
constexpr std::uint32_t kHandleDiskFull = 39;
constexpr std::uint32_t kDiskFull = 112;

struct Reason {
  int Text;    // the reason after the file's name
  int Advice;  // what to do; 0 for none beyond trying again
};

Reason ReasonOf(FileSystem& files, const UnwrittenShortcut& u) {
  const std::uint32_t code = u.Why.code();
  if (u.Step == ShortcutWriteStep::Lock)
    return code == ProfileFiles::kLockTimedOut
               ? Reason{IDS_MARK_LOCK_HELD, IDS_ADVICE_LOCK_HELD}
               : Reason{IDS_MARK_LOCK_FAILED, IDS_ADVICE_LOCK_FAILED};
  if (u.Step == ShortcutWriteStep::Edit) return {IDS_MARK_NOT_EDITABLE, IDS_ADVICE_NOT_EDITABLE};
  switch (code) {
    case kFileNotFound:
    case kPathNotFound:
      return {IDS_MARK_GONE, IDS_ADVICE_GONE};
    case kAccessDenied: {
      const std::optional<std::uint32_t> attributes = files.GetAttributes(u.File);
      if (attributes && (*attributes & attr::ReadOnly))
        return {IDS_MARK_READ_ONLY, IDS_ADVICE_READ_ONLY};
      return {IDS_MARK_DENIED, IDS_ADVICE_DENIED};
    }
    case kSharingViolation:
    case kLockViolation:
      return {IDS_MARK_IN_USE, IDS_ADVICE_IN_USE};
    case kHandleDiskFull:
    case kDiskFull:
      return {IDS_MARK_DISK_FULL, IDS_ADVICE_DISK_FULL};
    default:
      return {IDS_MARK_OTHER, 0};
  }
}

}  // namespace

std::wstring GroupedCount(std::size_t n) {
  std::wstring digits = std::to_wstring(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += L',';
    out += digits[i];
  }
  return out;
}

std::wstring UnwrittenMarksReport(Shell& sh, FileSystem& files,
                                  const std::vector<UnwrittenShortcut>& unwritten,
                                  bool cleanerHeld) {
  std::wstring named, advice;
  std::vector<int> advised;
  for (std::size_t i = 0; i < unwritten.size(); ++i) {
    const Reason reason = ReasonOf(files, unwritten[i]);
    if (reason.Advice &&
        std::find(advised.begin(), advised.end(), reason.Advice) == advised.end()) {
      advised.push_back(reason.Advice);
      advice += (advice.empty() ? L"" : L"\n") + sh.LoadText(reason.Advice);
    }
    if (i >= kReportedFiles) continue;
    const std::wstring why =
        reason.Text == IDS_MARK_OTHER
            ? FormatText(sh.LoadText(IDS_MARK_OTHER), {unwritten[i].Why.systemText()})
            : sh.LoadText(reason.Text);
    named += (named.empty() ? L"" : L"\n") + unwritten[i].File + L": " + why;
  }
  if (unwritten.size() > kReportedFiles)
    named += L"\n" + FormatText(sh.LoadText(IDS_MARKS_MORE),
                                {GroupedCount(unwritten.size() - kReportedFiles)});
  std::wstring text =
      FormatText(sh.LoadText(IDS_MARKS_UNWRITTEN), {GroupedCount(unwritten.size()), named, advice});
  if (cleanerHeld) text += L"\n\n" + sh.LoadText(IDS_MARKS_CLEANER_NOT_STARTED);
  return text;
}

}  // namespace wisket

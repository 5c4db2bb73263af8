#include "settings/frm_setting.h"

#include <utility>

#include "platform/text_ids.h"
#include "settings/marks_report.h"
#include "support/messages.h"

namespace wisket {
namespace {

std::wstring Caption(Shell& sh) { return sh.LoadText(IDS_SETTINGS_CAPTION); }

// The boxes in the order of their bits.
struct BitBox {
  std::uint8_t Bit;
  Ctl Box;
};
// Form_Load and FlagsFromBoxes both go through this table, so a flag missing here is neither shown
// nor saved.
constexpr BitBox kBitBoxes[] = {
    {DeleteHistory, Ctl::chkRun0},     {DeleteExpiredCookies, Ctl::chkRun1},
    {LocalizeIcons, Ctl::chkRun2},     {RootLinksIncludeSubServers, Ctl::chkRoot},
    {RunCleanerAfterOk, Ctl::chkRun3}, {DeleteOldCaches, Ctl::chkLAP0},
    {DeleteOldCookies, Ctl::chkLAP1},
};

// Everything takes part in the day boxes' validation except the tree and the cancel button,
// so that the user can always leave the window or look at the tree.
bool CausesValidation(Ctl c) { return c != Ctl::trvBm && c != Ctl::cmdCancel; }

// While the marks are written the window answers at least this often, and shows how far the
// writes are once they have taken this long.
constexpr std::uint32_t kAnswerEveryMs = 16;
constexpr std::uint32_t kProgressAfterMs = 500;
constexpr std::uint32_t kDayMs = 24 * 60 * 60 * 1000;

std::uint32_t MsOfDay(const SystemTime& t) {
  return ((t.Hour * 60u + t.Minute) * 60u + t.Second) * 1000u + t.Milliseconds;
}

}  // namespace

frmSetting::frmSetting(Platform& sys, TreePage& tree, SettingView& view,
                       std::wstring decimalSeparator)
    : sys_(sys), tree_(tree), view_(view), decimalSeparator_(std::move(decimalSeparator)) {
  // Only the mirror is set here; the view is first called from Form_Load.
  enabled_.fill(true);
  for (int i = 0; i < 2; ++i)
    text_[Index(txtDay(i))] = std::to_wstring(kDefaultDays[static_cast<std::size_t>(i)]);
}

frmSetting::Opening frmSetting::Form_Load() {
  Shell& sh = sys_.Sh;
  if (sh.AnotherInstanceRunning(kSettingsProgramName)) return Opening::AnotherInstance;

  Settings settings;
  const std::wstring path = AppFolder(sh) + kSettingsFileName;
  if (SettingsStatus read =
          ReadSettings(sys_.Files, sys_.Ansi, path, DayWidth::Settings32, settings);
      !read) {
    sh.ReportError(Caption(sh), SettingsFailureText(sh, path, read));
    return Opening::SettingsFailed;
  }

  for (const BitBox& b : kBitBoxes)
    if (settings.Flags & b.Bit) SetValue(b.Box, Checked);
  text_[Index(Ctl::txtOrg)] = settings.ExceptionOrganizations;
  view_.SetText(Ctl::txtOrg, settings.ExceptionOrganizations);
  text_[Index(Ctl::txtStr)] = settings.ExceptionServerStrings;
  view_.SetText(Ctl::txtStr, settings.ExceptionServerStrings);
  if (settings.DayLinesPresent) {
    SetSpinnerValue(0, settings.CacheDays);
    SetSpinnerValue(1, settings.CookieDays);
  }

  // SetValue ran these handlers only for boxes whose value changed, so they run once more to
  // disable the groups of boxes left unchecked.
  chkLAP_Click(0);
  chkLAP_Click(1);
  EnableRootBoxes();
  return Opening::Show;
}

// The click is dropped while a day box holds text that cannot be read; ValidatePending has then
// moved the focus back to that box.
void frmSetting::Click(Ctl checkBox) {
  if (!ValidatePending()) return;
  SetValue(checkBox, Value(checkBox) == Unchecked ? Checked : Unchecked);
}

void frmSetting::TextChanged(Ctl textBox, const std::wstring& text) {
  text_[Index(textBox)] = text;
  for (int i = 0; i < 2; ++i) {
    if (textBox != txtDay(i)) continue;
    validationDue_[i] = true;
    txtDay_Change(i);
  }
}

bool frmSetting::FocusArrived(Ctl control) {
  for (int i = 0; i < 2; ++i) {
    if (control != txtDay(i)) continue;
    // Only the other day box is validated on entry; this one becomes due and is looked at when the
    // user moves on.
    if (!ValidatePending(i)) return false;
    validationDue_[i] = true;
    return true;
  }
  return !CausesValidation(control) || ValidatePending();
}

bool frmSetting::TabChanging() { return ValidatePending(); }

void frmSetting::TabStrip1_Click(int index) {
  if (index != 1 && index != 2) return;
  tab_ = index;
  const int shown = index - 1, hidden = 1 - shown;
  pageVisible_[hidden] = false;
  pageLeft_[hidden] = kPageHiddenLeft;
  view_.PlacePage(hidden, kPageHiddenLeft, false);
  pageVisible_[shown] = true;
  pageLeft_[shown] = kPageShownLeft;
  view_.PlacePage(shown, kPageShownLeft, true);
  view_.BringToFront(shown);
  if (index == 1) return;

  view_.RepaintNow(shown);
  if (tree_.NodeCount() > 0) return;
  SetPointer(Pointer::Hourglass);
  favoritesPath_ = sys_.Sh.SpecialFolder(kCsidlFavorites) + L"\\";
  if (favoritesPath_ == L"\\") {
    // Said once: the page stays empty, and opening it again tells nothing new.
    if (!favoritesMissingShown_)
      view_.ShowMessage(sys_.Sh.LoadText(IDS_NO_FAVORITES), Caption(sys_.Sh),
                        MessageStyle::Warning);
    favoritesMissingShown_ = true;
    SetPointer(Pointer::Normal);
    return;
  }
  tree_.LoadTree(favoritesPath_);
  SetPointer(Pointer::Normal);
}

void frmSetting::cmdOk_Click() {
  if (closed_ || saving_) return;
  if (!ValidatePending()) {
    ReportDayBox(failedDayBox_);
    return;
  }
  Shell& sh = sys_.Sh;
  SetPointer(Pointer::Hourglass);
  Settings settings;
  settings.Flags = FlagsFromBoxes();
  settings.ExceptionOrganizations = Text(Ctl::txtOrg);
  settings.ExceptionServerStrings = Text(Ctl::txtStr);
  settings.CacheDays = spinner_[0];
  settings.CookieDays = spinner_[1];
  const std::wstring folder = AppFolder(sh);
  const std::wstring path = folder + kSettingsFileName;
  if (SettingsStatus written = WriteSettings(sys_.Files, sys_.Ansi, path, settings); !written) {
    // Nothing is lost: the window stays as the user left it, so that the cause can be put
    // right and OK pressed again (or Cancel). Lines 2 and 3 are the two boxes' texts.
    SetPointer(Pointer::Normal);
    lastOkFailed_ = true;
    const bool textFault =
        written.Fault == SettingsFault::NotInCodePage || written.Fault == SettingsFault::LineBreak;
    const Ctl box = written.Line == 3 ? Ctl::txtStr : Ctl::txtOrg;
    const int label = box == Ctl::txtStr ? IDS_LBL_HEAD1 : IDS_LBL_HEAD0;
    sh.ReportError(Caption(sh),
                   SettingsFailureText(sh, path, written, PlainCaption(sh.LoadText(label))));
    if (textFault) {
      view_.SelectText(box, 0, static_cast<int>(Text(box).size()));
      view_.SetFocus(box);
    }
    return;
  }
  lastOkFailed_ = false;
  if (tree_.NodeCount() > 0 && tree_.MarksChanged()) {
    // A tick that could not be stored keeps the window open as a failed save does, and the
    // cleaner is not started: it would delete what the user has just protected.
    const std::vector<UnwrittenShortcut> unwritten = WriteMarks();
    if (!unwritten.empty()) {
      SetPointer(Pointer::Normal);
      lastOkFailed_ = true;
      sh.ReportError(Caption(sh), UnwrittenMarksReport(sh, sys_.Files, unwritten,
                                                       settings.Has(RunCleanerAfterOk)));
      return;
    }
  }
  SetPointer(Pointer::Normal);
  Close();
  if (settings.Has(RunCleanerAfterOk)) {
    const std::wstring cleaner = folder + kCleanerFileName;
    if (Status started = sh.StartProgram(cleaner); !started) {
      lastOkFailed_ = true;
      sh.ReportError(Caption(sh),
                     WithSystemWords(FormatText(sh.LoadText(IDS_CLEANER_NOT_STARTED), {cleaner}),
                                     started.systemText()));
    }
  }
}

std::vector<UnwrittenShortcut> frmSetting::WriteMarks() {
  saving_ = true;
  Clock& clock = sys_.Time;
  const std::uint32_t start = MsOfDay(clock.LocalTime());
  std::uint32_t answered = 0;
  bool shown = false;
  auto progress = [&](std::size_t done, std::size_t total) {
    const std::uint32_t elapsed = (MsOfDay(clock.LocalTime()) + kDayMs - start) % kDayMs;
    if (elapsed - answered < kAnswerEveryMs) return;
    answered = elapsed;
    if (elapsed >= kProgressAfterMs) {
      const std::size_t current = done < total ? done + 1 : total;
      view_.ShowProgress(FormatText(sys_.Sh.LoadText(IDS_SAVING_MARKS),
                                    {GroupedCount(current), GroupedCount(total)}));
      shown = true;
    }
    view_.AnswerEvents();
  };
  std::vector<UnwrittenShortcut> unwritten = tree_.WriteMarks(progress);
  if (shown) view_.ShowProgress(L"");
  saving_ = false;
  return unwritten;
}

void frmSetting::ReportDayBox(int index) {
  Shell& sh = sys_.Sh;
  const std::wstring text =
      FormatText(sh.LoadText(IDS_DAY_BOX_NOT_A_NUMBER),
                 {PlainCaption(sh.LoadText(index == 0 ? IDS_LBL_DAY0 : IDS_LBL_DAY1)),
                  PlainCaption(sh.LoadText(index == 0 ? IDS_CHK_LAP0 : IDS_CHK_LAP1)),
                  Text(txtDay(index)), std::to_wstring(kDayMin), std::to_wstring(kDayMax)});
  view_.ShowMessage(text, Caption(sh), MessageStyle::Warning);
}

void frmSetting::cmdCancel_Click() {
  if (saving_) return;
  Close();
}

void frmSetting::chkLAP_Click(int index) {
  const bool enabled = Value(chkLAP(index)) == Checked;
  SetEnabled(lblDay(index), enabled);
  SetEnabled(txtDay(index), enabled);
  SetEnabled(updDay(index), enabled);
  SetEnabled(fraLAP(index), enabled);
}

void frmSetting::chkRoot_Click() { EnableRootBoxes(); }

// The labels and the hint grey with the boxes they name, as the day boxes' labels do; the
// frame is enabled first and disabled last, so nothing inside it is ever enabled in a disabled
// frame.
void frmSetting::EnableRootBoxes() {
  const bool enabled = Value(Ctl::chkRoot) == Checked;
  if (enabled) SetEnabled(Ctl::fraRoot, true);
  for (Ctl c : {Ctl::lblHead0, Ctl::txtOrg, Ctl::lblHead1, Ctl::txtStr, Ctl::Label3})
    SetEnabled(c, enabled);
  if (!enabled) SetEnabled(Ctl::fraRoot, false);
}

void frmSetting::txtDay_Change(int index) {
  LocaleNumber number;
  // Text that is unreadable for the moment, such as a box emptied for retyping, leaves the spinner
  // at its last value.
  if (!ReadLocaleNumber(Text(txtDay(index)), decimalSeparator_, number)) return;
  // The spinner cannot hold a value outside its range, so a box that shows one (until it is
  // left and corrected) leaves the spinner at the nearer bound.
  spinner_[index] = RoundIntoRange(number, kDayMin, kDayMax);
  view_.SetSpinner(index, spinner_[index]);
}

// Returns true when the box must keep the focus, the reverse of ValidatePending. Unreadable text
// is selected for retyping; a number out of range is replaced by the nearer bound and passes. The
// exact number is compared, so a fraction above kDayMax is corrected even if it would round down
// to it.
bool frmSetting::txtDay_Validate(int index) {
  LocaleNumber number;
  if (!ReadLocaleNumber(Text(txtDay(index)), decimalSeparator_, number)) {
    view_.SelectText(txtDay(index), 0, kDayBoxChars);
    return true;
  }
  if (CompareNumber(number, kDayMax) > 0)
    SetDayText(index, std::to_wstring(kDayMax));
  else if (CompareNumber(number, kDayMin) < 0)
    SetDayText(index, std::to_wstring(kDayMin));
  return false;
}

std::uint8_t frmSetting::FlagsFromBoxes() const {
  std::uint8_t flags = 0;
  for (const BitBox& b : kBitBoxes)
    if (Value(b.Box) == Checked) flags |= b.Bit;
  return flags;
}

void frmSetting::SetEnabled(Ctl control, bool enabled) {
  enabled_[Index(control)] = enabled;
  view_.SetEnabled(control, enabled);
}

void frmSetting::SetValue(Ctl checkBox, int value) {
  if (Value(checkBox) == value) return;
  // Stored before the handlers below run, because they read the new state back through Value.
  value_[Index(checkBox)] = value;
  view_.SetValue(checkBox, value);
  if (checkBox == Ctl::chkLAP0) chkLAP_Click(0);
  if (checkBox == Ctl::chkLAP1) chkLAP_Click(1);
  if (checkBox == Ctl::chkRoot) chkRoot_Click();
}

void frmSetting::SetDayText(int index, const std::wstring& text) {
  if (Text(txtDay(index)) == text) return;
  text_[Index(txtDay(index))] = text;
  view_.SetText(txtDay(index), text);
  txtDay_Change(index);
}

void frmSetting::SetSpinnerValue(int index, int value) {
  // A day count from the file outside the range is brought to the nearer bound, as the
  // spinner can show nothing else.
  if (value < kDayMin) value = kDayMin;
  if (value > kDayMax) value = kDayMax;
  // Set directly, since SetDayText does nothing when the box already shows this number, as it can
  // with the default days.
  spinner_[index] = value;
  view_.SetSpinner(index, value);
  SetDayText(index, std::to_wstring(value));
}

bool frmSetting::ValidatePending(int except) {
  for (int i = 0; i < 2; ++i) {
    if (i == except || !validationDue_[i]) continue;
    // A box that its group has disabled can no longer be corrected by the user.
    if (!Enabled(txtDay(i))) {
      validationDue_[i] = false;
      continue;
    }
    if (txtDay_Validate(i)) {
      view_.SetFocus(txtDay(i));
      failedDayBox_ = i;
      return false;
    }
    validationDue_[i] = false;
  }
  return true;
}

void frmSetting::SetPointer(Pointer pointer) {
  pointer_ = pointer;
  view_.SetPointer(pointer);
}

void frmSetting::Close() {
  if (closed_) return;
  // Set before the view is told, so a call back into Close while the window goes down does
  // nothing.
  closed_ = true;
  view_.Close();
}

}  // namespace wisket

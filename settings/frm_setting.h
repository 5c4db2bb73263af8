#pragma once
// The settings window's logic without the window system: what every control holds and whether
// it is enabled, the enabling rules between the check boxes, the page switch with the
// favourites lookup, the day boxes with their spinners and their validation, OK and Cancel.
//
// The object is the one source of truth for the controls' state. The window creates its
// controls with the starting texts, builds this object, calls Form_Load, and from then on
// forwards the user's actions (clicks, edits, focus moves, tab changes) to it; the object
// tells the window what to change through SettingView. Changes the object makes through the
// view are never reported back as user edits.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/setting_view.h"
#include "platform/tree_page.h"
#include "settings/locale_number.h"
#include "support/settings_file.h"

namespace wisket {

inline constexpr wchar_t kSettingsProgramName[] = L"Wiskcfg";
inline constexpr wchar_t kCleanerFileName[] = L"Wiskrun.exe";
// The compiled help file beside the programs; its popup topics for the window's controls, one
// file per language, are named by the string table (IDS_HELP_POPUP_TOPICS).
inline constexpr wchar_t kHelpFileName[] = L"Wiskrun.chm";

// The day boxes start with kDefaultDays (beside the settings file's reader, which gives them to a
// file without day lines).
// The day boxes' spinner range.
inline constexpr int kDayMin = 0;
inline constexpr int kDayMax = 720;
// The day boxes hold at most this many characters; a failed validation selects them.
inline constexpr int kDayBoxChars = 3;
// Left edges of the pages, in twips: where page 1 starts, where a shown page goes after a
// switch, and the parking place of a hidden page outside the client area.
inline constexpr int kPageStartLeft = 280;
inline constexpr int kPageShownLeft = 285;
inline constexpr int kPageHiddenLeft = 7000;

class frmSetting {
 public:
  // decimalSeparator: the user's locale's decimal separator (for example "." or ",").
  frmSetting(Platform& sys, TreePage& tree, SettingView& view, std::wstring decimalSeparator);

  enum class Opening { Show, AnotherInstance, SettingsFailed };
  // Before the window is shown. AnotherInstance: end at once, nothing read or shown.
  // SettingsFailed: the failure has been reported; end without showing the window.
  Opening Form_Load();

  // The user's actions, as the window forwards them.
  // A click on a check box (mouse, Space, an access key): toggles it unless a day box fails
  // validation, in which case the click is dropped.
  void Click(Ctl checkBox);
  // The user changed the text of txtOrg, txtStr or a day box.
  void TextChanged(Ctl textBox, const std::wstring& text);
  // The focus is about to move into `control`; false refuses the move (a day box failed).
  bool FocusArrived(Ctl control);
  // The user is about to change the tab; false keeps the current one.
  bool TabChanging();
  // The tab with this index (1 or 2) has been selected.
  void TabStrip1_Click(int index);
  // Writes the settings file, then the marks, then starts the cleaner if asked, and closes.
  // When the settings or some marks cannot be written the window stays open with everything
  // the user entered, no cleaner is started, the report says what to do, and a box whose text
  // cannot be stored gets the focus. A day box that holds no number is named in a message.
  // While the marks are written the window answers, shows how far they are once that takes
  // half a second, and neither OK nor Cancel acts.
  void cmdOk_Click();
  void cmdCancel_Click();

  // The window's handlers and rules, callable on their own.
  void chkLAP_Click(int index);
  void chkRoot_Click();
  void txtDay_Change(int index);
  // Returns Cancel: true keeps the focus in the box and drops the action that moved it.
  bool txtDay_Validate(int index);

  // What the controls hold.
  int Value(Ctl checkBox) const { return value_[Index(checkBox)]; }
  bool Enabled(Ctl control) const { return enabled_[Index(control)]; }
  const std::wstring& Text(Ctl textBox) const { return text_[Index(textBox)]; }
  int SpinnerValue(int index) const { return spinner_[index]; }
  bool PageVisible(int page) const { return pageVisible_[page]; }
  int PageLeft(int page) const { return pageLeft_[page]; }
  int SelectedTab() const { return tab_; }
  Pointer CurrentPointer() const { return pointer_; }
  const std::wstring& FavoritesPath() const { return favoritesPath_; }
  bool Closed() const { return closed_; }
  // The program's exit code: 1 when the last OK failed (its report was shown: the settings or
  // some marks not written, or the cleaner not started), else 0.
  int ExitCode() const { return lastOkFailed_ ? 1 : 0; }
  // The option byte the boxes give: ticked boxes only, so at most 127.
  std::uint8_t FlagsFromBoxes() const;

 private:
  static int Index(Ctl c) { return static_cast<int>(c); }
  void EnableRootBoxes();
  void SetEnabled(Ctl control, bool enabled);
  void SetValue(Ctl checkBox, int value);  // runs the box's rule when the value changes
  void SetDayText(int index, const std::wstring& text);
  void SetSpinnerValue(int index, int value);
  // Runs the validation that is still due for the day boxes, except `except`. False when one
  // fails; its text is then selected and the focus goes back to it.
  bool ValidatePending(int except = -1);
  void SetPointer(Pointer pointer);
  void Close();
  std::vector<UnwrittenShortcut> WriteMarks();
  void ReportDayBox(int index);

  Platform& sys_;
  TreePage& tree_;
  SettingView& view_;
  std::wstring decimalSeparator_;

  std::array<int, kControlCount> value_{};
  std::array<bool, kControlCount> enabled_{};
  std::array<std::wstring, kControlCount> text_{};
  std::array<int, 2> spinner_ = kDefaultDays;
  // A day box that was edited or entered and has not passed validation since.
  std::array<bool, 2> validationDue_{};
  std::array<bool, 2> pageVisible_{true, false};
  std::array<int, 2> pageLeft_{kPageStartLeft, kPageHiddenLeft};
  int tab_ = 1;
  Pointer pointer_ = Pointer::Normal;
  std::wstring favoritesPath_;
  bool closed_ = false;
  bool lastOkFailed_ = false;
  bool saving_ = false;  // the marks are being written
  bool favoritesMissingShown_ = false;
  int failedDayBox_ = 0;  // the day box whose validation failed last
};

}  // namespace wisket

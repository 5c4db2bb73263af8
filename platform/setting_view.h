#pragma once
// The settings window as its rules drive it: the controls by name, and what the window does on
// the rules' behalf.
#include <string>

namespace wisket {

// Every control that the window's rules read or change.
enum class Ctl : int {
  TabStrip1,   // the tab strip: "General" and "Favorites"
  fraStage0,   // the first page ("General"), holding every option below up to chkRun3
  fraStage1,   // the second page ("Favorites"): lblHead2 and the tree
  fraRun,      // the frame "Clean:" around chkRun0 to chkRun2
  chkRun0,     // "Delete the history"
  chkRun1,     // "Delete expired cookies"
  chkRun2,     // "Copy the site icons of favorites..." (the icon localisation)
  chkRun3,     // "Run Wisket afterwards", below the pages: start the cleaner after OK
  fraLAP0,     // the frame of old caches, around lblDay0, txtDay0, updDay0
  chkLAP0,     // "Delete old caches:", the caption of fraLAP0
  lblDay0,     // "Days to keep:" for old caches
  txtDay0,     // the day box for old caches
  updDay0,     // the spinner bound to txtDay0
  fraLAP1,     // the frame of old cookies, around lblDay1, txtDay1, updDay1
  chkLAP1,     // "Delete old cookies:", the caption of fraLAP1
  lblDay1,     // "Days to keep:" for old cookies
  txtDay1,     // the day box for old cookies
  updDay1,     // the spinner bound to txtDay1
  chkRoot,     // "A root link to a WWW server also protects...", the caption of fraRoot
  fraRoot,     // the frame of the root links' exceptions, around lblHead0 to Label3
  lblHead0,    // "Except organizations:", the label of txtOrg
  txtOrg,      // the organisations a root link does not widen to (settings line 2)
  lblHead1,    // "Except server names containing:", the label of txtStr
  txtStr,      // the texts that make a server an exception (settings line 3)
  Label3,      // "(separate several with |)", under txtStr
  lblHead2,    // "The caches of the ticked links are kept.", above the tree
  trvBm,       // the favourites tree with its check boxes
  cmdOk,       // OK: save (and start the cleaner when chkRun3 is ticked)
  cmdCancel,   // Cancel: leave without saving
  cmdPreview,  // Preview...: the cleaner's preview of the window as it stands, nothing saved
  Count        // not a control: the number of them
};
inline constexpr int kControlCount = static_cast<int>(Ctl::Count);

// The members of the control groups by index, as the window names them.
constexpr Ctl chkRun(int i) {
  return i == 0 ? Ctl::chkRun0 : i == 1 ? Ctl::chkRun1 : i == 2 ? Ctl::chkRun2 : Ctl::chkRun3;
}
constexpr Ctl chkLAP(int i) { return i == 0 ? Ctl::chkLAP0 : Ctl::chkLAP1; }
constexpr Ctl fraLAP(int i) { return i == 0 ? Ctl::fraLAP0 : Ctl::fraLAP1; }
constexpr Ctl lblDay(int i) { return i == 0 ? Ctl::lblDay0 : Ctl::lblDay1; }
constexpr Ctl txtDay(int i) { return i == 0 ? Ctl::txtDay0 : Ctl::txtDay1; }
constexpr Ctl updDay(int i) { return i == 0 ? Ctl::updDay0 : Ctl::updDay1; }
constexpr Ctl fraStage(int i) { return i == 0 ? Ctl::fraStage0 : Ctl::fraStage1; }

// A check box's value.
enum CheckValue : int { Unchecked = 0, Checked = 1 };

enum class Pointer { Normal, Hourglass };

// The kinds of message box the window shows, numbered as the platform's style bits (the adapter
// checks the numbers against its headers).
enum class MessageStyle : int {
  Warning = 48,  // an exclamation icon and one OK button
};

// What the window does on the object's behalf.
class SettingView {
 public:
  virtual ~SettingView() = default;
  virtual void SetEnabled(Ctl control, bool enabled) = 0;
  virtual void SetValue(Ctl checkBox, int value) = 0;
  // Sets a text box's text without reporting it back as an edit.
  virtual void SetText(Ctl textBox, const std::wstring& text) = 0;
  // Sets the position of updDay(index) and nothing else: the bound box keeps its text.
  virtual void SetSpinner(int index, int value) = 0;
  virtual void SelectText(Ctl textBox, int start, int length) = 0;
  // Puts the focus into a control once the current event has been handled.
  virtual void SetFocus(Ctl control) = 0;
  // Moves fraStage(page) to the given left edge (twips) and shows or hides it.
  virtual void PlacePage(int page, int leftTwips, bool visible) = 0;
  virtual void BringToFront(int page) = 0;
  virtual void RepaintNow(int page) = 0;
  virtual void SetPointer(Pointer pointer) = 0;
  // A modal message box owned by the window; returns when the user has answered.
  virtual void ShowMessage(const std::wstring& text, const std::wstring& title,
                           MessageStyle style) = 0;
  virtual void Close() = 0;
  // During a long OK: a line saying how far it is ("Saving 312 of 1,000 favorites..."), or
  // none when empty.
  virtual void ShowProgress(const std::wstring& text) = 0;
  // During a long OK: lets the window repaint and answer the system, taking none of the user's
  // input meanwhile, so that nothing changes and nothing closes the window half way.
  virtual void AnswerEvents() = 0;
};

}  // namespace wisket

#pragma once
// frmSetting's window: native controls laid out from one table in twips, converted with the
// screen's DPI, and again with a monitor's when the window moves to one of another DPI. The window
// keeps no state of its own that matters: it shows what the frmSetting object says and forwards the
// user's actions to it.
#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "apps/common/dialog.h"
#include "apps/common/drawing.h"
#include "apps/common/window.h"
#include "apps/wiskcfg/frames.h"
#include "apps/wiskcfg/preview_run.h"
#include "apps/wiskcfg/setting_layout.h"
#include "apps/wiskcfg/tree_page_win32.h"
#include "platform/tree_page.h"
#include "platform/win32/win32_platform.h"
#include "settings/frm_setting.h"
#include "settings/measured_layout.h"

namespace wisket::win32 {

class FrmSettingWindow final : public SettingView, private Window {
 public:
  FrmSettingWindow(HINSTANCE instance, Win32Platform& platform);
  ~FrmSettingWindow() override;
  FrmSettingWindow(const FrmSettingWindow&) = delete;
  FrmSettingWindow& operator=(const FrmSettingWindow&) = delete;

  // Creates the window hidden, runs Form_Load, shows it and pumps messages until it closes.
  // Returns the process exit code.
  int Run();

  // SettingView.
  void SetEnabled(Ctl control, bool enabled) override;
  void SetValue(Ctl checkBox, int value) override;
  void SetText(Ctl textBox, const std::wstring& text) override;
  void SetSpinner(int index, int value) override;
  void SelectText(Ctl textBox, int start, int length) override;
  void SetFocus(Ctl control) override;
  void PlacePage(int page, int leftTwips, bool visible) override;
  void BringToFront(int page) override;
  void RepaintNow(int page) override;
  void SetPointer(Pointer pointer) override;
  void ShowMessage(const std::wstring& text, const std::wstring& title,
                   MessageStyle style) override;
  void Close() override;
  void ShowProgress(const std::wstring& text) override;
  void AnswerEvents() override;

 private:
  bool Create();
  void CreateControls();
  // Creates one control of the layout and gives it what its kind needs.
  void CreateControl(const Row& row);
  std::wstring GroupTitle(const Row& frame) const;
  void BindSpinners();
  // The day boxes and their spinners at their places in the table.
  void PlaceSpinners();
  void FitLabel(const Row& row);
  GdiFont NewFont() const;
  void OnDpiChanged(Dpi dpi, const RECT& suggested);
  // Lays the whole window out for `dpi`: chooses the font for it, measures every text with it,
  // places and sizes every control from the table grown where the texts need it, and returns
  // the client area the controls need. The window's own frame is left to the caller.
  SIZE LayOut(Dpi dpi);
  SIZE TextNeed(HDC dc, const Row& row, int width) const;
  static int IndexOf(Ctl c);
  void ReportLayout() const;
  void SwitchPage();
  // cmdPreview_Click: a run's preview of the window as it stands, nothing saved.
  void cmdPreview_Click();
  static int PageOf(Ctl page);
  void Register();
  HWND Control(Ctl c) const { return hwnd_[static_cast<int>(c)]; }
  // The control a window handle belongs to, or Ctl::Count.
  Ctl Find(HWND hwnd) const;
  int Px(int twips) const { return dpi_.Px(twips); }
  int Py(int twips) const { return dpi_.Py(twips); }

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnNotify(const NMHDR& header);
  static LRESULT CALLBACK FocusHook(int code, WPARAM wParam, LPARAM lParam);

  HINSTANCE instance_;
  Win32Platform& platform_;
  std::unique_ptr<TreePage> tree_;
  TreePageWin32* treeView_ = nullptr;  // tree_, as the control it is
  std::unique_ptr<frmSetting> form_;
  std::unique_ptr<PreviewRun> preview_;
  std::array<HWND, kControlCount> hwnd_{};
  std::array<FrameLook, kControlCount> frames_{};
  GdiFont font_;
  HHOOK focusHook_ = nullptr;
  DialogBehaviour dialog_;
  Dpi dpi_;
  std::array<int, 2> pageLeft_{};  // the pages' left edges in twips, as last placed
  std::array<LayoutRect, kControlCount> places_{};  // every control's place, as laid out
  bool hourglass_ = false;
  bool closing_ = false;
  HWND progress_ = nullptr;  // the line of a long OK's progress, once made
  // Set while the window changes a control on the object's behalf, so that the control's
  // change notification is not taken for the user's edit.
  int quiet_ = 0;
};

}  // namespace wisket::win32

#include "apps/wiskcfg/frm_setting_window.h"

#include <commctrl.h>

#include <utility>
#include <vector>

#include "apps/common/drawing.h"
#include "apps/common/resource.h"
#include "apps/wiskcfg/control_ids.h"
#include "apps/wiskcfg/control_kinds.h"
#include "apps/wiskcfg/help_popups.h"
#include "apps/wiskcfg/tree_page_win32.h"
#include "settings/run_preview.h"

namespace wisket::win32 {
namespace {

// A frame's etched border and the air its captions keep inside it, in pixels at 96 DPI.
constexpr int kFrameEdge = 2, kCaptionAir = 6;
// The room a tab strip keeps between its edges and its page, in pixels at 96 DPI.
constexpr int kTabMargin = 8;
// What a check box's caption as drawn may take beyond its measure, in pixels at 96 DPI.
constexpr int kDrawnSlack = 5;

// Posted to the window to move the focus once the current event is over: moving it from
// inside a focus change would nest one focus change in another.
constexpr UINT kDeferredFocus = WM_APP + 1;
// Posted when a tab change was refused: a tab strip told to change by TCM_SETCURFOCUS moves
// its selection even when the change is refused, so it is put back once it has done so.
constexpr UINT kRestoreTab = WM_APP + 2;
// Posted when the focus has moved into a control, for the default button's look.
constexpr UINT kFocusMoved = WM_APP + 3;
// Posted when a preview of a run has ended.
constexpr UINT kPreviewEnded = WM_APP + 4;

FrmSettingWindow* g_window = nullptr;  // the program's one window, for the focus hook

// The user's decimal separator; "." when the locale cannot be read.
std::wstring DecimalSeparator() {
  wchar_t buffer[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, ARRAYSIZE(buffer)) <= 1)
    return L".";
  return buffer;
}

}  // namespace

FrmSettingWindow::FrmSettingWindow(HINSTANCE instance, Win32Platform& platform)
    : instance_(instance), platform_(platform) {
  g_window = this;
}

FrmSettingWindow::~FrmSettingWindow() {
  preview_.reset();
  if (focusHook_) UnhookWindowsHookEx(focusHook_);
  tree_.reset();
  if (window_) DestroyWindow(window_);
  g_window = nullptr;
}

int FrmSettingWindow::Run() {
  if (!Create()) {
    platform_.shell.ReportError(platform_.shell.LoadText(IDS_SETTINGS_CAPTION),
                                platform_.shell.LoadText(IDS_WINDOW_NOT_CREATED));
    return 1;
  }
  form_ = std::make_unique<frmSetting>(platform_.sys(), *tree_, *this, DecimalSeparator());
  const frmSetting::Opening opening = form_->Form_Load();
  if (opening != frmSetting::Opening::Show) {
    closing_ = true;
    DestroyWindow(window_);
    return opening == frmSetting::Opening::AnotherInstance ? 0 : 1;
  }
  focusHook_ = SetWindowsHookExW(WH_CBT, FocusHook, nullptr, GetCurrentThreadId());
  platform_.shell.SetOwner(window_);
  dialog_.SetFirstFocus(Control(Ctl::chkRun0));
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  ReportLayout();

  // The loop ends with the window rather than by WM_QUIT: a report shown after the window
  // closed (the cleaner could not be started) runs a modal loop of its own, which a pending
  // WM_QUIT would end before the user saw it. The window can also go while GetMessageW
  // handles a message sent from another thread, so a thread timer started at its end wakes
  // the loop to see that.
  MSG msg;
  while (window_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // F1, with or without Shift, asks for the help of the control that has the focus; the
    // message goes no further, so that no WM_HELP follows it.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1 && window_ &&
        (msg.hwnd == window_ || IsChild(window_, msg.hwnd))) {
      RECT r;
      GetWindowRect(msg.hwnd, &r);
      ShowHelpPopup(platform_.shell, window_, msg.hwnd, POINT{(r.left + r.right) / 2, r.bottom});
      continue;
    }
    if (window_ && msg.message == WM_KEYDOWN &&
        (msg.hwnd == window_ || IsChild(window_, msg.hwnd)) && GetKeyState(VK_CONTROL) < 0 &&
        (msg.wParam == VK_TAB || msg.wParam == VK_NEXT || msg.wParam == VK_PRIOR)) {
      SwitchPage();
      continue;
    }
    if (window_ && IsDialogMessageW(window_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return form_->ExitCode();
}

void FrmSettingWindow::Register() {
  RegisterWindowClass(instance_, kSettingsWindowClass, Procedure, 0, true);
  RegisterFrameClass(instance_);
}

bool FrmSettingWindow::Create() {
  Register();
  dpi_ = ScreenDpi();
  // A fixed single border, no minimise or maximise box, and the title bar's help button.
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_CONTEXTHELP | WS_EX_CONTROLPARENT;
  window_ = CreateCentred(instance_, kSettingsWindowClass,
                          platform_.shell.LoadText(IDS_SETTINGS_CAPTION).c_str(), style, exStyle,
                          SIZE{Px(kClientWidth), Py(kClientHeight)});
  if (!window_) return false;

  font_ = NewFont();
  CreateControls();
  dialog_.SetButtons({Control(Ctl::cmdOk), Control(Ctl::cmdCancel), Control(Ctl::cmdPreview)});
  SetClientSize(LayOut(dpi_), nullptr);
  return true;
}

// The window's language names its face in the string table: the Japanese window keeps the face
// its layout was drawn for where the system has it; otherwise, and for English, the system's
// message font, as the shell's own dialogs use it.
GdiFont FrmSettingWindow::NewFont() const {
  return WindowFont(dpi_, platform_.shell.LoadText(IDS_WINDOW_FONT), kFontPoints, SHIFTJIS_CHARSET);
}

// The window moved to a monitor of another DPI: laid out again for it, and placed where
// Windows suggests.
void FrmSettingWindow::OnDpiChanged(Dpi dpi, const RECT& suggested) {
  const SIZE client = LayOut(dpi);
  if (treeView_) treeView_->SetDpi(dpi.X);
  SetIconsForDpi(instance_, dpi.X);
  const POINT topLeft{suggested.left, suggested.top};
  SetClientSize(client, &topLeft);
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  ReportLayout();
}

// What a control's text needs in `dc` (the window's font selected): a check box its box and
// the text beside it, a button its text inside its edges, a box one line of text inside its
// border, a label its text (a wrapping one at its width, downwards).
SIZE FrmSettingWindow::TextNeed(HDC dc, const Row& row, int width) const {
  if (row.Type == Kind::Edit) return SIZE{0, FontCell(dc).cy + MulDiv(4, dpi_.Y, 96)};
  if (!row.Text || (row.Type != Kind::Check && row.Type != Kind::Label && row.Type != Kind::Button))
    return SIZE{0, 0};
  SIZE need = TextExtent(dc, platform_.shell.LoadText(row.Text),
                         TextFormat{(row.Options & kWrap) ? width : 0});
  if (row.Type == Kind::Check) {
    // The box and the gap after it.
    const SIZE zero = TextExtent(dc, L"0");
    need.cx += MulDiv(13, dpi_.X, 96) + zero.cx / 2 + 1;
    // A caption that outgrows its place in the table also gets the few pixels its text as the
    // box draws it may take beyond its measure (the table's places have them for its face).
    if (need.cx > Px(row.Width)) need.cx += MulDiv(kDrawnSlack, dpi_.X, 96);
  } else if (row.Type == Kind::Button) {
    need.cx += MulDiv(12, dpi_.X, 96);
    need.cy += MulDiv(6, dpi_.Y, 96);
  }
  return need;
}

SIZE FrmSettingWindow::LayOut(Dpi dpi) {
  dpi_ = dpi;
  // The old font stays alive until every control has the new one.
  const GdiFont old = std::exchange(font_, NewFont());
  std::vector<LayoutBox> boxes;
  boxes.reserve(std::size(kLayout));
  {
    WindowDc dc(window_);
    Selected font(dc.get(), font_.get());
    for (const Row& row : kLayout) {
      LayoutBox box;
      for (std::size_t i = 0; i < std::size(kLayout); ++i)
        if (kLayout[i].Name == row.Container) box.Parent = static_cast<int>(i);
      const int left = row.Type == Kind::Page ? pageLeft_[PageOf(row.Name)] : row.Left;
      box.Place = {Px(left), Py(row.Top), Px(row.Width), Py(row.Height)};
      const SIZE need = TextNeed(dc.get(), row, box.Place.Width);
      box.NeedWidth = need.cx;
      box.NeedHeight = need.cy;
      if (row.Type == Kind::Page) {
        // The page parked outside the window is placed by the tab change; both pages take one
        // size.
        box.Free = left == kPageHiddenLeft;
        box.SameSizeAs = IndexOf(fraStage(1 - PageOf(row.Name)));
      }
      // A frame's etched border and some air inside it stay clear of every caption on its
      // right, the tab strip's border and its body's margin clear of the page on the right and
      // below.
      if (row.Type == Kind::Frame && (row.Options & kBorder))
        box.InsetRight = MulDiv(kFrameEdge + kCaptionAir, dpi_.X, 96);
      if (row.Type == Kind::Tab) {
        box.InsetRight = MulDiv(kTabMargin, dpi_.X, 96);
        box.InsetBottom = MulDiv(kTabMargin, dpi_.Y, 96);
      }
      // The text boxes of one frame stand in one column.
      if (row.Type == Kind::Edit)
        for (std::size_t i = 0; i < std::size(kLayout); ++i)
          if (kLayout[i].Type == Kind::Edit && kLayout[i].Container == row.Container) {
            if (kLayout[i].Name != row.Name) box.AlignLeftWith = static_cast<int>(i);
            break;
          }
      box.KeepsRowsBelow = row.Type == Kind::Label && (row.Options & kWrap);
      // The buttons keep ending where the tab strip ends.
      if (row.Type == Kind::Button) box.EndsWith = IndexOf(Ctl::TabStrip1);
      boxes.push_back(box);
    }
  }

  // A few pixels between neighbours, as the table leaves at the least.
  const Layout layout =
      MeasureLayout(boxes, Px(kClientWidth), Py(kClientHeight), MulDiv(3, dpi_.X, 96));
  for (std::size_t i = 0; i < std::size(kLayout); ++i) {
    const Row& row = kLayout[i];
    const LayoutRect& r = layout.Places[i];
    places_[static_cast<int>(row.Name)] = r;
    HWND hwnd = Control(row.Name);
    SetWindowPos(hwnd, nullptr, r.Left, r.Top, r.Width, r.Height, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    if (row.Type == Kind::Page || row.Type == Kind::Frame)
      frames_[static_cast<int>(row.Name)].Font = font_.get();
    else if (row.Type == Kind::Label)
      FitLabel(row);
  }
  PlaceSpinners();
  return SIZE{layout.ClientWidth, layout.ClientHeight};
}

// The layout as laid out, for the layout tests: when WISKET_LAYOUT_REPORT names a file, one
// line per control of the table: its row, its container's row (-1: the window), its place in
// the container, what its text needs in its font, its place in the table at this DPI, and 1
// when it is visible; a last line gives the DPI and the client area.
void FrmSettingWindow::ReportLayout() const {
  const std::wstring path = LayoutReportPath();
  if (path.empty()) return;
  std::string report;
  {
    WindowDc dc(window_);
    Selected font(dc.get(), font_.get());
    for (const Row& row : kLayout) {
      HWND hwnd = Control(row.Name);
      RECT r;
      GetWindowRect(hwnd, &r);
      MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
      const SIZE need = TextNeed(dc.get(), row, places_[static_cast<int>(row.Name)].Width);
      report +=
          ReportLine({IndexOf(row.Name), IndexOf(row.Container), r.left, r.top, r.right - r.left,
                      r.bottom - r.top, need.cx, need.cy, Px(row.Left), Py(row.Top), Px(row.Width),
                      Py(row.Height), IsWindowVisible(hwnd) ? 1 : 0}) +
          "\n";
    }
  }
  RECT client;
  GetClientRect(window_, &client);
  report +=
      "dpi " + ReportLine({dpi_.X}) + " client " + ReportLine({client.right, client.bottom}) + "\n";
  WriteLayoutReport(path, report, ReportWrite::Replace);
}

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp go to the other page, as a click on
// its tab does: the tab strip asks first (TCN_SELCHANGING), so a day box that fails keeps the
// page. With two pages, forwards and backwards are the same page.
void FrmSettingWindow::SwitchPage() {
  if (!form_ || closing_) return;
  HWND tabs = Control(Ctl::TabStrip1);
  const LRESULT current = SendMessageW(tabs, TCM_GETCURSEL, 0, 0);
  SendMessageW(tabs, TCM_SETCURFOCUS, current == 0 ? 1 : 0, 0);
}

// The settings and ticks as the window holds them go to temporary files for the cleaner's
// preview; a day box that fails its validation first keeps the focus, as for OK.
void FrmSettingWindow::cmdPreview_Click() {
  if (!form_->FocusArrived(Ctl::cmdPreview)) return;
  if (!preview_) preview_ = std::make_unique<PreviewRun>(window_, kPreviewEnded);
  const std::vector<UnsavedTick> ticks =
      treeView_ ? UnsavedTicks(treeView_->Model(), platform_.profiles, platform_.ansi)
                : std::vector<UnsavedTick>();
  preview_->Start(platform_, AppFolder(platform_.shell) + kCleanerFileName, WindowSettings(*form_),
                  ticks);
}

int FrmSettingWindow::IndexOf(Ctl c) {
  for (std::size_t i = 0; i < std::size(kLayout); ++i)
    if (kLayout[i].Name == c) return static_cast<int>(i);
  return -1;
}

int FrmSettingWindow::PageOf(Ctl page) { return page == fraStage(0) ? 0 : 1; }

void FrmSettingWindow::CreateControls() {
  for (const Row& row : kLayout) CreateControl(row);
  // Every page and frame lies on the tab strip's body, made last.
  for (FrameLook& look : frames_) look.Tab = Control(Ctl::TabStrip1);
  PaintTabInBands(Control(Ctl::TabStrip1));
  // Stack every control in the table's order (see kLayout).
  for (const Row& row : kLayout)
    SetWindowPos(Control(row.Name), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  BindSpinners();
}

std::wstring FrmSettingWindow::GroupTitle(const Row& frame) const {
  if (frame.Text) return platform_.shell.LoadText(frame.Text);
  for (const Row& row : kLayout)
    if (row.Type == Kind::Check && row.Container == frame.Container && row.Top <= frame.Top &&
        row.Top + row.Height > frame.Top && row.Left >= frame.Left &&
        row.Left < frame.Left + frame.Width)
      return platform_.shell.LoadText(row.Text);
  return {};
}

void FrmSettingWindow::CreateControl(const Row& row) {
  HWND parent = row.Container == kWindow ? window_ : Control(row.Container);
  const int x = Px(row.Left), y = Py(row.Top), w = Px(row.Width), h = Py(row.Height);
  HWND& hwnd = hwnd_[static_cast<int>(row.Name)];
  if (row.Type == Kind::Tree) {
    auto page = std::make_unique<TreePageWin32>(parent, RECT{x, y, x + w, y + h}, platform_.sys(),
                                                dpi_.X, ControlId(row.Name));
    hwnd = page->Handle();
    treeView_ = page.get();
    tree_ = std::move(page);
    SetWindowContextHelpId(hwnd, static_cast<DWORD>(row.HelpId));
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    return;
  }
  const KindTraits& kind = TraitsOf(row.Type);
  const DWORD style =
      WS_CHILD | ((row.Options & kHidden) ? 0 : WS_VISIBLE) | kind.Style | VariantStyle(row);
  const std::wstring caption = row.Text ? platform_.shell.LoadText(row.Text) : std::wstring();
  // A frame draws its caption itself, and carries as its window text the title a screen reader
  // reads for the group: its caption, or the check box that lies on its edge.
  const std::wstring text = row.Type == Kind::Frame ? GroupTitle(row) : caption;
  hwnd = CreateWindowExW(kind.ExStyle, kind.ClassName, text.c_str(), style, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(row.Name))),
                         instance_, nullptr);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  if (row.HelpId) SetWindowContextHelpId(hwnd, static_cast<DWORD>(row.HelpId));

  if (row.Type == Kind::Page) pageLeft_[PageOf(row.Name)] = row.Left;
  if (row.Type == Kind::Page || row.Type == Kind::Frame) {
    FrameLook& look = frames_[static_cast<int>(row.Name)];
    look.Border = (row.Options & kBorder) != 0;
    look.Caption = caption;
    look.Font = font_.get();
    SetFrameLook(hwnd, &look);
  } else if (row.Type == Kind::Edit && (row.Options & kDayBox)) {
    SendMessageW(hwnd, EM_LIMITTEXT, kDayBoxChars, 0);
  } else if (row.Type == Kind::Tab) {
    for (int i = 0; i < 2; ++i) {
      TCITEMW item = {};
      item.mask = TCIF_TEXT;
      std::wstring tab = platform_.shell.LoadText(kTabs[i]);
      item.pszText = tab.data();
      SendMessageW(hwnd, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
  }
}

// Sized to the text; a wrapping label keeps its width and grows downwards.
void FrmSettingWindow::FitLabel(const Row& row) {
  HWND hwnd = Control(row.Name);
  const bool wrap = (row.Options & kWrap) != 0;
  const int w = places_[static_cast<int>(row.Name)].Width;
  const SIZE need = TextExtent(hwnd, font_.get(), WindowText(hwnd), TextFormat{wrap ? w : 0});
  SetWindowPos(hwnd, nullptr, 0, 0, wrap ? w : need.cx, need.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Each day box starts with its default and gets its spinner. Binding a spinner aligns it to the
// box's right end and narrows the box; both then go back to their places in the table, where
// the spinner lies over the box's right end inside its border, and the box keeps its digits
// clear of it.
void FrmSettingWindow::BindSpinners() {
  for (int i = 0; i < 2; ++i) {
    HWND spinner = Control(updDay(i)), edit = Control(txtDay(i));
    const int days = kDefaultDays[static_cast<std::size_t>(i)];
    SetWindowTextW(edit, std::to_wstring(days).c_str());
    SendMessageW(spinner, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageW(spinner, UDM_SETRANGE32, kDayMin, kDayMax);
    SendMessageW(spinner, UDM_SETPOS32, 0, days);
  }
}

void FrmSettingWindow::PlaceSpinners() {
  for (int i = 0; i < 2; ++i) {
    const LayoutRect& up = places_[static_cast<int>(updDay(i))];
    const LayoutRect& box = places_[static_cast<int>(txtDay(i))];
    HWND spinner = Control(updDay(i)), edit = Control(txtDay(i));
    SetWindowPos(edit, nullptr, box.Left, box.Top, box.Width, box.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(spinner, HWND_TOP, up.Left, up.Top, up.Width, up.Height, SWP_NOACTIVATE);
    SendMessageW(edit, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, up.Width));
  }
}

Ctl FrmSettingWindow::Find(HWND hwnd) const {
  if (!hwnd) return Ctl::Count;
  for (int i = 0; i < kControlCount; ++i)
    if (hwnd_[i] == hwnd) return static_cast<Ctl>(i);
  return Ctl::Count;
}

// --- SettingView -------------------------------------------------------------------------

void FrmSettingWindow::SetEnabled(Ctl control, bool enabled) {
  HWND hwnd = Control(control);
  EnableWindow(hwnd, enabled);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void FrmSettingWindow::SetValue(Ctl checkBox, int value) {
  ++quiet_;
  SendMessageW(Control(checkBox), BM_SETCHECK, static_cast<WPARAM>(value), 0);
  --quiet_;
}

void FrmSettingWindow::SetText(Ctl textBox, const std::wstring& text) {
  ++quiet_;
  SetWindowTextW(Control(textBox), text.c_str());
  --quiet_;
}

void FrmSettingWindow::SetSpinner(int index, int value) {
  HWND spinner = Control(updDay(index)), edit = Control(txtDay(index));
  BOOL failed = FALSE;
  const LRESULT now = SendMessageW(spinner, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed));
  if (!failed && now == value) return;
  // The spinner writes its value into the bound box; the box keeps what the user typed.
  ++quiet_;
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  SendMessageW(spinner, UDM_SETPOS32, 0, value);
  const std::wstring& text = form_ ? form_->Text(txtDay(index)) : WindowText(edit);
  if (WindowText(edit) != text) {
    SetWindowTextW(edit, text.c_str());
    SendMessageW(edit, EM_SETSEL, start, static_cast<LPARAM>(end));
  }
  --quiet_;
}

void FrmSettingWindow::SelectText(Ctl textBox, int start, int length) {
  SendMessageW(Control(textBox), EM_SETSEL, static_cast<WPARAM>(start),
               static_cast<LPARAM>(start + length));
}

void FrmSettingWindow::SetFocus(Ctl control) {
  PostMessageW(window_, kDeferredFocus, static_cast<WPARAM>(control), 0);
}

void FrmSettingWindow::PlacePage(int page, int leftTwips, bool visible) {
  pageLeft_[page == 0 ? 0 : 1] = leftTwips;
  HWND hwnd = Control(fraStage(page));
  RECT r;
  GetWindowRect(hwnd, &r);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
  SetWindowPos(
      hwnd, nullptr, Px(leftTwips), r.top, 0, 0,
      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void FrmSettingWindow::BringToFront(int page) {
  SetWindowPos(Control(fraStage(page)), HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void FrmSettingWindow::RepaintNow(int page) {
  RedrawWindow(Control(fraStage(page)), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void FrmSettingWindow::SetPointer(Pointer pointer) {
  hourglass_ = pointer == Pointer::Hourglass;
  SetCursor(LoadCursorW(nullptr, hourglass_ ? IDC_WAIT : IDC_ARROW));
}

static_assert(static_cast<UINT>(MessageStyle::Warning) == (MB_OK | MB_ICONEXCLAMATION));

void FrmSettingWindow::ShowMessage(const std::wstring& text, const std::wstring& title,
                                   MessageStyle style) {
  ::MessageBoxW(window_, text.c_str(), title.c_str(), static_cast<UINT>(style));
}

void FrmSettingWindow::Close() {
  if (closing_) return;
  closing_ = true;
  DestroyWindow(window_);
}

// Left of OK, on its line: the one place free of controls on both pages.
void FrmSettingWindow::ShowProgress(const std::wstring& text) {
  if (!progress_ && text.empty()) return;
  if (!progress_) {
    RECT ok, tabs;
    GetWindowRect(Control(Ctl::cmdOk), &ok);
    GetWindowRect(Control(Ctl::TabStrip1), &tabs);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&ok), 2);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&tabs), 2);
    const int gap = MulDiv(6, dpi_.X, 96);
    progress_ = CreateWindowExW(
        0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS,
        tabs.left, ok.top, ok.left - gap - tabs.left, ok.bottom - ok.top, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSavingProgressId)), instance_, nullptr);
    if (!progress_) return;
    SendMessageW(progress_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  }
  SetWindowTextW(progress_, text.c_str());
  ShowWindow(progress_, text.empty() ? SW_HIDE : SW_SHOWNA);
  UpdateWindow(progress_);
}

// The window repaints and answers other programs' messages; the user's keys and clicks are
// dropped, as a disabled window would drop them, so that no tick changes and nothing closes
// while the marks are written.
void FrmSettingWindow::AnswerEvents() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    const UINT m = msg.message;
    const bool input = (m >= WM_KEYFIRST && m <= WM_KEYLAST) ||
                       (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
                       (m >= WM_NCMOUSEMOVE && m <= WM_NCXBUTTONDBLCLK);
    if (input) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// --- Messages ------------------------------------------------------------------------------

LRESULT FrmSettingWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (!form_ || closing_) return 0;
  if (id == IDOK && (code == BN_CLICKED || lParam == 0)) {
    form_->cmdOk_Click();
    return 0;
  }
  if (id == IDCANCEL && (code == BN_CLICKED || lParam == 0)) {
    form_->cmdCancel_Click();
    return 0;
  }
  if (id == ControlId(Ctl::cmdPreview) && (code == BN_CLICKED || lParam == 0)) {
    cmdPreview_Click();
    return 0;
  }
  const Ctl c = Find(reinterpret_cast<HWND>(lParam));
  if (c == Ctl::Count || quiet_) return 0;
  if (code == BN_CLICKED && TraitsOf(RowOf(c).Type).ReportsClicks) {
    form_->Click(c);
  } else if (code == EN_CHANGE) {
    form_->TextChanged(c, WindowText(Control(c)));
  }
  return 0;
}

LRESULT FrmSettingWindow::OnNotify(const NMHDR& header) {
  if (form_ && !closing_ && header.hwndFrom == Control(Ctl::TabStrip1)) {
    // TRUE keeps the current tab: a day box that fails validation keeps the focus.
    if (header.code == TCN_SELCHANGING) {
      if (form_->TabChanging()) return FALSE;
      PostMessageW(window_, kRestoreTab, 0, 0);
      return TRUE;
    }
    if (header.code == TCN_SELCHANGE) {
      const int selected = static_cast<int>(SendMessageW(header.hwndFrom, TCM_GETCURSEL, 0, 0));
      form_->TabStrip1_Click(selected + 1);
    }
  }
  return 0;
}

LRESULT FrmSettingWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = window_;  // WM_NCDESTROY lets go of window_ before the default handling
  // The default button, the dialog keys' moves and the focus on activation, as in a dialog.
  if (LRESULT result = 0; dialog_.Handle(hwnd, message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_CLOSE:
      if (form_ && !closing_) form_->cmdCancel_Click();
      return 0;
    case WM_CTLCOLORSTATIC: {
      // The labels draw their text without a background of their own.
      const Ctl c = Find(reinterpret_cast<HWND>(lParam));
      if (c != Ctl::Count && TraitsOf(RowOf(c).Type).Transparent) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc,
                     GetSysColor(IsWindowEnabled(reinterpret_cast<HWND>(lParam)) ? COLOR_BTNTEXT
                                                                                 : COLOR_GRAYTEXT));
        // With visual styles the frame under the label has painted the tab's body.
        return reinterpret_cast<LRESULT>(Themed() ? GetStockObject(NULL_BRUSH)
                                                  : GetSysColorBrush(COLOR_BTNFACE));
      }
      // A check box on a themed page lets the page's body show around its box and text.
      if (c != Ctl::Count && RowOf(c).Type == Kind::Check && Themed()) {
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      }
      break;
    }
    case WM_SETCURSOR:
      if (hourglass_) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case kRestoreTab:
      if (form_ && !closing_)
        SendMessageW(Control(Ctl::TabStrip1), TCM_SETCURSEL,
                     static_cast<WPARAM>(form_->SelectedTab() - 1), 0);
      return 0;
    case kPreviewEnded:
      if (preview_) preview_->Ended();
      return 0;
    case kFocusMoved:
      if (!closing_) dialog_.FocusMoved(reinterpret_cast<HWND>(wParam));
      return 0;
    case kDeferredFocus: {
      const int c = static_cast<int>(wParam);
      if (c >= 0 && c < kControlCount && !closing_) ::SetFocus(hwnd_[c]);
      return 0;
    }
    case WM_DPICHANGED:
      OnDpiChanged(Dpi{LOWORD(wParam), HIWORD(wParam)}, *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_HELP: {
      const HELPINFO* info = reinterpret_cast<const HELPINFO*>(lParam);
      if (info->iContextType == HELPINFO_WINDOW)
        ShowHelpPopup(platform_.shell, window_, static_cast<HWND>(info->hItemHandle),
                      info->MousePos);
      return TRUE;
    }
    case WM_CONTEXTMENU:
      ShowHelpMenu(platform_.shell, window_, reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_DESTROY:
      closing_ = true;
      if (focusHook_) {
        UnhookWindowsHookEx(focusHook_);
        focusHook_ = nullptr;
      }
      platform_.shell.SetOwner(nullptr);
      return 0;
    case WM_NCDESTROY:
      SetTimer(nullptr, 0, 50, nullptr);
      window_ = nullptr;
      hwnd_.fill(nullptr);
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Validation of the day boxes happens when the focus is about to move into a control that
// takes part in it; refusing the move keeps the focus in the box, as a cancelled validation
// asks. The hook sees the move before either control does.
LRESULT CALLBACK FrmSettingWindow::FocusHook(int code, WPARAM wParam, LPARAM lParam) {
  FrmSettingWindow* self = g_window;
  if (code == HCBT_SETFOCUS && self && self->form_ && !self->closing_) {
    const Ctl gaining = self->Find(reinterpret_cast<HWND>(wParam));
    if (gaining != Ctl::Count && !self->form_->FocusArrived(gaining)) return 1;
    PostMessageW(self->window_, kFocusMoved, wParam, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace wisket::win32

#include "apps/wiskcfg/frm_setting_window.h"

#include <commctrl.h>
#include <htmlhelp.h>

#include <vector>

#include "apps/common/resource.h"
#include "apps/wiskcfg/control_ids.h"
#include "apps/wiskcfg/tree_page_win32.h"
#include "support/settings_file.h"

namespace wisket::win32 {
namespace {

constexpr wchar_t kFontFace[] = L"MS UI Gothic";
constexpr int kFontPoints = 9;
// Client area of the window, in twips.
constexpr int kClientWidth = 6510, kClientHeight = 5565;
// Posted to the window to move the focus once the current event is over: moving it from
// inside a focus change would nest one focus change in another.
constexpr UINT kDeferredFocus = WM_APP + 1;
// Posted when a tab change was refused: a tab strip told to change by TCM_SETCURFOCUS moves
// its selection even when the change is refused, so it is put back once it has done so.
constexpr UINT kRestoreTab = WM_APP + 2;

enum class Kind { Tab, Page, Frame, Check, Label, Edit, UpDown, Tree, Button };
enum Flags : unsigned {
  kNone = 0,
  kWrap = 1,      // a label that wraps inside its width and grows downwards
  kRight = 2,     // a right-aligned label
  kHidden = 4,    // not visible at start
  kBorder = 8,    // a frame with its etched border
  kDayBox = 16,   // at most three characters
  kDefault = 32,  // the default button
};

struct Row {
  Ctl Name;
  Kind Type;
  Ctl Container;  // Ctl::Count: the window itself
  int Left, Top, Width, Height;
  const wchar_t* Caption;
  int HelpId;
  unsigned Options;
};

constexpr Ctl kWindow = Ctl::Count;

// The window's controls: within each container, in the order of their stacking from the top,
// which is also the order of the Tab key. The check boxes that lie on a frame's top edge come
// before their frame so that they cover its line; the tab strip comes last so that the pages
// lie on it.
const Row kLayout[] = {
    {Ctl::fraStage0, Kind::Page, kWindow, 280, 525, 5895, 4335, L"", 0, kNone},
    {Ctl::fraRun, Kind::Frame, Ctl::fraStage0, 0, 0, 5895, 1215, L"実行:", 0, kBorder},
    {Ctl::chkRun0, Kind::Check, Ctl::fraRun, 240, 330, 1455, 255, L"履歴の削除(&H)", 1000, kNone},
    {Ctl::chkRun1, Kind::Check, Ctl::fraRun, 2880, 360, 2775, 255, L"期限切れのクッキーの削除(&C)",
     1001, kNone},
    {Ctl::chkRun2, Kind::Check, Ctl::fraRun, 240, 720, 4335, 255,
     L"サイトのアイコンをローカルにコピーし，置き換える(&F)", 1002, kNone},
    {Ctl::chkLAP0, Kind::Check, Ctl::fraStage0, 120, 1380, 2250, 255, L"古いキャッシュの削除(M):",
     1003, kNone},
    {Ctl::fraLAP0, Kind::Frame, Ctl::fraStage0, 0, 1380, 2835, 975, L"", 1003, kBorder},
    {Ctl::lblDay0, Kind::Label, Ctl::fraLAP0, 180, 480, 1305, 180, L"保存する日数(&K):", 1003,
     kNone},
    {Ctl::updDay0, Kind::UpDown, Ctl::fraLAP0, 2325, 465, 240, 225, L"", 1003, kNone},
    {Ctl::txtDay0, Kind::Edit, Ctl::fraLAP0, 1620, 435, 975, 285, L"180", 1003, kDayBox},
    {Ctl::chkLAP1, Kind::Check, Ctl::fraStage0, 3180, 1380, 2100, 255, L"古いクッキーの削除(N):",
     1004, kNone},
    {Ctl::fraLAP1, Kind::Frame, Ctl::fraStage0, 3060, 1380, 2835, 975, L"", 1004, kBorder},
    {Ctl::lblDay1, Kind::Label, Ctl::fraLAP1, 180, 480, 1305, 180, L"保存する日数(&T):", 1004,
     kNone},
    {Ctl::updDay1, Kind::UpDown, Ctl::fraLAP1, 2325, 480, 240, 225, L"", 1004, kNone},
    {Ctl::txtDay1, Kind::Edit, Ctl::fraLAP1, 1620, 450, 975, 285, L"90", 1004, kDayBox},
    {Ctl::chkRoot, Kind::Check, Ctl::fraStage0, 120, 2465, 5655, 375,
     L"WWW サーバーのルートリンクは階層下に他のサーバー名を含める(&E):", 1005, kNone},
    {Ctl::fraRoot, Kind::Frame, Ctl::fraStage0, 0, 2520, 5895, 1800, L"", 1005, kBorder},
    {Ctl::lblHead0, Kind::Label, Ctl::fraRoot, 240, 510, 1635, 180, L"例外とする組織名(&O):", 1006,
     kNone},
    {Ctl::txtOrg, Kind::Edit, Ctl::fraRoot, 1920, 480, 3600, 270, L"", 1006, kNone},
    {Ctl::lblHead1, Kind::Label, Ctl::fraRoot, 240, 1005, 1620, 360,
     L"例外とするサーバー名が含む文字列(&S):", 1007, kWrap},
    {Ctl::txtStr, Kind::Edit, Ctl::fraRoot, 1935, 1035, 3600, 270, L"", 1007, kNone},
    {Ctl::Label3, Kind::Label, Ctl::fraRoot, 3000, 1500, 2565, 180,
     L"( 複数指定するときは | で区切る）", 1005, kRight},
    {Ctl::fraStage1, Kind::Page, kWindow, 7000, 525, 5900, 4335, L"", 0, kHidden},
    {Ctl::lblHead2, Kind::Label, Ctl::fraStage1, 0, 0, 3600, 180,
     L"チェックしたリンクのキャッシュが保持されます。", 1009, kNone},
    {Ctl::trvBm, Kind::Tree, Ctl::fraStage1, 0, 240, 5895, 4095, L"", 1009, kNone},
    {Ctl::chkRun3, Kind::Check, kWindow, 120, 5190, 3135, 255, L"終了後、Wisket を実行する(&R)",
     1008, kNone},
    {Ctl::cmdOk, Kind::Button, kWindow, 3360, 5160, 1455, 320, L"OK", 0, kDefault},
    {Ctl::cmdCancel, Kind::Button, kWindow, 4920, 5160, 1455, 320, L"ｷｬﾝｾﾙ", 0, kNone},
    {Ctl::TabStrip1, Kind::Tab, kWindow, 120, 120, 6255, 4935, L"", 0, kNone},
};

constexpr const wchar_t* kTabs[] = {L"基本設定", L"お気に入りの個別設定"};

const Row& RowOf(Ctl c) {
  for (const Row& row : kLayout)
    if (row.Name == c) return row;
  return kLayout[0];
}

FrmSettingWindow* g_window = nullptr;  // the program's one window, for the focus hook

std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The user's decimal separator; "." when the locale cannot be read.
std::wstring DecimalSeparator() {
  wchar_t buffer[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, ARRAYSIZE(buffer)) <= 1)
    return L".";
  return buffer;
}

// HtmlHelpW from hhctrl.ocx, loaded on first use so that a system without it still runs the
// program; null when it is not there.
using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
HtmlHelpFn HtmlHelpEntry() {
  static HtmlHelpFn entry = [] {
    HMODULE module = LoadLibraryW(L"hhctrl.ocx");
    return module ? reinterpret_cast<HtmlHelpFn>(
                        reinterpret_cast<void*>(GetProcAddress(module, "HtmlHelpW")))
                  : nullptr;
  }();
  return entry;
}

}  // namespace

FrmSettingWindow::FrmSettingWindow(HINSTANCE instance, Win32Platform& platform)
    : instance_(instance), platform_(platform) {
  g_window = this;
}

FrmSettingWindow::~FrmSettingWindow() {
  if (focusHook_) UnhookWindowsHookEx(focusHook_);
  tree_.reset();
  if (window_) DestroyWindow(window_);
  if (font_) DeleteObject(font_);
  g_window = nullptr;
}

int FrmSettingWindow::Run() {
  if (!Create()) {
    platform_.shell.ReportError(kSettingsCaption, L"The settings window cannot be created.");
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
  lastFocus_ = Control(Ctl::chkRun0);
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);

  // The loop ends with the window rather than by WM_QUIT: a report shown after the window
  // closed (the cleaner could not be started) runs a modal loop of its own, which a pending
  // WM_QUIT would end before the user saw it. The window can also go while GetMessageW
  // handles a message sent from another thread, so a thread timer started at its end wakes
  // the loop to see that.
  MSG msg;
  while (window_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (window_ && IsDialogMessageW(window_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

void FrmSettingWindow::Register() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance_;
  wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(IDI_PROGRAM));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kSettingsWindowClass;
  RegisterClassExW(&wc);

  WNDCLASSEXW frame = {};
  frame.cbSize = sizeof frame;
  frame.lpfnWndProc = FrameProc;
  frame.hInstance = instance_;
  frame.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  frame.lpszClassName = kFrameClass;
  RegisterClassExW(&frame);
}

bool FrmSettingWindow::Create() {
  Register();
  HDC screen = GetDC(nullptr);
  dpiX_ = GetDeviceCaps(screen, LOGPIXELSX);
  dpiY_ = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);

  // A fixed single border, no minimise or maximise box, and the title bar's help button.
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_CONTEXTHELP | WS_EX_CONTROLPARENT;
  RECT frame{0, 0, Px(kClientWidth), Py(kClientHeight)};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  window_ = CreateWindowExW(exStyle, kSettingsWindowClass, kSettingsCaption, style, x, y, width,
                            height, nullptr, nullptr, instance_, this);
  if (!window_) return false;

  // An explicit face with Japanese glyphs, so that the texts show on a system of any language.
  font_ = CreateFontW(-MulDiv(kFontPoints, dpiY_, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                      SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, kFontFace);
  CreateControls();
  return true;
}

void FrmSettingWindow::CreateControls() {
  for (const Row& row : kLayout) {
    HWND parent = row.Container == kWindow ? window_ : Control(row.Container);
    const int x = Px(row.Left), y = Py(row.Top), w = Px(row.Width), h = Py(row.Height);
    DWORD style = WS_CHILD | ((row.Options & kHidden) ? 0 : WS_VISIBLE);
    DWORD exStyle = 0;
    const wchar_t* className = L"";
    const wchar_t* text = row.Caption;
    switch (row.Type) {
      case Kind::Tab:
        className = WC_TABCONTROLW;
        style |= WS_TABSTOP | WS_CLIPSIBLINGS;
        break;
      case Kind::Page:
      case Kind::Frame:
        className = kFrameClass;
        // Frames host controls, so the dialog keys reach into them.
        exStyle |= WS_EX_CONTROLPARENT;
        style |= WS_CLIPSIBLINGS;
        text = L"";
        break;
      case Kind::Check:
        className = WC_BUTTONW;
        // Not an automatic box: the object decides whether a click ticks it.
        style |= BS_CHECKBOX | WS_TABSTOP | WS_CLIPSIBLINGS;
        break;
      case Kind::Label:
        className = WC_STATICW;
        style |= (row.Options & kRight)  ? SS_RIGHT
                 : (row.Options & kWrap) ? SS_LEFT
                                         : SS_LEFTNOWORDWRAP;
        break;
      case Kind::Edit:
        className = WC_EDITW;
        style |= WS_TABSTOP | ES_AUTOHSCROLL | WS_CLIPSIBLINGS;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
      case Kind::UpDown:
        className = UPDOWN_CLASSW;
        style |= UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
        break;
      case Kind::Button:
        className = WC_BUTTONW;
        style |= WS_TABSTOP | ((row.Options & kDefault) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
      case Kind::Tree: {
        auto page = std::make_unique<TreePageWin32>(parent, RECT{x, y, x + w, y + h},
                                                    platform_.sys(), ControlId(row.Name));
        hwnd_[static_cast<int>(row.Name)] = page->Handle();
        tree_ = std::move(page);
        HWND tree = Control(row.Name);
        SetWindowContextHelpId(tree, static_cast<DWORD>(row.HelpId));
        SendMessageW(tree, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        continue;
      }
    }
    HWND hwnd = CreateWindowExW(exStyle, className, text, style, x, y, w, h, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(row.Name))),
                                instance_, nullptr);
    hwnd_[static_cast<int>(row.Name)] = hwnd;
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (row.HelpId) SetWindowContextHelpId(hwnd, static_cast<DWORD>(row.HelpId));

    if (row.Type == Kind::Page || row.Type == Kind::Frame) {
      FrameLook& look = frames_[static_cast<int>(row.Name)];
      look.Border = (row.Options & kBorder) != 0;
      look.Caption = row.Caption;
      look.Font = font_;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&look));
    } else if (row.Type == Kind::Label) {
      // Sized to the text; a wrapping label keeps its width and grows downwards.
      HDC dc = GetDC(hwnd);
      HGDIOBJ old = SelectObject(dc, font_);
      RECT r{0, 0, w, 0};
      DrawTextW(dc, text, -1, &r,
                DT_CALCRECT | ((row.Options & kWrap) ? DT_WORDBREAK : DT_SINGLELINE));
      SelectObject(dc, old);
      ReleaseDC(hwnd, dc);
      SetWindowPos(hwnd, nullptr, 0, 0, (row.Options & kWrap) ? w : r.right, r.bottom,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (row.Type == Kind::Edit && (row.Options & kDayBox)) {
      SendMessageW(hwnd, EM_LIMITTEXT, kDayBoxChars, 0);
    } else if (row.Type == Kind::Tab) {
      for (int i = 0; i < 2; ++i) {
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(kTabs[i]);
        SendMessageW(hwnd, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
      }
    }
  }

  // Stack every control in the table's order (see kLayout).
  for (const Row& row : kLayout)
    SetWindowPos(Control(row.Name), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // Bind the spinners. Binding aligns the spinner to the box's right end and narrows the box;
  // both then go back to their places in the table, where the spinner lies over the box's
  // right end inside its border, and the box keeps its digits clear of it.
  for (int i = 0; i < 2; ++i) {
    const Row& up = RowOf(updDay(i));
    const Row& box = RowOf(txtDay(i));
    HWND spinner = Control(updDay(i)), edit = Control(txtDay(i));
    SendMessageW(spinner, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageW(spinner, UDM_SETRANGE32, kDayMin, kDayMax);
    SendMessageW(spinner, UDM_SETPOS32, 0, i == 0 ? 180 : 90);
    SetWindowPos(edit, nullptr, Px(box.Left), Py(box.Top), Px(box.Width), Py(box.Height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(spinner, HWND_TOP, Px(up.Left), Py(up.Top), Px(up.Width), Py(up.Height),
                 SWP_NOACTIVATE);
    SendMessageW(edit, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, Px(up.Width)));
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

void FrmSettingWindow::ShowMessage(const std::wstring& text, const std::wstring& title, int style) {
  ::MessageBoxW(window_, text.c_str(), title.c_str(), static_cast<UINT>(style));
}

void FrmSettingWindow::Close() {
  if (closing_) return;
  closing_ = true;
  DestroyWindow(window_);
}

// --- Help ----------------------------------------------------------------------------------

std::wstring FrmSettingWindow::HelpPath() const {
  const std::wstring folder = AppFolder(platform_.shell);
  // Without the help file there is nothing to show; the help viewer would only complain.
  if (GetFileAttributesW((folder + kHelpFileName).c_str()) == INVALID_FILE_ATTRIBUTES) return {};
  if (!HtmlHelpEntry()) return {};
  return folder + kHelpPopupTopics;
}

// The help id of a control, or of the nearest container that has one.
static DWORD HelpIdOf(HWND hwnd, HWND top) {
  for (; hwnd && hwnd != top; hwnd = GetParent(hwnd))
    if (DWORD id = GetWindowContextHelpId(hwnd)) return id;
  return 0;
}

void FrmSettingWindow::ShowHelp(HWND control, POINT at) {
  const DWORD id = HelpIdOf(control, window_);
  if (!id) return;
  const std::wstring path = HelpPath();
  if (path.empty()) return;
  HH_POPUP popup = {};
  popup.cbStruct = sizeof popup;
  popup.idString = id;
  popup.pt = at;
  popup.clrForeground = static_cast<COLORREF>(-1);
  popup.clrBackground = static_cast<COLORREF>(-1);
  popup.rcMargins = RECT{-1, -1, -1, -1};
  HtmlHelpEntry()(window_, path.c_str(), HH_DISPLAY_TEXT_POPUP,
                  reinterpret_cast<DWORD_PTR>(&popup));
}

void FrmSettingWindow::ShowHelpMenu(HWND control) {
  const DWORD id = HelpIdOf(control, window_);
  if (!id) return;
  const std::wstring path = HelpPath();
  if (path.empty()) return;
  DWORD ids[] = {static_cast<DWORD>(GetDlgCtrlID(control)), id, 0, 0};
  HtmlHelpEntry()(control, path.c_str(), HH_TP_HELP_CONTEXTMENU, reinterpret_cast<DWORD_PTR>(ids));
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
  const Ctl c = Find(reinterpret_cast<HWND>(lParam));
  if (c == Ctl::Count || quiet_) return 0;
  if (code == BN_CLICKED &&
      (c == Ctl::chkRun0 || c == Ctl::chkRun1 || c == Ctl::chkRun2 || c == Ctl::chkRun3 ||
       c == Ctl::chkLAP0 || c == Ctl::chkLAP1 || c == Ctl::chkRoot)) {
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
  switch (message) {
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case DM_GETDEFID:
      return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_NEXTDLGCTL: {
      // The dialog keys (Tab, a label's access key) ask the window for this, as a dialog
      // would answer it: the given control, or the next or previous one in the Tab order.
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(window_, GetFocus(), wParam != 0);
      if (!target) return 0;
      ::SetFocus(target);
      if (GetFocus() == target && (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessageW(target, EM_SETSEL, 0, -1);
      return 0;
    }
    case WM_CLOSE:
      if (form_ && !closing_) form_->cmdCancel_Click();
      return 0;
    case WM_CTLCOLORSTATIC: {
      // The labels draw their text without a background of their own.
      const Ctl c = Find(reinterpret_cast<HWND>(lParam));
      if (c == Ctl::lblDay0 || c == Ctl::lblDay1 || c == Ctl::lblHead0 || c == Ctl::lblHead1 ||
          c == Ctl::lblHead2 || c == Ctl::Label3) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc,
                     GetSysColor(IsWindowEnabled(reinterpret_cast<HWND>(lParam)) ? COLOR_BTNTEXT
                                                                                 : COLOR_GRAYTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    }
    case WM_SETCURSOR:
      if (hourglass_) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      // Like a dialog: the focus goes back to the control that had it.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window_, focus)) lastFocus_ = focus;
      } else if (lastFocus_ && IsWindow(lastFocus_)) {
        ::SetFocus(lastFocus_);
      }
      return 0;
    case kRestoreTab:
      if (form_ && !closing_)
        SendMessageW(Control(Ctl::TabStrip1), TCM_SETCURSEL,
                     static_cast<WPARAM>(form_->SelectedTab() - 1), 0);
      return 0;
    case kDeferredFocus: {
      const int c = static_cast<int>(wParam);
      if (c >= 0 && c < kControlCount && !closing_) ::SetFocus(hwnd_[c]);
      return 0;
    }
    case WM_HELP: {
      const HELPINFO* info = reinterpret_cast<const HELPINFO*>(lParam);
      if (info->iContextType == HELPINFO_WINDOW)
        ShowHelp(static_cast<HWND>(info->hItemHandle), info->MousePos);
      return TRUE;
    }
    case WM_CONTEXTMENU:
      ShowHelpMenu(reinterpret_cast<HWND>(wParam));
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
  return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK FrmSettingWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<FrmSettingWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<FrmSettingWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

// A frame hosts controls: their notifications go on to the window, and it draws its own
// etched border with the caption on the top line.
LRESULT CALLBACK FrmSettingWindow::FrameProc(HWND hwnd, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_VSCROLL:
    case WM_HSCROLL:
      return SendMessageW(GetAncestor(hwnd, GA_ROOT), message, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      const auto* look = reinterpret_cast<const FrameLook*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      if (look && look->Border) {
        HGDIOBJ old = SelectObject(dc, look->Font);
        TEXTMETRICW tm;
        GetTextMetricsW(dc, &tm);
        RECT r;
        GetClientRect(hwnd, &r);
        r.top += tm.tmHeight / 2;
        DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
        if (!look->Caption.empty()) {
          RECT text{tm.tmAveCharWidth, 0, 0, tm.tmHeight};
          DrawTextW(dc, look->Caption.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
          text.right += 2;
          SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
          SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
          ExtTextOutW(dc, text.left + 1, 0, ETO_OPAQUE, &text, look->Caption.c_str(),
                      static_cast<UINT>(look->Caption.size()), nullptr);
        }
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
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
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace wisket::win32

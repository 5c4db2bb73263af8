/*
 * Runs a report table as a resizable window with its own message loop, which returns once the
 * window has been destroyed. Filtering, searching and sorting change the rows inside the table;
 * the list view holds no rows itself, so it is then given a new count or repainted and fetches its
 * texts through notifications. A single measuring function gives the places of the controls, the
 * first size and the smallest size the user can drag to. The DPI and the font are shared by
 * measuring, columns and controls and change together. Creation follows a fixed order, font,
 * window, controls, columns, rows, layout, because each step reads what an earlier one made.
 */
#include "apps/wiskrun/report_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "apps/common/dialog.h"
#include "apps/common/drawing.h"
#include "apps/common/window.h"
#include "engine/report_table.h"
#include "platform/file_system.h"
#include "platform/shell.h"
#include "platform/text_ids.h"
#include "platform/win32/file_system.h"
#include "support/messages.h"

namespace wisket::win32 {
namespace {

// The search box applies what was typed once typing pauses this long: a search runs over every
// row, which takes a noticeable moment at a million.
constexpr UINT_PTR kSearchTimer = 1;
constexpr UINT kSearchDelayMs = 250;
constexpr int kFontPoints = 9;
// The window's first client area at 96 DPI, before it is fitted to the work area.
constexpr int kStartWidth = 780, kStartHeight = 480;

struct ColumnLook {
  ReportColumn Column;
  int Width;  // at 96 DPI; at least the heading's
  int Format;
};
// The position in this array is also the list view's column number, by which clicks and text
// requests find their ReportColumn. Moving an entry therefore moves the column on screen without
// touching the table.
constexpr ColumnLook kColumns[kReportColumns] = {
    {ReportColumn::Address, 320, LVCFMT_LEFT}, {ReportColumn::Kind, 110, LVCFMT_LEFT},
    {ReportColumn::Size, 80, LVCFMT_RIGHT},    {ReportColumn::LastUsed, 130, LVCFMT_LEFT},
    {ReportColumn::Action, 110, LVCFMT_LEFT},  {ReportColumn::Reason, 340, LVCFMT_LEFT},
};

// The window's font: the face its language names in the string table where the system has it,
// otherwise the system's message font.
GdiFont NewFont(Shell& shell, Dpi dpi) {
  return WindowFont(dpi, shell.LoadText(IDS_WINDOW_FONT), kFontPoints, SHIFTJIS_CHARSET);
}

// Every place of the window, in pixels of its client area.
struct Places {
  std::array<RECT, 8> Rects{};  // in the order of kNames
  // What each control's text takes up, kept beside the rectangles for the layout report. The
  // list's entry stays zero.
  std::array<SIZE, 8> Needs{};
  SIZE Minimum{};  // the smallest client area that still holds every text
};
constexpr const char* kNames[] = {"summary", "filterLabel", "filter", "searchLabel",
                                  "search",  "list",        "save",   "close"};
constexpr int kIds[] = {kReportSummary, kReportFilterLabel, kReportFilter, kReportSearchLabel,
                        kReportSearch,  kReportList,        kReportSave,   kReportClose};
// Indexes controls_, both arrays of Places, kNames, kIds and the creation table in CreateControls,
// so all of them must keep this one order. It is also the order of creation, which Tab follows and
// by which a label's access key reaches the control after it.
enum Slot { kSummary, kFilterLabel, kFilter, kSearchLabel, kSearch, kList, kSave, kClose };

// Holds the shell, the table and the file system by reference, so all three must outlive it. A
// non-null window_ means that the window exists.
class ReportWindow final : private Window {
 public:
  ReportWindow(HINSTANCE instance, Shell& shell, ReportTable& table, FileSystem& files)
      : instance_(instance), shell_(shell), table_(table), files_(files) {}
  ~ReportWindow() override {
    // Needed when the loop ended without the user closing the window, for instance on WM_QUIT. The
    // members are still alive here, so OnMessage can handle the destruction messages.
    if (window_) DestroyWindow(window_);
  }
  ReportWindow(const ReportWindow&) = delete;
  ReportWindow& operator=(const ReportWindow&) = delete;

  int Run();

 private:
  bool Create();
  void CreateControls();
  void FillColumns();
  Places Measure(SIZE client) const;
  void LayOut();
  void ReportLayout(const Places& places) const;
  void SetFont(HFONT font);
  void OnDpiChanged(Dpi dpi, const RECT& suggested);
  void ApplyFilter();
  void SortBy(int column);
  void ShowSortArrows();
  void CopyAddress();
  void SaveAs();
  bool HandleKey(const MSG& msg);
  LRESULT OnNotify(const NMHDR& header);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  HWND Control(Slot s) const { return controls_[s]; }
  // Scales by the horizontal DPI, for heights too, and rounds to the nearest pixel: S(8) is 8 at
  // 96 DPI, 10 at 120 and 12 at 144.
  int S(int pixelsAt96) const { return MulDiv(pixelsAt96, dpi_.X, 96); }

  HINSTANCE instance_;
  Shell& shell_;
  ReportTable& table_;
  FileSystem& files_;
  // Null until CreateControls has run and again after WM_NCDESTROY; the size messages test the
  // list's entry before they measure anything.
  std::array<HWND, 8> controls_{};
  GdiFont font_;
  DialogBehaviour dialog_;
  Dpi dpi_;
  // -1 while no heading has been clicked: no arrow is shown, and the first click on any column
  // sorts ascending.
  int sortColumn_ = -1;
  bool ascending_ = true;
  // Ends the loop in Run in place of PostQuitMessage, so no WM_QUIT is left in the thread's queue
  // for a later message loop.
  bool closed_ = false;
  std::wstring layoutReport_;  // the file WISKET_LAYOUT_REPORT names, or empty
};

int ReportWindow::Run() {
  if (!Create()) return 1;
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  ::SetFocus(Control(kList));
  UpdateWindow(window_);

  MSG msg;
  // The flag is tested before GetMessageW, which would otherwise wait for a message after the
  // window has gone. Zero (WM_QUIT) and -1 (failure) end the loop as well.
  while (!closed_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (window_ && (msg.hwnd == window_ || IsChild(window_, msg.hwnd))) {
      // Must come before IsDialogMessageW, which would take Enter in the list or the search box as
      // a press of the default button.
      if (HandleKey(msg)) continue;
      // A message it accepts has already been dispatched, so going on to DispatchMessageW would
      // handle it twice.
      if (IsDialogMessageW(window_, &msg)) continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

// The window's own keys, before the dialog keys: Ctrl+F, Ctrl+S, and Enter in the list or the
// search box.
bool ReportWindow::HandleKey(const MSG& msg) {
  // Combinations with Alt arrive as WM_SYSKEYDOWN and so pass on to the dialog keys.
  if (msg.message != WM_KEYDOWN) return false;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  if (control && msg.wParam == 'F') {
    ::SetFocus(Control(kSearch));
    // Selects the whole text, so that typing replaces the previous search.
    SendMessageW(Control(kSearch), EM_SETSEL, 0, -1);
    return true;
  }
  if (control && msg.wParam == 'S') {
    SaveAs();
    return true;
  }
  if (msg.wParam == VK_RETURN && !control) {
    if (msg.hwnd == Control(kList)) {
      CopyAddress();
      return true;
    }
    if (msg.hwnd == Control(kSearch)) {
      // Enter searches at once; a timer still running from the last keystroke would repeat the
      // same search.
      KillTimer(window_, kSearchTimer);
      ApplyFilter();
      return true;
    }
  }
  return false;
}

bool ReportWindow::Create() {
  RegisterWindowClass(instance_, kReportWindowClass, Procedure, 0, false);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  layoutReport_ = LayoutReportPath();

  dpi_ = ScreenDpi();
  font_ = NewFont(shell_, dpi_);
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_CONTROLPARENT;
  const std::wstring title =
      shell_.LoadText(table_.Preview() ? IDS_PREVIEW_CAPTION : IDS_REPORT_CAPTION);
  // Starts as the whole screen, which stands if the work area cannot be read.
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // At most nine tenths of the work area. With one 1024 pixels wide, the limit is 921: at 96 DPI
  // the width stays 780, while at 144 DPI the wanted 1170 is cut to 921.
  const SIZE start{std::min<LONG>(S(kStartWidth), (work.right - work.left) * 9 / 10),
                   std::min<LONG>(S(kStartHeight), (work.bottom - work.top) * 9 / 10)};
  if (!CreateCentred(instance_, kReportWindowClass, title.c_str(), style, exStyle, start)) {
    // Leaves the destructor nothing to destroy.
    window_ = nullptr;
    return false;
  }
  SetIconsForDpi(instance_, dpi_.X);
  CreateControls();
  dialog_.SetButtons({Control(kClose), Control(kSave)});
  dialog_.SetFirstFocus(Control(kList));
  FillColumns();
  // Needs the filter's entries and the columns in place; it gives the list its first row count.
  ApplyFilter();
  LayOut();
  // A client area too small for the texts grows to what they need.
  const Places places = Measure(start);
  if (places.Minimum.cx > start.cx || places.Minimum.cy > start.cy) {
    // Each direction grows on its own: a start of 780 by 480 with a minimum of 800 by 300 becomes
    // 800 by 480. The resize sends WM_SIZE, which lays the controls out again.
    RECT frame{0, 0, std::max(start.cx, places.Minimum.cx), std::max(start.cy, places.Minimum.cy)};
    // Turns the client size into a window size. The left and top edges move below zero, hence the
    // differences taken in the next call.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return true;
}

void ReportWindow::CreateControls() {
  struct Made {
    const wchar_t* ClassName;
    DWORD Style;
    DWORD ExStyle;
    int Text;
  };
  // One row per Slot, in that order. A text id of 0 leaves the control empty. SS_NOPREFIX shows an
  // ampersand in the summary as it is, and LVS_OWNERDATA makes the list ask for texts instead of
  // storing them.
  const Made made[] = {
      {WC_STATICW, SS_LEFT | SS_NOPREFIX, 0, 0},
      {WC_STATICW, SS_LEFTNOWORDWRAP, 0, IDS_REPORT_FILTER},
      {WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 0},
      {WC_STATICW, SS_LEFTNOWORDWRAP, 0, IDS_REPORT_SEARCH},
      {WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 0},
      {WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SINGLESEL | WS_TABSTOP,
       WS_EX_CLIENTEDGE, 0},
      {WC_BUTTONW, BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP, 0, IDS_REPORT_SAVE},
      {WC_BUTTONW, BS_DEFPUSHBUTTON | BS_NOTIFY | WS_TABSTOP, 0, IDS_REPORT_CLOSE},
  };
  // The controls are created with no size; LayOut places them afterwards.
  for (int i = 0; i < 8; ++i) {
    const std::wstring text = made[i].Text ? shell_.LoadText(made[i].Text) : std::wstring();
    controls_[i] =
        CreateWindowExW(made[i].ExStyle, made[i].ClassName, text.c_str(),
                        WS_CHILD | WS_VISIBLE | made[i].Style, 0, 0, 0, 0, window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIds[i])), instance_, nullptr);
  }
  SetWindowTextW(Control(kSummary), table_.Summary().c_str());
  // ApplyFilter goes by position, 1 for deleted and 2 for kept, so the order here must match it.
  const int shown[] = {IDS_REPORT_SHOW_ALL,
                       table_.Preview() ? IDS_REPORT_SHOW_TO_DELETE : IDS_REPORT_SHOW_DELETED,
                       IDS_REPORT_SHOW_KEPT};
  for (int id : shown)
    SendMessageW(Control(kFilter), CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(shell_.LoadText(id).c_str()));
  SendMessageW(Control(kFilter), CB_SETCURSEL, 0, 0);
  ListView_SetExtendedListViewStyle(Control(kList), LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  SetFont(font_.get());
}

// The controls only borrow the font, so the caller must keep it alive until they have been given
// another. They are not redrawn here.
void ReportWindow::SetFont(HFONT font) {
  for (HWND control : controls_)
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void ReportWindow::FillColumns() {
  HWND list = Control(kList);
  for (int i = 0; i < kReportColumns; ++i) {
    std::wstring heading = table_.Heading(kColumns[i].Column);
    // A heading 60 pixels wide at 96 DPI asks for 60 + 28 = 88, which beats the 80 of the Size
    // column but would not widen the 110 of Kind.
    const SIZE text = TextExtent(list, font_.get(), heading, TextFormat{0, false});
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = kColumns[i].Format;
    // Room for the heading, its sort arrow and the margins.
    column.cx = std::max<int>(S(kColumns[i].Width), text.cx + S(28));
    column.pszText = heading.data();
    column.iSubItem = i;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(&column));
  }
}

// Where everything goes in a client area of `client`, from what the texts need in the window's
// font: the summary over the whole width (as many lines as it takes), the filter and the search
// box below it, the buttons at the bottom, and the list in all the room between.
Places ReportWindow::Measure(SIZE client) const {
  // Accepts any client size, even zero, and never lays out below the minimum: a smaller area gets
  // places that run past its edges instead of overlapping controls.
  Places p;
  const WindowDc dc(window_);
  // Declared after the device context, so it is destroyed before it.
  const Selected font(dc.get(), font_.get());
  const int lineHeight = FontCell(dc.get()).cy;
  const auto textSize = [&](const std::wstring& text, bool accessKeys, int wrapWidth) {
    // An empty text is measured as one space, so that it keeps the height of a line.
    return TextExtent(dc.get(), text.empty() ? L" " : text, TextFormat{wrapWidth, accessKeys});
  };
  const int margin = S(8), gap = S(6);
  const int boxHeight = lineHeight + S(8);
  const int buttonHeight = lineHeight + S(10);

  p.Needs[kFilterLabel] = textSize(WindowText(Control(kFilterLabel)), true, 0);
  p.Needs[kSearchLabel] = textSize(WindowText(Control(kSearchLabel)), true, 0);
  int widest = 0;
  const int items = static_cast<int>(SendMessageW(Control(kFilter), CB_GETCOUNT, 0, 0));
  for (int i = 0; i < items; ++i) {
    // CB_GETLBTEXTLEN leaves out the terminator that CB_GETLBTEXT writes, hence the extra
    // character, which is cut off again below.
    std::wstring item(
        static_cast<std::size_t>(SendMessageW(Control(kFilter), CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
    SendMessageW(Control(kFilter), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
    item.resize(wcslen(item.c_str()));
    widest = std::max<int>(widest, textSize(item, false, 0).cx);
  }
  // The drop-down arrow is taken to be as wide as a vertical scroll bar.
  const int arrow = SystemMetricForDpi(SM_CXVSCROLL, dpi_.X);
  p.Needs[kFilter] = SIZE{widest + arrow + S(8), lineHeight};
  p.Needs[kSearch] = SIZE{0, lineHeight + S(4)};
  for (Slot b : {kSave, kClose}) {
    const SIZE text = textSize(WindowText(Control(b)), true, 0);
    p.Needs[b] = SIZE{text.cx + S(12), text.cy + S(6)};
  }
  // A caption 60 pixels wide at 96 DPI gives 60 + 12 + 16 = 88, just the least width; one of 70
  // gives 98.
  const int saveWidth = std::max<int>(S(88), p.Needs[kSave].cx + S(16));
  const int closeWidth = std::max<int>(S(88), p.Needs[kClose].cx + S(16));
  const int filterWidth = p.Needs[kFilter].cx + S(4);
  const int minSearch = S(120);
  const int rowWidth = p.Needs[kFilterLabel].cx + S(4) + filterWidth + S(16) +
                       p.Needs[kSearchLabel].cx + S(4) + minSearch;
  const int minWidth = margin + std::max(rowWidth, saveWidth + gap + closeWidth) + margin;
  // Settled before the summary is measured, because the summary wraps at this width and its height
  // moves everything below it. Minimum.cy therefore depends on the width asked for.
  const int width = std::max<int>(client.cx, minWidth);
  const std::wstring summary = WindowText(Control(kSummary));
  p.Needs[kSummary] = textSize(summary, false, width - 2 * margin);
  const int summaryHeight = p.Needs[kSummary].cy;
  const int minListHeight = S(100);
  // The gaps lie below the summary, below the filter row and above the buttons. At 96 DPI, with
  // lines and summary 15 pixels high, this is 8 + 15 + 6 + 23 + 6 + 6 + 25 + 8 = 97, and the
  // smallest client height 197.
  const int fixedHeight =
      margin + summaryHeight + gap + boxHeight + gap + gap + buttonHeight + margin;
  p.Minimum = SIZE{minWidth, fixedHeight + minListHeight};
  const int height = std::max<int>(client.cy, p.Minimum.cy);

  int y = margin;
  p.Rects[kSummary] = RECT{margin, y, width - margin, y + summaryHeight};
  y += summaryHeight + gap;
  int x = margin;
  // Centres the labels on the taller boxes beside them; both labels share the top worked out from
  // the filter's.
  const int labelTop = y + (boxHeight - p.Needs[kFilterLabel].cy) / 2;
  p.Rects[kFilterLabel] =
      RECT{x, labelTop, x + p.Needs[kFilterLabel].cx, labelTop + p.Needs[kFilterLabel].cy};
  x += p.Needs[kFilterLabel].cx + S(4);
  p.Rects[kFilter] = RECT{x, y, x + filterWidth, y + boxHeight};
  x += filterWidth + S(16);
  p.Rects[kSearchLabel] =
      RECT{x, labelTop, x + p.Needs[kSearchLabel].cx, labelTop + p.Needs[kSearchLabel].cy};
  x += p.Needs[kSearchLabel].cx + S(4);
  // Takes what is left of the row; minWidth ensures that this is at least S(120).
  p.Rects[kSearch] = RECT{x, y, width - margin, y + boxHeight};
  y += boxHeight + gap;
  // The buttons are placed from the bottom up, and the list gets the rest. With the heights of the
  // example above and a client height of 480, the buttons start at 447 and the list runs from 58
  // to 441; at 197 it is exactly 100 high.
  const int buttonTop = height - margin - buttonHeight;
  p.Rects[kList] = RECT{margin, y, width - margin, buttonTop - gap};
  p.Rects[kSave] = RECT{margin, buttonTop, margin + saveWidth, buttonTop + buttonHeight};
  p.Rects[kClose] =
      RECT{width - margin - closeWidth, buttonTop, width - margin, buttonTop + buttonHeight};
  return p;
}

void ReportWindow::LayOut() {
  RECT client{};
  GetClientRect(window_, &client);
  const Places places = Measure(SIZE{client.right, client.bottom});
  // Moves all controls in one step. Each call may return a new handle, which replaces the old one;
  // null means that a call failed, and the remaining ones are then skipped.
  HDWP batch = BeginDeferWindowPos(8);
  for (int i = 0; i < 8; ++i) {
    const RECT& r = places.Rects[static_cast<std::size_t>(i)];
    // A drop-down list's height is that of its list, shown below the box when it opens.
    const int height = i == kFilter ? (r.bottom - r.top) * 6 : r.bottom - r.top;
    if (batch)
      batch = DeferWindowPos(batch, controls_[static_cast<std::size_t>(i)], nullptr, r.left, r.top,
                             r.right - r.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (batch) EndDeferWindowPos(batch);
  // The box of a drop-down list is as high as its font makes it; its items follow the box.
  SendMessageW(Control(kFilter), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
               places.Rects[kFilter].bottom - places.Rects[kFilter].top - S(6));
  ReportLayout(places);
}

// For the layout tests: when WISKET_LAYOUT_REPORT names a file, one line per control,
// "<name> <left> <top> <width> <height> <what its text needs, wide and high>" as placed in the
// client area, then "dpi <dpi> client <width> <height>".
void ReportWindow::ReportLayout(const Places& places) const {
  if (layoutReport_.empty()) return;
  std::string report;
  for (int i = 0; i < 8; ++i) {
    // Asks Windows for the real position, so the report shows where the controls ended up and not
    // what Measure wanted.
    RECT r{};
    GetWindowRect(controls_[static_cast<std::size_t>(i)], &r);
    // Converts the rectangle from screen to client coordinates as two points, its corners.
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
    const SIZE need = places.Needs[static_cast<std::size_t>(i)];
    report += std::string(kNames[i]) + " " + std::to_string(r.left) + " " + std::to_string(r.top) +
              " " + std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top) +
              " " + std::to_string(need.cx) + " " + std::to_string(need.cy) + "\n";
  }
  RECT client{};
  GetClientRect(window_, &client);
  report += "dpi " + std::to_string(dpi_.X) + " client " + std::to_string(client.right) + " " +
            std::to_string(client.bottom) + "\n";
  WriteLayoutReport(layoutReport_, report, ReportWrite::Replace);
}

// The window moved to a monitor of another DPI: a font of the new size, the columns scaled,
// the window where Windows suggests, laid out again.
void ReportWindow::OnDpiChanged(Dpi dpi, const RECT& suggested) {
  const Dpi before = dpi_;
  // Set before the font is made and the layout runs, since both read it; the former value is still
  // needed to scale the columns.
  dpi_ = dpi;
  // Keeps the former font alive until the function returns, because the controls use it until
  // SetFont hands them the new one.
  GdiFont old = std::move(font_);
  font_ = NewFont(shell_, dpi_);
  SetFont(font_.get());
  for (int i = 0; i < kReportColumns; ++i) {
    // Scales the present width, not the one in kColumns, so a column the user has dragged keeps
    // its proportion: 110 pixels going from 96 to 144 DPI become 165.
    const int width = ListView_GetColumnWidth(Control(kList), i);
    ListView_SetColumnWidth(Control(kList), i, MulDiv(width, dpi.X, before.X));
  }
  SetIconsForDpi(instance_, dpi.X);
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // SetWindowPos sends WM_SIZE only when the size changes, yet the new font needs a new layout in
  // either case.
  LayOut();
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void ReportWindow::ApplyFilter() {
  // With nothing chosen the answer is CB_ERR (-1), which counts as all.
  const LRESULT chosen = SendMessageW(Control(kFilter), CB_GETCURSEL, 0, 0);
  const ReportFilter filter = chosen == 1   ? ReportFilter::Deleted
                              : chosen == 2 ? ReportFilter::Kept
                                            : ReportFilter::All;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  table_.Show(filter, WindowText(Control(kSearch)));
  HWND list = Control(kList);
  // Index -1 addresses every row. Row numbers mean other entries after filtering, so a focus left
  // behind would make Enter copy an address the user had not picked.
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  // The list learns only the number of rows here and asks for their texts when it paints them.
  SendMessageW(list, LVM_SETITEMCOUNT, table_.Rows(), 0);
  if (table_.Rows() > 0) ListView_EnsureVisible(list, 0, FALSE);
  InvalidateRect(list, nullptr, TRUE);
  SetCursor(cursor);
}

// A click on a heading sorts by its column, ascending; a second click on the same heading
// turns the order round.
void ReportWindow::SortBy(int column) {
  // Guards the lookup in kColumns below.
  if (column < 0 || column >= kReportColumns) return;
  // Clicking column 2 twice and then column 4 sorts ascending, descending and ascending again.
  ascending_ = column == sortColumn_ ? !ascending_ : true;
  sortColumn_ = column;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  table_.Sort(kColumns[column].Column, ascending_);
  SetCursor(cursor);
  ShowSortArrows();
  // Sorting leaves the row count alone, so a repaint is enough to fetch the texts in their new
  // order.
  InvalidateRect(Control(kList), nullptr, TRUE);
}

void ReportWindow::ShowSortArrows() {
  HWND header = ListView_GetHeader(Control(kList));
  for (int i = 0; i < kReportColumns; ++i) {
    HDITEMW item = {};
    item.mask = HDI_FORMAT;
    // Reads the format first so that its other bits, such as the alignment, survive the change.
    // Both arrow bits are cleared on every column, which removes the arrow from the one sorted
    // before.
    Header_GetItem(header, i, &item);
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (i == sortColumn_) item.fmt |= ascending_ ? HDF_SORTUP : HDF_SORTDOWN;
    Header_SetItem(header, i, &item);
  }
}

void ReportWindow::CopyAddress() {
  const int row = ListView_GetNextItem(Control(kList), -1, LVNI_FOCUSED);
  // Without a focused row the index is -1, and nothing is copied.
  if (row < 0 || static_cast<std::size_t>(row) >= table_.Rows()) return;
  const std::wstring address = table_.Address(static_cast<std::size_t>(row));
  // Another program may hold the clipboard for a moment (a clipboard viewer reading it).
  bool open = false;
  // Gives up after 20 tries 25 ms apart, about half a second, during which the window does not
  // respond.
  for (int attempt = 0; attempt < 20 && !(open = OpenClipboard(window_) != FALSE); ++attempt)
    Sleep(25);
  if (!open) return;
  // Also makes this window the clipboard's owner, which has to happen before data is set.
  EmptyClipboard();
  // Counts the terminator that CF_UNICODETEXT requires: ten characters take 22 bytes.
  const std::size_t bytes = (address.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* to = GlobalLock(memory)) {
      memcpy(to, address.c_str(), bytes);
      GlobalUnlock(memory);
      // Once this succeeds the memory belongs to the system and must not be freed here; only after
      // a failure is it still ours.
      if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

void ReportWindow::SaveAs() {
  std::wstring types = shell_.LoadText(IDS_REPORT_FILE_TYPES) + L"||";
  // The dialog wants its filter as null-separated strings closed by an empty one. The string table
  // separates them with bars, so "A|*.a" plus the two added bars becomes A, *.a and the closing
  // empty string.
  std::replace(types.begin(), types.end(), L'|', L'\0');
  std::wstring name = shell_.LoadText(IDS_REPORT_FILE_NAME);
  // The suggested name stays at the front of a buffer large enough for a long path, which the
  // dialog overwrites with the user's choice.
  name.resize(std::max<std::size_t>(name.size(), 32768), L'\0');
  OPENFILENAMEW box = {};
  box.lStructSize = sizeof box;
  box.hwndOwner = window_;
  box.lpstrFilter = types.c_str();
  box.nFilterIndex = 1;
  box.lpstrFile = name.data();
  box.nMaxFile = static_cast<DWORD>(name.size());
  box.lpstrDefExt = L"csv";
  // OFN_NOCHANGEDIR keeps browsing in the dialog from changing the process's current directory.
  box.Flags =
      OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_EXPLORER;
  if (!GetSaveFileNameW(&box)) return;
  // Cuts the buffer at the terminator; the string would otherwise carry thousands of null
  // characters into the file name.
  name.resize(wcslen(name.c_str()));
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const Status saved = files_.ReplaceContents(name, table_.Csv());
  SetCursor(cursor);
  if (saved) return;
  const std::wstring text = WithSystemWords(
      FormatText(shell_.LoadText(IDS_REPORT_NOT_SAVED), {name}), saved.systemText());
  MessageBoxW(window_, text.c_str(), WindowText(window_).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

LRESULT ReportWindow::OnNotify(const NMHDR& header) {
  if (header.hwndFrom != Control(kList)) return 0;
  switch (header.code) {
    case NM_SETFOCUS:
      // The list reports its focus through WM_NOTIFY, the other controls through WM_COMMAND; both
      // have to reach dialog_ for the default button to follow.
      dialog_.FocusMoved(header.hwndFrom);
      return 0;
    case LVN_GETDISPINFOW: {
      // The answer is written into the notification's own structure, hence the const_cast.
      LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header))->item;
      if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return 0;
      // While ApplyFilter has shrunk the table but not yet set the new count, the list may still
      // ask for a row that is gone; it gets an empty text.
      if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= table_.Rows() ||
          item.iSubItem < 0 || item.iSubItem >= kReportColumns) {
        item.pszText[0] = L'\0';
        return 0;
      }
      const std::wstring text =
          table_.Cell(static_cast<std::size_t>(item.iItem), kColumns[item.iSubItem].Column);
      // Copies at most cchTextMax - 1 characters and always terminates, so a long text is cut to
      // the list's buffer.
      lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
      return 0;
    }
    case LVN_COLUMNCLICK:
      SortBy(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
      return 0;
    case LVN_ODFINDITEMW:
      // Answers that no row matches, so typing letters in the list does not move the focus.
      return -1;
  }
  return 0;
}

LRESULT ReportWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The dialog behaviour sees each message first and may settle it. The test of window_ keeps it
  // out while there is no window.
  if (LRESULT result = 0; window_ && dialog_.Handle(window_, message, wParam, lParam, result))
    return result;
  switch (message) {
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      // The default button follows the focus, as in a dialog.
      if (((id == kReportSave || id == kReportClose) && code == BN_SETFOCUS) ||
          (id == kReportSearch && code == EN_SETFOCUS) ||
          (id == kReportFilter && code == CBN_SETFOCUS))
        dialog_.FocusMoved(reinterpret_cast<HWND>(lParam));
      // lParam is zero when the command comes from no control, and IDCANCEL then closes the window
      // whatever its code.
      if (id == kReportClose && (code == BN_CLICKED || lParam == 0)) {
        DestroyWindow(window_);
      } else if (id == kReportSave && code == BN_CLICKED) {
        SaveAs();
      } else if (id == kReportFilter && code == CBN_SELCHANGE) {
        ApplyFilter();
      } else if (id == kReportSearch && code == EN_CHANGE) {
        // Setting a timer that is already running starts it afresh: three letters typed 100 ms
        // apart cause one search, 250 ms after the last.
        SetTimer(window_, kSearchTimer, kSearchDelayMs, nullptr);
      }
      return 0;
    }
    case WM_TIMER:
      if (wParam == kSearchTimer) {
        // Timers repeat until killed, so the search would otherwise run again every 250 ms.
        KillTimer(window_, kSearchTimer);
        ApplyFilter();
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      // A system brush, owned by Windows and not to be deleted. It gives the labels the colour of
      // a dialog's background.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SIZE:
      // Sizes also arrive while the window is being created, before there are controls to place.
      if (controls_[kList]) LayOut();
      return 0;
    case WM_GETMINMAXINFO:
      if (controls_[kList]) {
        // A zero size yields the narrowest window, where the summary wraps into the most lines, so
        // the height found also suffices at greater widths.
        const Places places = Measure(SIZE{0, 0});
        RECT frame{0, 0, places.Minimum.cx, places.Minimum.cy};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE)));
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{frame.right - frame.left, frame.bottom - frame.top};
        return 0;
      }
      break;
    case WM_DPICHANGED:
      OnDpiChanged(Dpi{LOWORD(wParam), HIWORD(wParam)}, *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_DESTROY:
      closed_ = true;
      return 0;
    case WM_NCDESTROY: {
      // DefWindowProcW still needs the handle after the member is cleared. Clearing it here, at
      // the window's last message, keeps the destructor and the loop in Run from using a dead
      // handle.
      HWND hwnd = window_;
      window_ = nullptr;
      controls_.fill(nullptr);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace

int ShowReportWindow(HINSTANCE instance, Shell& shell, ReportTable& table, FileSystem& files) {
  // The window lives only for this call, and Run returns after it has closed, so borrowing the
  // arguments by reference is enough.
  ReportWindow window(instance, shell, table, files);
  const int shown = window.Run();
  if (shown != 0)
    shell.ReportError(shell.LoadText(IDS_REPORT_CAPTION), shell.LoadText(IDS_REPORT_NOT_SHOWN));
  return shown;
}

int ShowReportWindow(HINSTANCE instance, Shell& shell, ReportTable& table) {
  // Outlives the window, because the call below returns only when the window is done.
  Win32FileSystem files;
  return ShowReportWindow(instance, shell, table, files);
}

}  // namespace wisket::win32

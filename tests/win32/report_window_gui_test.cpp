// The report window, driven from outside over a generated record (tools/report_sample): a
// million rows open and scroll, the layout fits in both languages at 96 and 192 DPI and at any
// size, the headings sort, the filter and the search narrow the rows, "Save as" writes the
// visible rows, and the keys do what they say.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "apps/wiskcfg/control_ids.h"
#include "apps/wiskrun/report_window.h"
#include "tests/win32/support/cache.h"
#include "tests/win32/support/favorites_page.h"
#include "tests/win32/support/harness.h"
#include "tools/utf8.h"

namespace wisket {
namespace {

using namespace wintest;
using win32::kReportWindowClass;

// The generated record's rows, as tools/report_sample makes them.
unsigned Kind(unsigned i) { return i % 3; }
// The server changes once every three rows, so a page, a history entry and a cookie share each
// number: rows 21, 22 and 23 are all on server 7. The numbers run from 0 to 96 and start again at
// row 291.
unsigned Server(unsigned i) { return (i / 3) % 97; }
// Rows 0, 5, 10 and so on are kept. Of a million rows that leaves 800,000 deleted, the number the
// summary is checked for.
bool Kept(unsigned i) { return i % 5 == 0; }
// The 1ull makes the product 64 bits wide: row 999,999 gives nearly 8 billion, too much for 32
// bits. Sizes lie between 100 and 900,099, and two rows share one only if their numbers differ by
// a multiple of 900,000, so in a short record a size names a single row.
unsigned long long SizeOf(unsigned i) { return (1ull * i * 7919) % 900000 + 100; }
std::wstring AddressOf(unsigned i) {
  wchar_t text[128];
  const wchar_t* pattern = Kind(i) == 0 ? L"http://www%02u.example.com/page%07u.html"
                           : Kind(i) == 1
                               ? L"Visited: user@http://www%02u.example.com/page%07u.html"
                               : L"Cookie:user@www%02u.example.com/%07u";
  // Each pattern takes the server and then the row number, in that order. The row number makes
  // every address different, so a cell's text tells which row it came from.
  swprintf(text, 128, pattern, Server(i), i);
  return text;
}

// A size as the list shows it ("12,345") as its number.
unsigned long long Bytes(const std::wstring& text) {
  unsigned long long n = 0;
  // Anything but a digit is skipped, so "12,345" becomes 12345 whatever the grouping sign. A text
  // without digits gives 0, which is below the smallest generated size and so cannot pass for it.
  for (wchar_t c : text)
    if (c >= L'0' && c <= L'9') n = n * 10 + static_cast<unsigned>(c - L'0');
  return n;
}

std::wstring FromUtf8(const std::string& s) { return tools::FromUtf8(s); }
std::wstring SampleTool() { return FromUnixPath(Env(L"WISKET_TOOLS")) + L"\\report_sample.exe"; }

// Memory lent in the window's process, for the list view messages that carry pointers.
class Remote {
 public:
  // Windows does not carry the structures of list view and header messages over to another
  // process, so they must lie in memory that the window's own process can read and write. The 4096
  // bytes hold one LVITEMW and, right behind it, up to 1000 characters of text.
  explicit Remote(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_)
      at_ = static_cast<char*>(
          VirtualAllocEx(process_, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  }
  // The memory goes before the handle, since freeing it needs the handle. MEM_RELEASE takes a size
  // of 0 and gives back the whole allocation.
  ~Remote() {
    if (at_) VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  // A copy would free the same memory and close the same handle a second time.
  Remote(const Remote&) = delete;
  Remote& operator=(const Remote&) = delete;

  std::wstring CellText(HWND list, int row, int column) const {
    LVITEMW item{};
    item.iSubItem = column;
    // This is an address in the window's process, just past the item, and must not be followed
    // here. The list writes the cell's text there.
    item.pszText = reinterpret_cast<wchar_t*>(at_ + sizeof item);
    item.cchTextMax = 1000;
    WriteProcessMemory(process_, at_, &item, sizeof item, nullptr);
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(at_));
    // The array is zeroed and one character longer than what is read back, so the text ends in a
    // null even if the read fails or fills all 1000 characters.
    wchar_t text[1001] = L"";
    ReadProcessMemory(process_, at_ + sizeof item, text, 1000 * sizeof(wchar_t), nullptr);
    return text;
  }
  // The heading's centre, in the header's client area.
  POINT HeadingCentre(HWND header, int column) const {
    // The header writes the rectangle to the start of the lent memory. The centre stays clear of
    // the heading's edges, where a press would begin to resize the column.
    SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(at_));
    RECT r{};
    ReadProcessMemory(process_, at_, &r, sizeof r, nullptr);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void Select(HWND list, int row) const {
    LVITEMW item{};
    // The mask names the bits that may change, so the row's other state bits stay as they are.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    WriteProcessMemory(process_, at_, &item, sizeof item, nullptr);
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(at_));
  }

 private:
  HANDLE process_ = nullptr;
  char* at_ = nullptr;
};

std::wstring ClipboardText() {
  std::wstring text;
  // Another program may hold the clipboard at this moment. The empty result then differs from the
  // expected address, and the caller's polling tries again.
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The text is copied while the memory is locked, because the data still belongs to the
      // clipboard and may not be used once that is closed.
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// GetFocus would answer only for the calling thread, so the focus is asked of the thread that owns
// the window. If the call fails, the zeroed structure gives null.
HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
  return info.hwndFocus;
}

// Open comes first in each test: it fills the window and list handles that the other helpers use.
// The helpers that change the view may return before the rows have followed, so the tests poll for
// the result with WaitFor or CountBecomes.
class ReportWindowTest : public testing::Test {
 protected:
  // A failed ASSERT leaves the test before it closes the window, so whatever still runs is ended
  // here.
  void TearDown() override {
    if (process_.started() && process_.Running()) process_.Kill();
  }

  // Gives false at the first step that fails: the start, the wait for the window, or the look-up
  // of its list. Callers wrap it in ASSERT_TRUE, as nothing after it works without these handles.
  bool Open(unsigned rows, Language language = Language::Inherited, bool preview = false) {
    std::wstring arguments = std::to_wstring(rows);
    if (preview) arguments += L" preview";
    process_ = Process::StartWith(SampleTool(), arguments, language);
    if (!process_.started()) return false;
    window_ = WaitForTopLevel(process_.pid(), kReportWindowClass, nullptr, kFirstWindowMs);
    if (!window_) return false;
    list_ = Get(win32::kReportList);
    return list_ != nullptr;
  }
  HWND Get(int id) const { return GetDlgItem(window_, id); }
  int Count() const { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }
  // Each call opens the process and lends memory anew. That is fine for a few dozen cells, but a
  // loop over a whole list should keep one Remote, as the preview test below does.
  std::wstring Cell(int row, int column) const {
    return Remote(list_).CellText(list_, row, column);
  }
  void ClickHeading(int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
    const POINT at = Remote(list_).HeadingCentre(header, column);
    // The clicks are posted, so this returns before the list is sorted, and callers must wait for
    // the first row to change.
    PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  void Choose(int filter) {
    HWND box = Get(win32::kReportFilter);
    // CB_SETCURSEL does not tell the parent that the choice changed, so the notification a user's
    // choice would cause is sent by hand on the next line. The tests expect 0 to show all rows, 1
    // the deleted and 2 the kept ones.
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(filter), 0);
    SendMessageW(window_, WM_COMMAND, MAKEWPARAM(win32::kReportFilter, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(box));
  }
  void Search(const std::wstring& text) {
    // Windows itself carries the text of WM_SETTEXT to the other process, so a pointer in this one
    // will do and no Remote is needed.
    SendMessageW(Get(win32::kReportSearch), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  bool CountBecomes(int expected) {
    return WaitFor([&] { return Count() == expected; }, 20000);
  }
  bool Foreground() {
    SetForegroundWindow(window_);
    // Windows may refuse or delay the request, so the result is read back. Keyboard input goes to
    // the foreground window, and without this the keys could land elsewhere.
    return WaitFor([&] { return GetForegroundWindow() == window_; }, 5000);
  }

  Process process_;
  HWND window_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(ReportWindowTest, AMillionRowsOpenAndScrollToTheLast) {
  ASSERT_TRUE(Open(1000000));
  EXPECT_EQ(Count(), 1000000);
  EXPECT_EQ(Cell(0, 0), AddressOf(0));
  SendMessageW(list_, LVM_ENSUREVISIBLE, 999999, FALSE);
  // The last row can only be in view if the top row is at most one page above it, and the check
  // allows a page of up to 99 rows.
  EXPECT_GE(SendMessageW(list_, LVM_GETTOPINDEX, 0, 0), 999900);
  EXPECT_EQ(Cell(999999, 0), AddressOf(999999));
  // Sorted by address, a million rows: the cookies come first.
  ClickHeading(0);
  // Row 2 is the first cookie, on server 00 and with the lowest row number, so its address sorts
  // before all others. Until the sort is done the cell still shows row 0, a page.
  EXPECT_TRUE(WaitFor([&] { return Cell(0, 0) == AddressOf(2); }, 60000))
      << tools::ToUtf8(Cell(0, 0));
  EXPECT_EQ(Count(), 1000000);
  // The headings come from the table, the summary too.
  EXPECT_NE(Text(Get(win32::kReportSummary)).find(L"800,000 entries deleted"), std::wstring::npos)
      << Text(Get(win32::kReportSummary));
}

// ---- Layout -----------------------------------------------------------------------------

struct Placed {
  std::string Name;
  // The numbers come in the order of the report's columns. With Left 10, Width 80 and NeedWidth 60
  // the text has 20 to spare and the control ends at 90.
  int Left = 0, Top = 0, Width = 0, Height = 0, NeedWidth = 0, NeedHeight = 0;
};
// Rows keeps the order of the report, and the layout test relies on it when it takes Rows[5] for
// the list. A Dpi of 0 means that no "dpi" line was read.
struct Layout {
  std::vector<Placed> Rows;
  int Dpi = 0, ClientWidth = 0, ClientHeight = 0;
};

// A missing or incomplete report gives nothing instead of a failure, so callers can poll with it
// while the program is still writing.
std::optional<Layout> ReadLayout(const std::wstring& path) {
  const std::optional<std::string> text = ReadBytes(path);
  if (!text) return std::nullopt;
  Layout layout;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    // Such a line has the form "dpi 96 client 640 480". The two label words are read only to step
    // over them.
    if (line.rfind("dpi ", 0) == 0) {
      std::string dpi, client;
      words >> dpi >> layout.Dpi >> client >> layout.ClientWidth >> layout.ClientHeight;
      continue;
    }
    Placed p;
    if (words >> p.Name >> p.Left >> p.Top >> p.Width >> p.Height >> p.NeedWidth >> p.NeedHeight)
      layout.Rows.push_back(p);
  }
  // Eight controls and a resolution make a complete report. Adding a control to the report means
  // changing this number, or every wait for a layout runs out.
  if (layout.Dpi == 0 || layout.Rows.size() != 8) return std::nullopt;
  return layout;
}

void ExpectFitsAndApart(const Layout& layout) {
  for (const Placed& p : layout.Rows) {
    SCOPED_TRACE(p.Name);
    EXPECT_GE(p.Width, p.NeedWidth) << "the text is cut off";
    EXPECT_GE(p.Height, p.NeedHeight) << "the text is cut off";
    EXPECT_GE(p.Left, 0);
    EXPECT_GE(p.Top, 0);
    EXPECT_LE(p.Left + p.Width, layout.ClientWidth) << "outside the window";
    EXPECT_LE(p.Top + p.Height, layout.ClientHeight) << "outside the window";
    for (const Placed& q : layout.Rows) {
      // Both are elements of one vector, so comparing their addresses compares their positions.
      // Each pair is checked once and no control against itself: 28 pairs for eight rows.
      if (&q <= &p) continue;
      // Edges that touch count as apart: a control ending at 100 does not overlap one starting at
      // 100.
      const bool apart = p.Left + p.Width <= q.Left || q.Left + q.Width <= p.Left ||
                         p.Top + p.Height <= q.Top || q.Top + q.Height <= p.Top;
      EXPECT_TRUE(apart) << p.Name << " and " << q.Name << " overlap";
    }
  }
}

TEST_F(ReportWindowTest, EveryTextFitsAndNothingOverlapsInEitherLanguageAtEveryDpiAndSize) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring reportPath = std::wstring(temp) + L"wisket-report-layout.txt";
  // This must come before Open, because a process receives its environment when it starts.
  SetEnvironmentVariableW(L"WISKET_LAYOUT_REPORT", reportPath.c_str());
  for (Language language : {Language::Inherited, Language::Japanese}) {
    SCOPED_TRACE(language == Language::Japanese ? "Japanese" : "English");
    // The old report is deleted before each step that makes the window write a new one. Otherwise
    // the wait could be met by the layout from the step before.
    DeleteFileW(reportPath.c_str());
    ASSERT_TRUE(Open(500, language, true));
    std::optional<Layout> layout;
    ASSERT_TRUE(WaitFor([&] { return (layout = ReadLayout(reportPath)).has_value(); }, 10000));
    EXPECT_EQ(layout->Dpi, 96);
    ExpectFitsAndApart(*layout);
    Sleep(500);
    Screenshot(language == Language::Japanese ? L"report-japanese" : L"report-english");

    // Squeezed as small as it goes, then large: the texts still fit, the list takes the room.
    const RECT before = ScreenRect(window_);
    for (SIZE size : {SIZE{200, 150}, SIZE{1200, 800}}) {
      SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
      DeleteFileW(reportPath.c_str());
      SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
      ASSERT_TRUE(WaitFor([&] { return (layout = ReadLayout(reportPath)).has_value(); }, 10000));
      ExpectFitsAndApart(*layout);
      // Only the 1200 pixel pass reaches this; at the small size the list cannot be that wide.
      if (size.cx > 1000) {
        EXPECT_GT(layout->Rows[5].Width, 1000) << "the list fills the width";
      }
    }
    SetWindowPos(window_, nullptr, 0, 0, before.right - before.left, before.bottom - before.top,
                 SWP_NOMOVE | SWP_NOZORDER);

    DeleteFileW(reportPath.c_str());
    ASSERT_TRUE(SendDpiChange(window_, 192, ScreenRect(window_)));
    // The return to the first size may also have written a report, still at 96 DPI. Waiting for
    // 192 keeps that one from being taken for the new layout.
    ASSERT_TRUE(
        WaitFor([&] { return (layout = ReadLayout(reportPath)).has_value() && layout->Dpi == 192; },
                10000));
    ExpectFitsAndApart(*layout);

    // The window is closed and its process awaited before the next language starts, since both
    // write to the same report path.
    PostMessageW(window_, WM_CLOSE, 0, 0);
    EXPECT_EQ(process_.WaitForExit(20000), std::optional<DWORD>(0));
  }
  // A null value removes the variable, so programs started by later tests do not see it.
  SetEnvironmentVariableW(L"WISKET_LAYOUT_REPORT", nullptr);
}

// ---- Sort, filter, search ---------------------------------------------------------------

TEST_F(ReportWindowTest, HeadingsSortBothWaysAndTheFilterAndSearchNarrowTheRows) {
  // A multiple of both 3 and 5, so the counts come out even: 1000 rows of each kind, 600 kept and
  // 2400 not.
  constexpr unsigned kRows = 3000;
  ASSERT_TRUE(Open(kRows));

  // Size, ascending, then descending on a second click.
  ClickHeading(2);
  // Starts at the highest possible value so that the first row replaces it. The expected ends are
  // computed from the generator's formula, not read from the list.
  unsigned long long smallest = ~0ull, largest = 0;
  for (unsigned i = 0; i < kRows; ++i) {
    smallest = std::min(smallest, SizeOf(i));
    largest = std::max(largest, SizeOf(i));
  }
  EXPECT_TRUE(WaitFor([&] { return Bytes(Cell(0, 2)) == smallest; }, 10000))
      << tools::ToUtf8(Cell(0, 2));
  for (int row = 1; row < 30; ++row) EXPECT_LE(Bytes(Cell(row - 1, 2)), Bytes(Cell(row, 2))) << row;
  ClickHeading(2);
  EXPECT_TRUE(WaitFor([&] { return Bytes(Cell(0, 2)) == largest; }, 10000))
      << tools::ToUtf8(Cell(0, 2));
  // Address: the cookies' addresses come first.
  ClickHeading(0);
  EXPECT_TRUE(WaitFor([&] { return Cell(0, 0).rfind(L"Cookie:", 0) == 0; }, 10000)) << Cell(0, 0);
  EXPECT_LT(Cell(0, 0), Cell(1, 0));

  // The filter, then a search within it; the search ignores case and looks in the reason too.
  Choose(2);
  ASSERT_TRUE(CountBecomes(static_cast<int>(kRows / 5)));
  for (int row = 0; row < 20; ++row) EXPECT_EQ(Cell(row, 4), L"Kept") << row;
  Choose(1);
  ASSERT_TRUE(CountBecomes(static_cast<int>(kRows - kRows / 5)));
  Choose(0);
  ASSERT_TRUE(CountBecomes(static_cast<int>(kRows)));

  // Server 41 has ten groups of three rows here, and its cookies are left out because their
  // addresses have no "page" in them: 20 rows. Server 7 has eleven groups, of which six contain a
  // kept row: 6 rows.
  int server41 = 0, site07 = 0;
  for (unsigned i = 0; i < kRows; ++i) {
    if (Server(i) == 41 && Kind(i) != 2) ++server41;
    if (Server(i) == 7 && Kept(i)) ++site07;
  }
  Search(L"WWW41.EXAMPLE.com/PAGE");
  EXPECT_TRUE(CountBecomes(server41));
  Search(L"site 07.URL");
  EXPECT_TRUE(CountBecomes(site07));
  Search(L"");
  EXPECT_TRUE(CountBecomes(static_cast<int>(kRows)));
  Search(L"nothing has this");
  EXPECT_TRUE(CountBecomes(0));
}

// ---- Save as and the keys ---------------------------------------------------------------

// A visible dialog box of the process other than `except`, or null when none comes.
HWND WaitForBox(DWORD pid, HWND except) {
  HWND box = nullptr;
  WaitFor(
      [&] {
        // "#32770" is the window class of the system's dialog boxes. If several are visible the
        // last one listed is taken, so a caller with one box already open passes it as `except`.
        for (HWND w : TopLevelWindows(pid))
          if (w != except && ClassName(w) == L"#32770" && IsWindowVisible(w)) box = w;
        return box != nullptr;
      },
      kFirstWindowMs);
  return box;
}

void Press(HWND box, int id) {
  // Posted, because the button may open another modal box: a sent message would not return until
  // that box was closed, and the test could not answer it.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

// The save box the window opened: its name box filled with `path`, then Save. The box, or null.
HWND SaveIn(DWORD pid, const std::wstring& path) {
  HWND box = WaitForBox(pid, nullptr);
  if (!box) return nullptr;
  HWND name = FindDescendantById(box, 1148);  // the name box (cmb13), or its plain edit
  if (!name) name = FindDescendantById(box, 1152);
  if (!name) return nullptr;
  // In a combo box the text sits in an Edit child, so that child gets the path. A plain edit has
  // no such child and is used directly.
  if (HWND edit = FindWindowExW(name, nullptr, L"Edit", nullptr)) name = edit;
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  Press(box, IDOK);
  // The box may still be open here, for instance behind a question about replacing the file, so
  // callers wait for it to go.
  return box;
}

TEST_F(ReportWindowTest, SaveAsWritesTheVisibleRowsForASpreadsheetAndTheKeysWork) {
  ASSERT_TRUE(Open(3000));
  ASSERT_TRUE(Foreground());

  // Ctrl+F goes to the search box.
  Keys({{VK_CONTROL, true}, {'F', true}, {'F', false}, {VK_CONTROL, false}});
  EXPECT_TRUE(WaitFor([&] { return FocusOf(window_) == Get(win32::kReportSearch); }, 5000));
  Search(L"site 07.url");
  int site07 = 0;
  for (unsigned i = 0; i < 3000; ++i)
    if (Server(i) == 7 && Kept(i)) ++site07;
  ASSERT_TRUE(CountBecomes(site07));

  // Ctrl+S: the visible rows, a heading row first, UTF-8 with a byte-order mark, CR LF, and a
  // reason with a comma quoted.
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring saved = std::wstring(temp) + L"wisket report \u00e9.csv";
  DeleteFileW(saved.c_str());
  Keys({{VK_CONTROL, true}, {'S', true}, {'S', false}, {VK_CONTROL, false}});
  HWND box = SaveIn(process_.pid(), saved);
  ASSERT_NE(box, nullptr);
  // SaveIn takes any visible dialog box of the process, so this one must be gone before the second
  // save looks for its own.
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }, 10000));
  std::optional<std::string> csv;
  ASSERT_TRUE(
      WaitFor([&] { return (csv = ReadBytes(saved)).has_value() && !csv->empty(); }, 10000));
  // The literal is split after the byte-order mark because a hex escape runs on over hex digits,
  // and the "Add" of "Address" would be swallowed. Searching backwards from position 0 matches
  // only at the start of the file.
  ASSERT_EQ(csv->rfind("\xEF\xBB\xBF"
                       "Address,Kind,Size,Last used,Action,Reason\r\n",
                       0),
            0u)
      << *csv;
  int lines = 0;
  // Stepping by 2 passes the pair just found. The six visible rows and the heading make seven line
  // ends.
  for (std::size_t at = 0; (at = csv->find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, site07 + 1);
  EXPECT_EQ(csv->find('\n'), csv->find("\r\n") + 1) << "lines end in CR LF";
  EXPECT_NE(csv->find(",Kept,\"a favourite's address is in it, Favorites\\News\\Site 07.url"),
            std::string::npos)
      << *csv;

  // A file that cannot be replaced: the window says so, names it, and stays; the file too.
  ASSERT_TRUE(WriteBytes(saved, "old"));
  SetFileAttributesW(saved.c_str(), FILE_ATTRIBUTE_READONLY);
  PostMessageW(window_, WM_COMMAND, MAKEWPARAM(win32::kReportSave, BN_CLICKED),
               reinterpret_cast<LPARAM>(Get(win32::kReportSave)));
  box = SaveIn(process_.pid(), saved);
  ASSERT_NE(box, nullptr);
  // The save box asks first whether to replace the file.
  HWND replace = WaitForBox(process_.pid(), box);
  ASSERT_NE(replace, nullptr);
  Press(replace, IDYES);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }, 10000));
  std::optional<MessageBoxView> failed = WaitForMessageBox(process_.pid(), kFirstWindowMs);
  ASSERT_TRUE(failed.has_value());
  EXPECT_NE(failed->text.find(saved), std::wstring::npos) << tools::ToUtf8(failed->text);
  EXPECT_TRUE(DismissMessageBox(*failed));
  EXPECT_EQ(ReadBytes(saved), std::optional<std::string>("old"));
  // DeleteFileW refuses a read-only file, so the attribute is cleared first.
  SetFileAttributesW(saved.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(saved.c_str());
  EXPECT_TRUE(IsWindow(window_));

  // Enter on a row copies its address, exactly.
  ASSERT_TRUE(Foreground());
  SetForegroundWindow(window_);
  Remote(list_).Select(list_, 1);
  // The focus cannot simply be set from another process. This message asks the window to move it
  // itself, and TRUE says that the first parameter is the control's handle.
  PostMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list_), TRUE);
  ASSERT_TRUE(WaitFor([&] { return FocusOf(window_) == list_; }, 5000));
  const std::wstring second = Cell(1, 0);
  Keys({{VK_RETURN, true}, {VK_RETURN, false}});
  EXPECT_TRUE(WaitFor([&] { return ClipboardText() == second; }, 5000)) << tools::ToUtf8(second);

  // Esc closes it.
  Keys({{VK_ESCAPE, true}, {VK_ESCAPE, false}});
  EXPECT_EQ(process_.WaitForExit(10000), std::optional<DWORD>(0));
}

// ---- The settings window's preview ------------------------------------------------------

// Puts the stand-in cleaner that records how it was started into the folder and points it at
// `log`, named `logName` in the temporary folder, with what an earlier run left there removed.
void UseEchoingCleaner(const ProgramFolder& folder, const wchar_t* logName, std::wstring& log) {
  // An ASSERT in a helper leaves only the helper, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE. FALSE lets the copy overwrite the cleaner already in the folder.
  ASSERT_TRUE(CopyFileW((FromUnixPath(Env(L"WISKET_TOOLS")) + L"\\preview_echo.exe").c_str(),
                        folder.Cleaner().c_str(), FALSE));
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  log = std::wstring(temp) + logName;
  for (const wchar_t* end : {L"", L".set", L".ticks", L".quit"}) DeleteFileW((log + end).c_str());
  SetEnvironmentVariableW(L"WISKET_ECHO_LOG", log.c_str());
}

// Preview starts the cleaner (here a stand-in that records how it was started) on temporary
// files that hold the window's unsaved option and unsaved tick; the user's settings file and
// shortcut stay as they were, the window keeps what was entered, and the files go when the
// cleaner ends.
TEST(SettingsPreview, HandsTheWindowAsItStandsToTheCleanerAndSavesNothing) {
  const std::string settings = " 8 \r\nne\r\nhomepage|members\r\n100\r\n40\r\n";
  ProgramFolder folder(settings);
  ASSERT_TRUE(folder.ok());
  std::wstring log;
  ASSERT_NO_FATAL_FAILURE(UseEchoingCleaner(folder, L"wisket-preview-echo.txt", log));
  const std::wstring fav = EmptyFavoritesFolder();
  ASSERT_FALSE(fav.empty());
  const std::string shortcut =
      "[InternetShortcut]\r\nURL=http://www.example.com/\r\n[Wisket]\r\nEx=Off\r\n";
  ASSERT_TRUE(WriteBytes(fav + L"\\Site.url", shortcut));

  Process settingsProgram = Process::Start(folder.SettingsProgram());
  HWND window =
      WaitForTopLevel(settingsProgram.pid(), win32::kSettingsWindowClass, nullptr, kFirstWindowMs);
  ASSERT_NE(window, nullptr);
  const auto get = [&](Ctl c) { return FindDescendantById(window, win32::ControlId(c)); };
  // The option: history too.
  SendMessageW(get(Ctl::chkRun0), BM_CLICK, 0, 0);
  ASSERT_EQ(SendMessageW(get(Ctl::chkRun0), BM_GETCHECK, 0, 0), BST_CHECKED);
  // The tick: the one shortcut, unticked in its file, ticked in the tree.
  FavoritesPage page;
  ASSERT_NO_FATAL_FAILURE(OpenFavoritesPage(settingsProgram.pid(), page));
  const std::map<std::wstring, HTREEITEM> items = page.Items();
  ASSERT_EQ(items.count(L"Site"), 1u);
  HTREEITEM item = items.at(L"Site");
  const auto ticked = [&] { return page.remote->Ticked(item); };
  // The file says Ex=Off, so the item must start unticked. Otherwise the key press below would
  // untick it and the preview would hold nothing unsaved.
  ASSERT_FALSE(ticked());
  PressSpace(page.tree, item);
  ASSERT_TRUE(WaitFor(ticked, 5000));

  PostMessageW(get(Ctl::cmdPreview), BM_CLICK, 0, 0);
  std::optional<std::string> args;
  ASSERT_TRUE(WaitFor([&] { return (args = ReadBytes(log)).has_value(); }, kFirstWindowMs));
  std::vector<std::string> lines;
  std::istringstream in(*args);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u) << *args;
  EXPECT_EQ(lines[0], "/preview");
  ASSERT_EQ(lines[1].rfind("/settings:", 0), 0u) << lines[1];
  ASSERT_EQ(lines[2].rfind("/ticks:", 0), 0u) << lines[2];
  // The prefixes "/settings:" and "/ticks:" are 10 and 7 characters long, and the rest of each
  // line is the path.
  const std::wstring settingsCopy = FromUtf8(lines[1].substr(10));
  const std::wstring ticksCopy = FromUtf8(lines[2].substr(7));
  // The history box adds 1 to the 8 on the first line, giving 9, and the other lines stay as they
  // were. The saved file still says 8, so the 9 can only come from the window.
  EXPECT_EQ(ReadBytes(log + L".set"),
            std::optional<std::string>(" 9 \r\nne\r\nhomepage|members\r\n100\r\n40\r\n"));
  const std::optional<std::string> ticks = ReadBytes(log + L".ticks");
  ASSERT_TRUE(ticks.has_value());
  // Windows paths ignore case, so the folder's spelling may differ from the one used here. The "+"
  // marks the shortcut as ticked.
  EXPECT_EQ(_stricmp(ticks->c_str(),
                     ("Wisket ticks 1\r\n+\t" + tools::ToUtf8(fav) + "\\Site.url\r\n").c_str()),
            0)
      << *ticks;
  EXPECT_TRUE(FileExists(settingsCopy));
  EXPECT_TRUE(FileExists(ticksCopy));

  // The cleaner ends: its files go; nothing of the user's has changed, the window neither.
  ASSERT_TRUE(WriteBytes(log + L".quit", ""));
  EXPECT_TRUE(WaitFor([&] { return !FileExists(settingsCopy) && !FileExists(ticksCopy); }, 20000));
  EXPECT_EQ(ReadBytes(folder.File(L"Wiskrun.set")), std::optional<std::string>(settings));
  EXPECT_EQ(ReadBytes(fav + L"\\Site.url"), std::optional<std::string>(shortcut));
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(SendMessageW(get(Ctl::chkRun0), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(ticked());
  SendMessageW(get(Ctl::cmdCancel), BM_CLICK, 0, 0);
  EXPECT_EQ(settingsProgram.WaitForExit(20000), std::optional<DWORD>(0));
  // Both files are read again after the program has ended, so a save made on closing would show as
  // well.
  EXPECT_EQ(ReadBytes(folder.File(L"Wiskrun.set")), std::optional<std::string>(settings));
  EXPECT_EQ(ReadBytes(fav + L"\\Site.url"), std::optional<std::string>(shortcut));
  SetEnvironmentVariableW(L"WISKET_ECHO_LOG", nullptr);
}

// The settings program closed while its preview still runs: it does not wait for the preview
// to end, and the preview's files, already read, go with it.
TEST(SettingsPreview, ClosingTheSettingsWindowDuringAPreviewRemovesItsFiles) {
  ProgramFolder folder(std::string(" 8 \r\nne\r\nhomepage|members\r\n100\r\n40\r\n"));
  ASSERT_TRUE(folder.ok());
  std::wstring log;
  ASSERT_NO_FATAL_FAILURE(UseEchoingCleaner(folder, L"wisket-preview-echo-close.txt", log));

  Process settingsProgram = Process::Start(folder.SettingsProgram());
  HWND window =
      WaitForTopLevel(settingsProgram.pid(), win32::kSettingsWindowClass, nullptr, kFirstWindowMs);
  ASSERT_NE(window, nullptr);
  PostMessageW(FindDescendantById(window, win32::ControlId(Ctl::cmdPreview)), BM_CLICK, 0, 0);
  std::optional<std::string> args;
  ASSERT_TRUE(WaitFor([&] { return (args = ReadBytes(log)).has_value(); }, kFirstWindowMs));
  std::vector<std::wstring> files;
  std::istringstream in(*args);
  // The path starts after the first colon, so the one in a drive letter stays: "/settings:C:\a"
  // gives "C:\a". The "/preview" line carries no path and is left out.
  for (std::string line; std::getline(in, line);)
    if (const std::size_t colon = line.find(':'); line.rfind("/preview", 0) != 0)
      files.push_back(FromUtf8(line.substr(colon + 1)));
  ASSERT_EQ(files.size(), 2u) << *args;

  SendMessageW(FindDescendantById(window, win32::ControlId(Ctl::cmdCancel)), BM_CLICK, 0, 0);
  EXPECT_EQ(settingsProgram.WaitForExit(20000), std::optional<DWORD>(0));
  for (const std::wstring& file : files) EXPECT_FALSE(FileExists(file)) << tools::ToUtf8(file);
  WriteBytes(log + L".quit", "");
  SetEnvironmentVariableW(L"WISKET_ECHO_LOG", nullptr);
}

// With the real cleaner: the preview's report shows what the window's unsaved option (history)
// and unsaved tick (a favourite unticked in its file) change, and nothing is deleted.
TEST(SettingsPreview, TheCleanersReportShowsTheUnsavedOptionAndTickAndDeletesNothing) {
  const std::string settings = " 8 \r\nne\r\nhomepage|members\r\n100\r\n40\r\n";
  ProgramFolder folder(settings);
  ASSERT_TRUE(folder.ok());
  const std::wstring fav = EmptyFavoritesFolder();
  ASSERT_FALSE(fav.empty());
  const std::string shortcut =
      "[InternetShortcut]\r\nURL=http://www.example.com/news/\r\n[Wisket]\r\nEx=Off\r\n";
  ASSERT_TRUE(WriteBytes(fav + L"\\Site.url", shortcut));
  const std::wstring news = L"http://www.example.com/news/today.html";
  const std::wstring other = L"http://other.example.org/page.html";
  const std::wstring visited = L"Visited: me@http://other.example.org/page.html";
  Commit(news);
  Commit(other);
  Commit(visited, URLHISTORY_CACHE_ENTRY);

  Process settingsProgram = Process::Start(folder.SettingsProgram());
  HWND window =
      WaitForTopLevel(settingsProgram.pid(), win32::kSettingsWindowClass, nullptr, kFirstWindowMs);
  ASSERT_NE(window, nullptr);
  const auto get = [&](Ctl c) { return FindDescendantById(window, win32::ControlId(c)); };
  SendMessageW(get(Ctl::chkRun0), BM_CLICK, 0, 0);
  FavoritesPage page;
  ASSERT_NO_FATAL_FAILURE(OpenFavoritesPage(settingsProgram.pid(), page));
  const std::map<std::wstring, HTREEITEM> items = page.Items();
  ASSERT_EQ(items.count(L"Site"), 1u);
  PressSpace(page.tree, items.at(L"Site"));
  ASSERT_TRUE(WaitFor([&] { return page.remote->Ticked(items.at(L"Site")); }, 5000));
  PostMessageW(get(Ctl::cmdPreview), BM_CLICK, 0, 0);

  // The report belongs to the cleaner, which the settings program started, so the test has no
  // process id for it and passes 0.
  HWND report = WaitForTopLevel(0, kReportWindowClass, nullptr, 60000);
  ASSERT_NE(report, nullptr);
  HWND list = GetDlgItem(report, win32::kReportList);
  std::map<std::wstring, std::wstring> actions;
  const Remote remote(list);
  const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row)
    actions[remote.CellText(list, row, 0)] = remote.CellText(list, row, 4);
  // Looking up an address that is not in the map gives an empty text, so a row missing from the
  // report fails these checks too.
  EXPECT_EQ(actions[news], L"Kept") << "kept by the unsaved tick";
  EXPECT_EQ(actions[other], L"Would delete");
  EXPECT_EQ(actions[visited], L"Would delete") << "deleted by the unsaved option";
  PostMessageW(report, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(report); }, 20000));

  // The history entry is among them: the report says it would be deleted, and it must still be in
  // the cache.
  for (const std::wstring& url : {news, other, visited})
    EXPECT_TRUE(InCache(url)) << tools::ToUtf8(url);
  EXPECT_EQ(ReadBytes(folder.File(L"Wiskrun.set")), std::optional<std::string>(settings));
  EXPECT_EQ(ReadBytes(fav + L"\\Site.url"), std::optional<std::string>(shortcut));
  EXPECT_TRUE(IsWindow(window));
  SendMessageW(get(Ctl::cmdCancel), BM_CLICK, 0, 0);
  EXPECT_EQ(settingsProgram.WaitForExit(20000), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace wisket

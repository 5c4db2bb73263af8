// The settings window measured from inside its own process (WISKET_LAYOUT_REPORT) in both
// languages, with several of the fonts Debian packages, at 96, 144 and 192 DPI: every text fits
// its control, no two controls of one container overlap unless they do in the table (a check
// box on a frame's edge, a page on the tab strip), every caption keeps air to its frame's border,
// rows and columns stay in line, a wrapped label stays in its row, and at 96 DPI with the face
// the table was drawn for the places are the table's. The cleaner's window likewise, started at
// each DPI: its texts fit, and its progress bar is centred.
//
// The default runs each language with its usual font, English with 9-point message fonts of
// Arial's widths and of DejaVu Sans, and Japanese in the fixed-pitch IPA face;
// WISKET_LAYOUT_MATRIX=full adds the Japanese window without its face (message font) and
// English in the fixed-pitch face.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "apps/wiskcfg/control_ids.h"
#include "apps/wiskcfg/setting_layout.h"
#include "tests/win32/support/harness.h"
#include "tools/utf8.h"

namespace wisket {
namespace {

using namespace wintest;

struct Placed {
  int Row, Parent, Left, Top, Width, Height, NeedWidth, NeedHeight;
  int TableLeft, TableTop, TableWidth, TableHeight;
  int Visible;
};
struct Report {
  std::vector<Placed> Rows;
  int Dpi = 0, ClientWidth = 0, ClientHeight = 0;
};

std::optional<Report> ReadReport(const std::wstring& path) {
  const std::optional<std::string> text = ReadBytes(path);
  if (!text) return std::nullopt;
  Report report;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    if (line.rfind("dpi ", 0) == 0) {
      std::string dpi, client;
      words >> dpi >> report.Dpi >> client >> report.ClientWidth >> report.ClientHeight;
      continue;
    }
    Placed p{};
    if (words >> p.Row >> p.Parent >> p.Left >> p.Top >> p.Width >> p.Height >> p.NeedWidth >>
        p.NeedHeight >> p.TableLeft >> p.TableTop >> p.TableWidth >> p.TableHeight >> p.Visible)
      report.Rows.push_back(p);
  }
  if (report.Dpi == 0 || report.Rows.size() != std::size(win32::kLayout)) return std::nullopt;
  return report;
}

// txtOrg's and txtStr's rows in the layout table.
constexpr int kOrganisationBox = 18, kServerBox = 20;

bool Overlap(int l1, int t1, int w1, int h1, int l2, int t2, int w2, int h2) {
  return l1 < l2 + w2 && l2 < l1 + w1 && t1 < t2 + h2 && t2 < t1 + h1;
}

// The page not shown (parked by the window) takes part in nothing.
bool Parked(const Report&, const Placed& p) {
  return win32::kLayout[p.Row].Type == win32::Kind::Page && !p.Visible;
}

void ExpectFitsAndApart(const Report& r, bool tableFont) {
  for (const Placed& p : r.Rows) {
    SCOPED_TRACE(testing::Message() << "row " << p.Row);
    EXPECT_GE(p.Width, p.NeedWidth) << "the text is cut off";
    EXPECT_GE(p.Height, p.NeedHeight) << "the text is cut off";
    if (tableFont && r.Dpi == 96 && p.Parent != -1) {
      // The stand-in face draws the organisation label 4 px wider than its place, into its
      // box: the box and the one in line with it move right by that, everything else stays.
      if (p.Row == kOrganisationBox || p.Row == kServerBox) {
        EXPECT_GE(p.Left, p.TableLeft);
        EXPECT_LE(p.Left, p.TableLeft + 4);
      } else {
        EXPECT_EQ(p.Left, p.TableLeft);
      }
      EXPECT_EQ(p.Top, p.TableTop);
    }
    for (const Placed& q : r.Rows) {
      if (q.Row <= p.Row || q.Parent != p.Parent || Parked(r, p) || Parked(r, q)) continue;
      if (Overlap(p.TableLeft, p.TableTop, p.TableWidth, p.TableHeight, q.TableLeft, q.TableTop,
                  q.TableWidth, q.TableHeight))
        continue;
      EXPECT_FALSE(Overlap(p.Left, p.Top, p.Width, p.Height, q.Left, q.Top, q.Width, q.Height))
          << "rows " << p.Row << " and " << q.Row << " overlap";
    }
    if (p.Parent == -1 && !Parked(r, p)) {
      EXPECT_LE(p.Left + p.Width, r.ClientWidth) << "outside the window";
      EXPECT_LE(p.Top + p.Height, r.ClientHeight) << "outside the window";
    }
  }
}

const win32::Row& TableRow(const Placed& p) { return win32::kLayout[p.Row]; }

const Placed* Find(const Report& r, int row) {
  for (const Placed& p : r.Rows)
    if (p.Row == row) return &p;
  return nullptr;
}

bool BorderedFrame(const win32::Row& row) {
  return row.Type == win32::Kind::Frame && (row.Options & win32::kBorder);
}

// In the table, a check box that carries a frame's title lies on its top edge.
bool OnTopEdge(const Placed& check, const Placed& frame) {
  return check.TableLeft >= frame.TableLeft &&
         check.TableLeft + check.TableWidth <= frame.TableLeft + frame.TableWidth &&
         check.TableTop < frame.TableTop + check.TableHeight &&
         check.TableTop + check.TableHeight > frame.TableTop;
}

// Where a caption's text ends, as measured: a right-aligned label's at its right end, any
// other's its need from its left.
int TextRight(const Placed& p) {
  return (TableRow(p).Options & win32::kRight) ? p.Left + p.Width : p.Left + p.NeedWidth;
}

// What a window laid out for its user looks like, with whatever font: every caption keeps air
// to the etched border of the frame it lies in or on, the check boxes of one row share a
// baseline (their text is centred in them), the text boxes of one frame share their left edge,
// frames that end together in the table end together, the page stays clear of the tab strip's
// border, the buttons end where the tab strip ends, and a wrapped label stays above every row
// below it.
void ExpectAirAlignedAndUnwrapped(const Report& r) {
  using win32::Kind;
  // The air, with the few pixels a caption as drawn may take beyond its measure.
  const int air = MulDiv(4 + 2, r.Dpi, 96);
  const int edge = 2;  // the etched border's width
  for (const Placed& p : r.Rows) {
    if (Parked(r, p)) continue;
    SCOPED_TRACE(testing::Message() << "row " << p.Row);
    const win32::Row& row = TableRow(p);
    const bool caption = row.Type == Kind::Check || row.Type == Kind::Label;
    if (caption && p.Parent >= 0 && BorderedFrame(win32::kLayout[p.Parent])) {
      const Placed* frame = Find(r, p.Parent);
      ASSERT_NE(frame, nullptr);
      EXPECT_LE(TextRight(p) + air, frame->Width - edge) << "into the frame's border";
    }
    for (const Placed& q : r.Rows) {
      if (q.Parent != p.Parent || q.Row == p.Row) continue;
      const win32::Row& other = TableRow(q);
      if (row.Type == Kind::Check && BorderedFrame(other) && OnTopEdge(p, q)) {
        EXPECT_LE(TextRight(p) + air, q.Left + q.Width - edge)
            << "into the border of the frame it lies on, row " << q.Row;
      }
      if (q.Row < p.Row) continue;
      const bool sameRow = p.Top < q.Top + q.Height && q.Top < p.Top + p.Height;
      if (row.Type == Kind::Check && other.Type == Kind::Check && sameRow) {
        EXPECT_LE(std::abs((2 * p.Top + p.Height) - (2 * q.Top + q.Height)), 2)
            << "not on one baseline with row " << q.Row;
      }
      if (row.Type == Kind::Edit && other.Type == Kind::Edit) {
        EXPECT_EQ(p.Left, q.Left) << "not in line with the box of row " << q.Row;
      }
      if (row.Type == Kind::Frame && other.Type == Kind::Frame &&
          p.TableLeft + p.TableWidth == q.TableLeft + q.TableWidth) {
        EXPECT_EQ(p.Left + p.Width, q.Left + q.Width) << "does not end with row " << q.Row;
      }
    }
    if (row.Type == Kind::Button) {
      // The buttons end where the tab strip ends, as in the table.
      const Placed* tab = nullptr;
      for (const Placed& q : r.Rows)
        if (TableRow(q).Type == Kind::Tab) tab = &q;
      ASSERT_NE(tab, nullptr);
      EXPECT_NEAR((tab->Left + tab->Width) - (p.Left + p.Width),
                  (tab->TableLeft + tab->TableWidth) - (p.TableLeft + p.TableWidth), 1)
          << "the buttons do not end with the tab strip";
    }
    if (row.Type == Kind::Page) {
      // The page lies on the tab strip's body, clear of its border.
      const Placed* tab = nullptr;
      for (const Placed& q : r.Rows)
        if (TableRow(q).Type == Kind::Tab) tab = &q;
      ASSERT_NE(tab, nullptr);
      EXPECT_LE(p.Left + p.Width + MulDiv(8, r.Dpi, 96), tab->Left + tab->Width)
          << "over the tab strip's border";
      EXPECT_LE(p.Top + p.Height + MulDiv(8, r.Dpi, 96), tab->Top + tab->Height)
          << "over the tab strip's border";
    }
    if (row.Type == Kind::Label && (row.Options & win32::kWrap)) {
      for (const Placed& q : r.Rows) {
        if (q.Parent == p.Parent && q.TableTop >= p.TableTop + p.TableHeight) {
          EXPECT_LE(p.Top + p.Height, q.Top) << "wraps into the row of row " << q.Row;
        }
      }
    }
  }
}

// A face the programs ask for, answered by another (empty: the system's own choice).
void Replace(const wchar_t* face, const std::wstring& by) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\Replacements", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  if (by.empty())
    RegDeleteValueW(key, face);
  else
    RegSetValueExW(key, face, 0, REG_SZ, reinterpret_cast<const BYTE*>(by.c_str()),
                   static_cast<DWORD>((by.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// Whether the prefix has the face (Wine would answer a missing one with another, silently).
bool FontInstalled(const wchar_t* face) {
  LOGFONTW want = {};
  want.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(want.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(dc, &want, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

struct Matrix {
  Language language;
  const wchar_t* japaneseFace;  // what stands in for "MS UI Gothic"; empty: nothing
  const wchar_t* messageFace;   // the message font; empty: the prefix's
  bool tableFont;               // the face the table was drawn for
  bool full;                    // only in the full matrix
  const char* why;
};

TEST(LayoutTest, EveryTextFitsAndNothingOverlapsInEitherLanguageAtEveryDpi) {
  const char* matrix = std::getenv("WISKET_LAYOUT_MATRIX");
  const bool full = matrix && std::string(matrix) == "full";
  const Matrix kSetups[] = {
      {Language::Japanese, L"IPAPGothic", L"", true, false, "Japanese, the table's face"},
      {Language::Inherited, L"IPAPGothic", L"", false, false, "English, the message font"},
      // Windows 10 and 11 use a 9-point message font: faces of its widths and wider.
      {Language::Inherited, L"", L"Liberation Sans", false, false, "English, 9 pt Arial's widths"},
      {Language::Inherited, L"", L"DejaVu Sans", false, false, "English in 9 pt DejaVu Sans"},
      {Language::Japanese, L"IPAGothic", L"", false, false, "Japanese, a fixed-pitch face"},
      {Language::Japanese, L"", L"DejaVu Sans", false, true, "Japanese without its face"},
      {Language::Inherited, L"", L"IPAGothic", false, true, "English in a fixed-pitch face"},
  };
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring reportPath = std::wstring(temp) + L"wisket-layout.txt";
  SetEnvironmentVariableW(L"WISKET_LAYOUT_REPORT", reportPath.c_str());
  for (const Matrix& setup : kSetups) {
    if (setup.full && !full) continue;
    SCOPED_TRACE(setup.why);
    for (const wchar_t* face : {setup.japaneseFace, setup.messageFace})
      ASSERT_TRUE(!*face || FontInstalled(face)) << "a face scripts/setup.sh installs is missing";
    Replace(L"MS UI Gothic", setup.japaneseFace);
    UseMessageFont(setup.messageFace);
    DeleteFileW(reportPath.c_str());
    ProgramFolder folder(std::string(" 8 \r\nne\r\nhomepage|members\r\n100\r\n40\r\n"));
    ASSERT_TRUE(folder.ok());
    Process settings = Process::Start(folder.SettingsProgram(), setup.language);
    HWND window =
        WaitForTopLevel(settings.pid(), win32::kSettingsWindowClass, nullptr, kFirstWindowMs);
    ASSERT_NE(window, nullptr);
    for (int dpi : {96, 144, 192}) {
      SCOPED_TRACE(testing::Message() << dpi << " DPI");
      if (dpi != 96) {
        DeleteFileW(reportPath.c_str());
        ASSERT_TRUE(SendDpiChange(window, dpi, ScreenRect(window)));
      }
      std::optional<Report> report;
      ASSERT_TRUE(WaitFor([&] { return (report = ReadReport(reportPath)).has_value(); }, 10000));
      EXPECT_EQ(report->Dpi, dpi);
      ExpectFitsAndApart(*report, setup.tableFont);
      ExpectAirAlignedAndUnwrapped(*report);
      printf("%s %d\n%s\n", setup.why, dpi, ReadBytes(reportPath)->c_str());

      if (setup.tableFont && dpi == 96) {
        EXPECT_EQ(report->ClientWidth, MulDiv(6510, 96, 1440));
        EXPECT_EQ(report->ClientHeight, MulDiv(6045, 96, 1440));
      }
    }
    SendMessageW(FindDescendantById(window, win32::ControlId(Ctl::cmdCancel)), BM_CLICK, 0, 0);
    EXPECT_TRUE(settings.WaitForExit(20000).has_value());
  }
  Replace(L"MS UI Gothic", L"IPAPGothic");
  UseMessageFont(L"");
}

// The screen's DPI as a program started from now on reads it.
void ScreenDpi(int dpi) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  const DWORD value = static_cast<DWORD>(dpi);
  RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                 sizeof value);
  RegCloseKey(key);
}

// The cleaner's window, started at each DPI: each phase's label fits the window right of the
// label's left edge, Cancel's caption its button, and the progress bar keeps the same margin
// left and right (within a pixel), in both languages and each message font of the matrix.
TEST(LayoutTest, TheCleanersTextsFitAndItsBarIsCentredInEitherLanguageAtEveryDpi) {
  const char* matrix = std::getenv("WISKET_LAYOUT_MATRIX");
  const bool full = matrix && std::string(matrix) == "full";
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring reportPath = std::wstring(temp) + L"wisket-cleaner-layout.txt";
  SetEnvironmentVariableW(L"WISKET_LAYOUT_REPORT", reportPath.c_str());
  struct Run {
    Language language;
    const wchar_t* messageFace;
    bool full;
  } const kRuns[] = {{Language::Inherited, L"", false},
                     {Language::Japanese, L"", false},
                     {Language::Inherited, L"Liberation Sans", false},
                     {Language::Inherited, L"DejaVu Sans", false},
                     {Language::Japanese, L"IPAGothic", false},
                     {Language::Inherited, L"IPAGothic", true}};
  for (const Run& run : kRuns) {
    if (run.full && !full) continue;
    SCOPED_TRACE(testing::Message()
                 << (run.language == Language::Japanese ? "Japanese " : "English ")
                 << tools::ToUtf8(run.messageFace));
    ASSERT_TRUE(!*run.messageFace || FontInstalled(run.messageFace));
    UseMessageFont(run.messageFace);
    for (int dpi : {96, 144, 192}) {
      SCOPED_TRACE(testing::Message() << dpi << " DPI");
      ScreenDpi(dpi);
      DeleteFileW(reportPath.c_str());
      // Every phase runs: history, cookies and old caches are on.
      ProgramFolder folder(std::string(" 99 \r\n\r\n\r\n100\r\n40\r\n"));
      ASSERT_TRUE(folder.ok());
      Process cleaner = Process::Start(folder.Cleaner(), run.language);
      ASSERT_TRUE(cleaner.WaitForExit(60000).has_value());
      std::istringstream lines(ReadBytes(reportPath).value_or(""));
      int texts = 0, bars = 0;
      for (std::string line; std::getline(lines, line);) {
        SCOPED_TRACE(line);
        std::istringstream words(line);
        std::string control;
        words >> control;
        if (control == "bar") {
          int left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0, drawnDpi = 0;
          ASSERT_TRUE(words >> left >> top >> right >> bottom >> width >> height >> drawnDpi);
          ++bars;
          EXPECT_EQ(drawnDpi, dpi);
          EXPECT_NEAR(left, width - right, 1) << "left and right margins";
          EXPECT_EQ(left, MulDiv(210, dpi, 1440));
          continue;
        }
        int needWidth = 0, needHeight = 0, width = 0, height = 0, drawnDpi = 0;
        ASSERT_TRUE(words >> needWidth >> needHeight >> width >> height >> drawnDpi);
        ++texts;
        EXPECT_EQ(drawnDpi, dpi);
        EXPECT_LE(needWidth, width) << "cut off";
        EXPECT_LE(needHeight, height) << "cut off";
      }
      EXPECT_GE(texts, 2 * 8) << "a line per control for each phase's label";
      EXPECT_GE(bars, 1) << "the bar was drawn";
    }
  }
  ScreenDpi(96);
  UseMessageFont(L"");
}

}  // namespace
}  // namespace wisket

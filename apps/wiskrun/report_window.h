#pragma once
// The report window: a finished run's record (or a preview's) as a summary line above a list of
// every entry the run decided about, with a filter, a search box and "Save as...". The list is
// virtual: the table holds the rows and the list view asks for the texts of the rows it shows,
// so a million rows open and scroll as fast as ten.
//
// The window is resizable and lays itself out from its texts in the window's font at the
// screen's DPI, again on every size change and when it moves to a monitor of another DPI.
// Keys: Tab and the access keys as in a dialog, Esc closes, Ctrl+F goes to the search box,
// Ctrl+S saves, Enter on a row copies its address to the clipboard.
#include <windows.h>

namespace wisket {
class FileSystem;
class ReportTable;
class Shell;
}  // namespace wisket

namespace wisket::win32 {

inline constexpr wchar_t kReportWindowClass[] = L"WisketReport";

// The controls' ids, by which programs that drive the window from outside find them. Close
// takes IDCANCEL, so that Esc presses it.
enum ReportControl : int {
  kReportSummary = 300,
  kReportFilterLabel,
  kReportFilter,  // a drop-down list: all, deleted, kept, in the order of ReportFilter
  kReportSearchLabel,
  kReportSearch,
  kReportList,
  kReportSave,
  kReportClose = IDCANCEL,
};

// Shows the table in the report window and returns when the user has closed it: 0, or 1 when
// the window could not be created (that is then reported in a message box). Saving writes the
// table's Csv through the platform's file system; a failed save is reported in a message box and
// the window stays.
int ShowReportWindow(HINSTANCE instance, Shell& shell, ReportTable& table);
// The same, saving through `files`.
int ShowReportWindow(HINSTANCE instance, Shell& shell, ReportTable& table, FileSystem& files);

}  // namespace wisket::win32

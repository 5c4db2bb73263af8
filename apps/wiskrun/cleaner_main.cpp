#include "apps/wiskrun/cleaner_main.h"

#include <memory>
#include <optional>
#include <vector>

#include "apps/common/exit_codes.h"
#include "apps/wiskrun/report_window.h"
#include "engine/command_line.h"
#include "engine/report_table.h"
#include "engine/run_log.h"
#include "engine/run_record.h"
#include "platform/text_ids.h"
#include "platform/win32/error.h"
#include "platform/win32/scratch.h"
#include "support/messages.h"
#include "support/shortcut_index.h"
#include "support/ticks_file.h"

namespace wisket::win32 {

namespace {

// The run's view with /quiet: no window, no box, no event to answer.
class QuietView final : public RunView, public Canvas {
 public:
  void SetCaption(const std::wstring&) override {}
  void SetCancelCaption(const std::wstring&) override {}
  void SetLabel(const std::wstring&) override {}
  void Show() override {}
  void RepaintNow() override {}
  void ProcessPendingEvents() override {}
  void ShowWarning(const std::wstring&, const std::wstring&) override {}
  Canvas& DeviceContext() override { return *this; }
  void FillRect(const Rect&, SystemBrush) override {}
  void DrawEdge(const Rect&, EdgeStyle, EdgeSides) override {}
  double TwipsPerPixelX() override { return 15.0; }
  double TwipsPerPixelY() override { return 15.0; }
};

std::wstring Version() {
  return std::to_wstring(WISKET_VERSION_MAJOR) + L"." + std::to_wstring(WISKET_VERSION_MINOR) +
         L"." + std::to_wstring(WISKET_VERSION_PATCH) + L"." +
         std::to_wstring(WISKET_VERSION_TWEAK);
}

std::wstring CommandLineFailureText(Shell& sh, const CommandLine& c) {
  int id = IDS_CMD_UNKNOWN;
  switch (c.Fault) {
    case CommandLineFault::NeedsValue:
      id = IDS_CMD_NEEDS_VALUE;
      break;
    case CommandLineFault::TakesNoValue:
      id = IDS_CMD_TAKES_NO_VALUE;
      break;
    case CommandLineFault::Twice:
      id = IDS_CMD_TWICE;
      break;
    case CommandLineFault::Conflict:
      id = IDS_CMD_CONFLICT;
      break;
    default:
      break;
  }
  return FormatText(sh.LoadText(id), {c.Argument, c.Other}) + L" " +
         sh.LoadText(IDS_CMD_NOTHING_DELETED) + L"\n\n" + sh.LoadText(IDS_CMD_USAGE);
}

// What a command line that failed still says plainly, each switch taken on its own: whether
// to stay quiet, and which log the failure goes to.
CleanerOptions WhatStillHolds(const std::wstring& arguments) {
  CleanerOptions o;
  for (const std::wstring& arg : SplitArguments(arguments)) {
    const CommandLine one = ParseCleanerArguments({arg});
    if (!one) continue;
    o.Quiet = o.Quiet || one.Options.Quiet;
    if (o.LogFile.empty()) o.LogFile = one.Options.LogFile;
  }
  return o;
}

// The ticks file of a preview from the settings window: read, or the report of why not.
std::optional<std::wstring> ReadTicks(Platform& sys, const std::wstring& path,
                                      TickOverrides& ticks) {
  Shell& sh = sys.Sh;
  const TicksStatus read = ReadTicksFile(sys.Files, path, ticks);
  if (read) return std::nullopt;
  const std::wstring text =
      !read.Read ? WithSystemWords(FormatText(sh.LoadText(IDS_TICKS_UNREADABLE), {path}),
                                   read.Read.systemText())
      : read.Line == 1
          ? FormatText(sh.LoadText(IDS_TICKS_NOT_TICKS), {path})
          : FormatText(sh.LoadText(IDS_TICKS_DAMAGED), {path, std::to_wstring(read.Line)});
  return text + L"\n\n" + sh.LoadText(IDS_CMD_NOTHING_DELETED);
}

}  // namespace

Status AppendToFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastErrorStatus(L"CreateFileW " + path);
  DWORD written = 0;
  const BOOL ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  Status status =
      ok && written == bytes.size() ? Status::Ok() : LastErrorStatus(L"WriteFile " + path);
  if (!CloseHandle(file) && status) status = LastErrorStatus(L"CloseHandle " + path);
  return status;
}

UINT CleanerMain(HINSTANCE instance, Win32Platform& platform, Platform& sys, RunHooks& hooks,
                 const std::wstring& arguments) {
  Shell& sh = sys.Sh;
  LogHeading heading;
  heading.Version = Version();
  heading.Time = sys.Time.LocalTime();
  std::vector<std::wstring> failures;
  // A failure before the run still goes into the log, when the log was named plainly.
  auto logOnly = [&](const CleanerOptions& o, const std::wstring& failure, UINT code) {
    if (!o.Quiet) sh.ReportError(kCleanerCaption, failure);
    if (!o.LogFile.empty()) AppendToFile(o.LogFile, RunLogText(sh, heading, nullptr, {failure}));
    return code;
  };

  const CommandLine command = ParseCleanerCommandLine(arguments);
  if (!command)
    return logOnly(WhatStillHolds(arguments), CommandLineFailureText(sh, command),
                   kExitBadCommandLine);
  const CleanerOptions& o = command.Options;
  if (o.Help) {
    if (!o.Quiet)
      MessageBoxW(nullptr, sh.LoadText(IDS_CMD_USAGE).c_str(), kCleanerCaption,
                  MB_OK | MB_ICONINFORMATION);
    return kExitCompleted;
  }

  Settings settings;
  heading.Preview = o.Preview;
  heading.SettingsPath = CleanerSettingsPath(sh, o.SettingsFile);
  std::wstring failure;
  switch (StartCleaner(sys, settings, o.SettingsFile, &failure)) {
    case Startup::AnotherInstance:
      return kExitCompleted;
    case Startup::SettingsFailed:
      return logOnly(o, failure, kExitSettingsFailed);
    case Startup::Run:
      break;
  }
  heading.Config = &settings;

  TickOverrides ticks;
  if (!o.TicksFile.empty())
    if (const std::optional<std::wstring> failed = ReadTicks(sys, o.TicksFile, ticks))
      return logOnly(o, *failed, kExitSettingsFailed);

  std::unique_ptr<RunRecord> record;
  if (o.Records())
    record = std::make_unique<RunRecord>(o.Preview, std::make_unique<Win32Scratch>());

  QuietView quiet;
  std::optional<ProgressWindow> window;
  RunView* view = &quiet;
  if (!o.Quiet) {
    hooks.Reached(RunHooks::Moment::WindowCreating);
    window.emplace(instance);
    hooks.Reached(RunHooks::Moment::WindowCreated);
    view = &hooks.View(*window);
    // The favourites lookup and any error report belong to the progress window.
    platform.shell.SetOwner(window->hwnd());
  }
  UINT code = kExitCompleted;
  ShortcutIndex index(sys.Profiles, sys.Files, ShortcutIndexFile(sh));
  {
    frmDialog dialog(settings, sys, *view);
    if (window) window->OnPaint([&hooks, &dialog] { hooks.Paint(dialog); });
    RunState& state = dialog.State();
    state.Record = record.get();
    state.Preview = o.Preview;
    state.Ticks = o.TicksFile.empty() ? nullptr : &ticks;
    state.Index = &index;
    dialog.Form_Initialize();
    hooks.Load(dialog, settings, sys, *view);
    hooks.Reached(RunHooks::Moment::Loaded);
    if (window) window->Close();
    hooks.Reached(RunHooks::Moment::Closed);
    platform.shell.SetOwner(nullptr);
    dialog.Form_Terminate();
    if (!dialog.FoundFavorites()) {
      code = kExitNoFavorites;
      failures.push_back(NoFavoritesText(sh));
      record.reset();
    }
  }

  if (!o.LogFile.empty()) {
    const Status wrote = AppendToFile(o.LogFile, RunLogText(sh, heading, record.get(), failures));
    if (!wrote) {
      if (!o.Quiet)
        sh.ReportError(kCleanerCaption,
                       WithSystemWords(FormatText(sh.LoadText(IDS_LOG_UNWRITABLE), {o.LogFile}),
                                       wrote.systemText()));
      if (code == kExitCompleted) code = kExitLogFailed;
    }
  }

  if (o.ShowsReport() && record) {
    const std::unique_ptr<ReportTable> table = MakeReportTable(sh, *record);
    if (ShowReportWindow(instance, sh, *table) != 0 && code == kExitCompleted)
      code = kExitReportFailed;
  }
  return code;
}

}  // namespace wisket::win32

#include "apps/wiskcfg/preview_run.h"

#include "platform/text_ids.h"
#include "platform/win32/error.h"
#include "support/messages.h"
#include "support/ticks_file.h"

namespace wisket::win32 {
namespace {

// A name of the temporary folder no other preview uses: the process id and a count.
std::wstring TemporaryFile(const wchar_t* extension) {
  static unsigned count = 0;
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  if (n == 0 || n > MAX_PATH) return {};
  return std::wstring(folder) + L"wisket-preview-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++count) + extension;
}

BOOL CALLBACK RaiseWindowOf(HWND window, LPARAM pid) {
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != static_cast<DWORD>(pid) || !IsWindowVisible(window) || GetWindow(window, GW_OWNER))
    return TRUE;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  return FALSE;
}

}  // namespace

PreviewRun::~PreviewRun() {
  if (!Running()) return;
  if (wait_) UnregisterWaitEx(wait_, INVALID_HANDLE_VALUE);
  wait_ = nullptr;
  WaitForInputIdle(process_.get(), 30000);
  process_.reset();
  RemoveFiles();
}

void PreviewRun::Report(Shell& shell, const std::wstring& text) {
  MessageBoxW(window_, text.c_str(), shell.LoadText(IDS_SETTINGS_CAPTION).c_str(),
              MB_OK | MB_ICONEXCLAMATION);
}

void PreviewRun::Start(Win32Platform& platform, const std::wstring& cleaner,
                       const Settings& settings, const std::vector<UnsavedTick>& ticks) {
  if (Running()) {
    EnumWindows(RaiseWindowOf, static_cast<LPARAM>(processId_));
    return;
  }
  Shell& shell = platform.shell;
  const std::wstring settingsFile = TemporaryFile(L".set");
  const std::wstring ticksFile = TemporaryFile(L".ticks");
  files_ = {settingsFile, ticksFile};
  if (const SettingsStatus written =
          WriteSettings(platform.files, platform.ansi, settingsFile, settings);
      !written) {
    RemoveFiles();
    if (written.Fault == SettingsFault::NotInCodePage ||
        written.Fault == SettingsFault::LineBreak) {
      const int label = written.Line == 3 ? IDS_LBL_HEAD1 : IDS_LBL_HEAD0;
      Report(shell, SettingsFailureText(shell, settingsFile, written,
                                        PlainCaption(shell.LoadText(label))));
    } else {
      Report(shell,
             WithSystemWords(FormatText(shell.LoadText(IDS_PREVIEW_NOT_WRITTEN), {settingsFile}),
                             written.System.systemText()));
    }
    return;
  }
  if (const Status written = platform.files.ReplaceContents(ticksFile, TicksFileText(ticks));
      !written) {
    RemoveFiles();
    Report(shell, WithSystemWords(FormatText(shell.LoadText(IDS_PREVIEW_NOT_WRITTEN), {ticksFile}),
                                  written.systemText()));
    return;
  }

  // The cleaner by its full path as the application name, never through a search path.
  std::wstring commandLine = L"\"" + cleaner + L"\" /preview /settings:\"" + settingsFile +
                             L"\" /ticks:\"" + ticksFile + L"\"";
  const std::wstring folder = cleaner.substr(0, cleaner.find_last_of(L'\\') + 1);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(cleaner.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
    const Status failed = LastErrorStatus(L"Cannot start " + cleaner);
    RemoveFiles();
    Report(shell, WithSystemWords(FormatText(shell.LoadText(IDS_PREVIEW_NOT_STARTED), {cleaner}),
                                  failed.systemText()));
    return;
  }
  CloseHandle(info.hThread);
  process_.reset(info.hProcess);
  processId_ = info.dwProcessId;
  if (!RegisterWaitForSingleObject(&wait_, process_.get(), OnEnded, this, INFINITE,
                                   WT_EXECUTEONLYONCE))
    wait_ = nullptr;
}

void CALLBACK PreviewRun::OnEnded(void* self, BOOLEAN) {
  auto* run = static_cast<PreviewRun*>(self);
  PostMessageW(run->window_, run->ended_, 0, 0);
}

void PreviewRun::Ended() {
  if (!Running() || WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) return;
  if (wait_) UnregisterWaitEx(wait_, INVALID_HANDLE_VALUE);
  wait_ = nullptr;
  process_.reset();
  processId_ = 0;
  RemoveFiles();
}

void PreviewRun::RemoveFiles() {
  for (const std::wstring& file : files_)
    if (!file.empty()) DeleteFileW(file.c_str());
  files_.clear();
}

}  // namespace wisket::win32

// cancel_timing: how soon the cleaner answers its Cancel button.
//
//   cancel_timing <Wiskrun.exe> [delay ms, default 500] [--phase TEXT]
//
// Starts the cleaner, waits for its progress window, clicks Cancel `delay` milliseconds after
// the window appeared (with --phase: after its label began with TEXT, the phase's caption), and
// prints the label at the click, the milliseconds from the click until the window was gone and
// until the process ended, and the exit code (2 for a cancelled run). The label is read from
// what the window manager keeps, which asks nothing of the cleaner. Not part of the tests.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/started_window.h"

namespace {

std::wstring KeptText(HWND window) {
  wchar_t buffer[512] = {};
  const int n = window ? InternalGetWindowText(window, buffer, ARRAYSIZE(buffer)) : 0;
  return std::wstring(buffer, n > 0 ? n : 0);
}

std::string Utf8(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring phase;
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) {
    if (std::wstring(argv[i]) == L"--phase" && i + 1 < argc)
      phase = argv[++i];
    else
      args.emplace_back(argv[i]);
  }
  if (args.empty() || args.size() > 2) {
    std::fprintf(stderr, "usage: cancel_timing <Wiskrun.exe> [delay ms] [--phase TEXT]\n");
    return 2;
  }
  const std::wstring program = args[0];
  const DWORD delay = args.size() == 2 ? static_cast<DWORD>(_wtoi(args[1].c_str())) : 500;
  PROCESS_INFORMATION process{};
  if (!timing::StartInItsFolder(program, process)) {
    std::fprintf(stderr, "cancel_timing: cannot start the cleaner (%lu)\n", GetLastError());
    return 1;
  }
  HWND window = timing::WaitForTopWindow(process.dwProcessId, L"frmDialog", nullptr);
  HWND button = window ? FindWindowExW(window, nullptr, L"Button", nullptr) : nullptr;
  if (!button) {
    std::fprintf(stderr, "cancel_timing: no progress window with a button\n");
    TerminateProcess(process.hProcess, 3);
    return 1;
  }
  HWND label = FindWindowExW(window, nullptr, L"Static", nullptr);
  // Each phase shows its caption in the label.
  while (!phase.empty() && KeptText(label).compare(0, phase.size(), phase) != 0 &&
         WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
    Sleep(1);
  Sleep(delay);
  const std::wstring phaseText = KeptText(label);
  LARGE_INTEGER frequency, clicked, ended;
  QueryPerformanceFrequency(&frequency);
  const bool running = WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
  QueryPerformanceCounter(&clicked);
  PostMessageW(button, BM_CLICK, 0, 0);
  LARGE_INTEGER gone{};
  while (WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT) {
    if (gone.QuadPart == 0 && !IsWindowVisible(window)) QueryPerformanceCounter(&gone);
  }
  QueryPerformanceCounter(&ended);
  if (gone.QuadPart == 0) gone = ended;
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  auto ms = [&](const LARGE_INTEGER& t) {
    return static_cast<double>(t.QuadPart - clicked.QuadPart) * 1000.0 /
           static_cast<double>(frequency.QuadPart);
  };
  std::printf(
      "%s in \"%s\": window gone after %.0f ms, process ended after %.0f ms, exit code %lu\n",
      running ? "cancel clicked" : "ended before the click", Utf8(phaseText).c_str(), ms(gone),
      ms(ended), code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

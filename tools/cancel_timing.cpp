// cancel_timing: how soon the cleaner answers its Cancel button.
//
//   cancel_timing <Wiskrun.exe> [delay ms, default 500]
//
// Starts the cleaner, waits for its progress window, clicks Cancel `delay` milliseconds after
// the window appeared, and prints the milliseconds from the click until the window was gone and
// until the process ended, with its exit code (2 for a cancelled run). Not part of the tests.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tools/started_window.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: cancel_timing <Wiskrun.exe> [delay ms]\n");
    return 2;
  }
  const std::wstring program = argv[1];
  const DWORD delay = argc == 3 ? static_cast<DWORD>(_wtoi(argv[2])) : 500;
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
  Sleep(delay);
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
  std::printf("%s: window gone after %.0f ms, process ended after %.0f ms, exit code %lu\n",
              running ? "cancel clicked" : "ended before the click", ms(gone), ms(ended), code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

// The clock, the waits and the sums the timing tools share.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace timing {

// Milliseconds on the performance counter.
inline double Now() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Waits until the window has drawn what is pending and answers a message.
inline void Settle(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &answer);
}

// Ends the started program without a word if it still runs, and lets go of its handles.
inline void EndProgram(PROCESS_INFORMATION& process) {
  if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process.hProcess, 3);
    WaitForSingleObject(process.hProcess, 30000);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

// The median, 0 for no values.
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// part / whole, 0 when there is no whole to compare with.
inline double Ratio(double part, double whole) { return whole > 0 ? part / whole : 0.0; }

// The folder this tool lies in (the build's tools\ folder).
inline std::wstring ToolsFolder() {
  wchar_t self[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring path = self;
  return path.substr(0, path.find_last_of(L'\\'));
}

// The settings program the build put beside the tools\ folder.
inline std::wstring BuiltSettingsProgram() {
  const std::wstring tools = ToolsFolder();
  return tools.substr(0, tools.find_last_of(L'\\')) + L"\\dist\\Wiskcfg.exe";
}

}  // namespace timing

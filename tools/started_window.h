// For the timing tools: starting a program of the build and waiting for its window.
#pragma once

#include <windows.h>

#include <cwchar>
#include <string>

namespace timing {

// Starts `program` (a full path, never searched for) with its own folder as the current one.
inline bool StartInItsFolder(const std::wstring& program, PROCESS_INFORMATION& process) {
  const std::wstring folder = program.substr(0, program.find_last_of(L'\\'));
  std::wstring command = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  return CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process) != FALSE;
}

struct TopWindowSearch {
  DWORD pid;
  const wchar_t* className;  // any class when null
  const wchar_t* caption;    // any caption when null
  HWND found;
};

inline BOOL CALLBACK MatchTopWindow(HWND hwnd, LPARAM p) {
  auto* s = reinterpret_cast<TopWindowSearch*>(p);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != s->pid || !IsWindowVisible(hwnd)) return TRUE;
  wchar_t text[128] = L"";
  if (s->className &&
      (GetClassNameW(hwnd, text, ARRAYSIZE(text)) == 0 || std::wcscmp(text, s->className) != 0))
    return TRUE;
  if (s->caption &&
      (GetWindowTextW(hwnd, text, ARRAYSIZE(text)) < 0 || std::wcscmp(text, s->caption) != 0))
    return TRUE;
  s->found = hwnd;
  return FALSE;
}

// The process's first visible top-level window of that class and caption, waited for up to
// 30 s; null when none appeared.
inline HWND WaitForTopWindow(DWORD pid, const wchar_t* className, const wchar_t* caption) {
  TopWindowSearch s{pid, className, caption, nullptr};
  for (int i = 0; i < 3000 && !s.found; ++i) {
    EnumWindows(MatchTopWindow, reinterpret_cast<LPARAM>(&s));
    if (!s.found) Sleep(10);
  }
  return s.found;
}

}  // namespace timing

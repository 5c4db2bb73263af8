// Starting a program of the build and finding its windows from outside: for the timing tools
// and the Wine tests' harness alike.
#pragma once

#include <windows.h>

#include <algorithm>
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

inline std::wstring WindowClass(HWND window) {
  wchar_t buffer[256] = {};
  const int n = GetClassNameW(window, buffer, ARRAYSIZE(buffer));
  return std::wstring(buffer, n > 0 ? n : 0);
}

// The window's text through WM_GETTEXT (which crosses processes for captions of controls);
// when the owner answers no message within a second, the text the window manager keeps, which
// needs no answer.
inline std::wstring WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &length)) {
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    if (SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                            SMTO_ABORTIFHUNG, 1000, &got)) {
      text.resize(std::min<size_t>(got, length));
      return text;
    }
  }
  wchar_t buffer[1024] = {};
  const int n = InternalGetWindowText(window, buffer, ARRAYSIZE(buffer));
  return std::wstring(buffer, n > 0 ? n : 0);
}

struct TopWindowSearch {
  DWORD pid;                 // any process when 0
  const wchar_t* className;  // any class when null
  const wchar_t* caption;    // any caption when null
  bool visibleOnly;
  HWND found;
};

inline BOOL CALLBACK MatchTopWindow(HWND hwnd, LPARAM p) {
  auto* s = reinterpret_cast<TopWindowSearch*>(p);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (s->pid != 0 && pid != s->pid) return TRUE;
  if (s->visibleOnly && !IsWindowVisible(hwnd)) return TRUE;
  if (s->className && WindowClass(hwnd) != s->className) return TRUE;
  if (s->caption && WindowText(hwnd) != s->caption) return TRUE;
  s->found = hwnd;
  return FALSE;
}

// The first top-level window of the process (any process when pid is 0) of that class and
// caption, or null.
inline HWND FindTopWindow(DWORD pid, const wchar_t* className, const wchar_t* caption,
                          bool visibleOnly) {
  TopWindowSearch s{pid, className, caption, visibleOnly, nullptr};
  EnumWindows(MatchTopWindow, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// The process's first visible top-level window of that class and caption, waited for up to
// 30 s; null when none appeared.
inline HWND WaitForTopWindow(DWORD pid, const wchar_t* className, const wchar_t* caption) {
  for (int i = 0; i < 3000; ++i) {
    if (HWND found = FindTopWindow(pid, className, caption, true)) return found;
    Sleep(10);
  }
  return nullptr;
}

struct ChildIdSearch {
  int id;
  HWND found;
};

inline BOOL CALLBACK MatchChildId(HWND hwnd, LPARAM p) {
  auto* s = reinterpret_cast<ChildIdSearch*>(p);
  if (GetDlgCtrlID(hwnd) != s->id) return TRUE;
  s->found = hwnd;
  return FALSE;
}

// The first window below `window`, at any depth, with that control id, or null.
inline HWND FindChildById(HWND window, int id) {
  ChildIdSearch s{id, nullptr};
  EnumChildWindows(window, MatchChildId, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

}  // namespace timing

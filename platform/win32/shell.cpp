#include "platform/win32/shell.h"

#include <shlobj.h>

#include <vector>

#include "platform/win32/error.h"

namespace wisket::win32 {

// Special folders are named by the platform's own numbers.
static_assert(kCsidlFavorites == CSIDL_FAVORITES);
static_assert(kCsidlLocalAppData == CSIDL_LOCAL_APPDATA);

std::wstring Win32Shell::SpecialFolder(int csidl) {
  ItemList items;
  // The result code says no more than an empty item list does.
  SHGetSpecialFolderLocation(owner_, csidl, items.out());
  if (!items) return std::wstring();
  wchar_t path[MAX_PATH] = {};
  if (!SHGetPathFromIDListW(items.get(), path)) return std::wstring();
  return std::wstring(path);
}

std::wstring Win32Shell::LoginName() {
  // 255 characters with the terminating NUL: a longer name reads as no name.
  wchar_t name[255] = {};
  DWORD size = 255;
  if (!GetUserNameW(name, &size) || size == 0) return std::wstring();
  // The size reported counts the terminating NUL.
  return std::wstring(name, size - 1);
}

std::wstring Win32Shell::ProgramFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  DWORD n = 0;
  for (;;) {
    n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::wstring();
    // A full buffer means the name was cut (with or without ERROR_INSUFFICIENT_BUFFER).
    if (n < buffer.size()) break;
    if (buffer.size() >= 32768) return std::wstring();
    buffer.resize(buffer.size() * 2);
  }
  std::wstring path(buffer.data(), n);
  const std::size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return std::wstring();
  // At a drive root the folder is "C:\", not the drive-relative "C:".
  if (slash > 0 && path[slash - 1] == L':') return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

bool Win32Shell::AnotherInstanceRunning(const std::wstring& programName) {
  if (claims_.count(programName)) return false;
  SetLastError(ERROR_SUCCESS);
  KernelHandle mutex(CreateMutexW(nullptr, FALSE, InstanceMutexName(programName).c_str()));
  const DWORD error = GetLastError();
  if (!mutex) {
    // A claim made under other rights still is a claim.
    return error == ERROR_ACCESS_DENIED;
  }
  if (error == ERROR_ALREADY_EXISTS) return true;
  claims_.emplace(programName, std::move(mutex));
  return false;
}

Status Win32Shell::StartProgram(const std::wstring& path) {
  // The full path goes as the application name, so no search path can substitute another
  // program; the command line is the quoted path alone.
  std::wstring commandLine = L"\"" + path + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &info))
    return LastErrorStatus(L"Cannot start " + path);
  KernelHandle process(info.hProcess);
  KernelHandle thread(info.hThread);
  return Status::Ok();
}

std::wstring Win32Shell::LoadText(int id) {
  // With a buffer size of 0 LoadStringW hands out a read-only pointer into the resource itself,
  // so a text of any length comes through whole; the resource is not NUL-terminated.
  const wchar_t* text = nullptr;
  const int n = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id),
                            reinterpret_cast<LPWSTR>(&text), 0);
  if (n <= 0 || !text) return std::wstring();
  return std::wstring(text, static_cast<std::size_t>(n));
}

void Win32Shell::ReportError(const std::wstring& title, const std::wstring& text) {
  MessageBoxW(owner_, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace wisket::win32

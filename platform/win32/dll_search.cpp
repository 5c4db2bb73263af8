#include "platform/win32/dll_search.h"

#include <string>

namespace wisket::win32 {

namespace {

// DLLs that system DLLs load by name only at their first use, after the programs' own start:
// the theme drawing of the common controls takes msimg32.dll at the first themed paint. Wine's
// loader resolves such a load from the program's folder whatever the restriction says, so the
// system folder's copy is loaded first, once, and every later load by name finds it loaded.
constexpr const wchar_t* kLateSystemImports[] = {L"msimg32.dll"};

}  // namespace

void RestrictDllSearchToSystem() {
  // Looked up rather than imported: Windows 7 has it only with an update, and a program that
  // imports it would not start without that update.
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  const auto restrict = reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  // Without it, at least the current folder is left out of the search.
  if (!restrict || !restrict(LOAD_LIBRARY_SEARCH_SYSTEM32)) SetDllDirectoryW(L"");
  // Kept for the life of the process.
  for (const wchar_t* name : kLateSystemImports) LoadSystemLibrary(name);
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
  if (HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
  // Windows 7 without the update refuses the search flag; the full path in the system folder
  // is as safe.
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder, length) + L"\\" + name;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace wisket::win32

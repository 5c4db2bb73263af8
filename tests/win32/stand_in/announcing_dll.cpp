// A stand-in for a system DLL that the tests put where a program might load it from: built as
// hhctrl.ocx, wininet.dll and msimg32.dll. It announces itself: when loaded it appends
// "loaded <its path>" to the file that WISKET_STAND_IN_LOG names, and each HtmlHelpW call appends
// "HtmlHelpW <command> <file> <ids>", where the ids are a popup's topic id or a context menu's
// (control id, help id) pairs. It shows nothing.
#include <windows.h>

#include <string>

namespace {

// The help viewer's commands and the start of its popup description, as its header declares
// them; the header itself is not included, since it declares HtmlHelpW as an import.
constexpr UINT kDisplayTextPopup = 0x000E;  // HH_DISPLAY_TEXT_POPUP
constexpr UINT kHelpContextMenu = 0x0010;   // HH_TP_HELP_CONTEXTMENU
struct PopupStart {                         // HH_POPUP's first members
  int cbStruct;
  HINSTANCE hinst;
  UINT idString;
};

void Append(const std::wstring& line) {
  wchar_t log[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"WISKET_STAND_IN_LOG", log, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::wstring text = line + L"\n";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(self, path, MAX_PATH);
    Append(std::wstring(L"loaded ") + path);
  }
  return TRUE;
}

extern "C" __declspec(dllexport) HWND WINAPI
    HtmlHelpW(HWND, LPCWSTR file, UINT command, DWORD_PTR data) {
  std::wstring line = L"HtmlHelpW " + std::to_wstring(command) + L" " + (file ? file : L"");
  if (command == kDisplayTextPopup && data) {
    line += L" " + std::to_wstring(reinterpret_cast<const PopupStart*>(data)->idString);
  } else if (command == kHelpContextMenu && data) {
    for (const DWORD* pair = reinterpret_cast<const DWORD*>(data); pair[0] || pair[1]; pair += 2)
      line += L" " + std::to_wstring(pair[0]) + L":" + std::to_wstring(pair[1]);
  }
  Append(line);
  return nullptr;
}

// Stands in for the cleaner where a test needs to see how the settings program starts a preview:
// writes its arguments, one a line in UTF-8, to the file WISKET_ECHO_LOG names, and copies the
// files its /settings: and /ticks: switches name beside it (<log>.set, <log>.ticks); then waits
// until a file <log>.quit appears (at most a minute) and ends.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "tools/utf8.h"

namespace {

std::wstring Env(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH);
  return n > 0 && n < MAX_PATH ? value : L"";
}

void Write(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

int wmain() {
  const std::wstring log = Env(L"WISKET_ECHO_LOG");
  if (log.empty()) return 3;
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::string lines;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    lines += wisket::tools::ToUtf8(arg) + "\n";
    for (const wchar_t* key : {L"/settings:", L"/ticks:"}) {
      const std::wstring k = key;
      if (arg.rfind(k, 0) != 0) continue;
      const std::wstring copy = log + (k == L"/ticks:" ? L".ticks" : L".set");
      CopyFileW(arg.substr(k.size()).c_str(), copy.c_str(), FALSE);
    }
  }
  LocalFree(argv);
  // The log comes last, so that a test that sees it finds the copies complete.
  Write(log + L".part", lines);
  MoveFileExW((log + L".part").c_str(), log.c_str(), MOVEFILE_REPLACE_EXISTING);
  for (int waited = 0; waited < 60000; waited += 50) {
    if (GetFileAttributesW((log + L".quit").c_str()) != INVALID_FILE_ATTRIBUTES) return 0;
    Sleep(50);
  }
  return 4;
}

#pragma once
// Process-level services over the shell, advapi32, kernel32 and user32.
#include <windows.h>

#include <map>

#include "platform/shell.h"
#include "platform/win32/handle.h"

namespace wisket::win32 {

// The single-instance claim of a program is the named mutex "Local\Wisket.<programName>" (for
// the cleaner "Local\Wisket.Wiskrun"), held by this object: keep it alive for the life of the
// program.
class Win32Shell final : public Shell {
 public:
  // The window that owns the shell's dialogs and the error reports; none by default.
  void SetOwner(HWND owner) { owner_ = owner; }
  HWND Owner() const { return owner_; }

  std::wstring SpecialFolder(int csidl) override;
  std::wstring LoginName() override;
  std::wstring ProgramFolder() override;
  bool AnotherInstanceRunning(const std::wstring& programName) override;
  Status StartProgram(const std::wstring& path) override;
  std::wstring LoadText(int id) override;
  void ReportError(const std::wstring& title, const std::wstring& text) override;

  static std::wstring InstanceMutexName(const std::wstring& programName) {
    return L"Local\\Wisket." + programName;
  }

 private:
  HWND owner_ = nullptr;
  std::map<std::wstring, KernelHandle> claims_;
};

}  // namespace wisket::win32

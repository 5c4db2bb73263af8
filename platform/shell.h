#pragma once
// Process-level services: special folders, the login name, the program's own folder, the
// single-instance test, starting a program, the string table and error reports.
#include <string>

#include "platform/status.h"

namespace wisket {

constexpr int kCsidlFavorites = 6;
constexpr int kCsidlLocalAppData = 28;  // the user's application data kept on this machine

class Shell {
 public:
  virtual ~Shell() = default;
  // The special folder's file-system path as the shell gives it, or empty.
  virtual std::wstring SpecialFolder(int csidl) = 0;
  // The current user's login name, or empty.
  virtual std::wstring LoginName() = 0;
  // The folder of the running program's executable as the platform reports it ("C:\" at a
  // drive root, "C:\Programs" elsewhere); AppFolder() makes it end in one "\".
  virtual std::wstring ProgramFolder() = 0;
  // True when another instance of this program (by name) is already running. The first
  // caller holds its claim for the life of the process.
  virtual bool AnotherInstanceRunning(const std::wstring& programName) = 0;
  // Starts a program by its full path (as the application name, no search path), without
  // arguments, in a normal window; does not wait.
  virtual Status StartProgram(const std::wstring& path) = 0;
  // A text of the string table in the user's language.
  virtual std::wstring LoadText(int id) = 0;
  // A modal error report; the caller then ends the program.
  virtual void ReportError(const std::wstring& title, const std::wstring& text) = 0;
};

}  // namespace wisket

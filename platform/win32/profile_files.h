#pragma once
// Shortcut files as whole files: read with every share mode, replaced by a copy that takes the
// old file's attributes, security and alternate streams and is then renamed over it in one step,
// and the named mutex the two programs share around each file's read-modify-replace.
#include "platform/profile_files.h"
#include "platform/win32/handle.h"

namespace wisket::win32 {

class Win32ProfileFiles final : public ProfileFiles {
 public:
  Status Read(const std::wstring& file, std::string& bytes) override;
  // ReplaceFileW would carry the old file's security and streams itself, but it is not one step
  // everywhere: Wine's moves the old file away and then the copy in, and a program killed
  // between the two leaves no file at all. So the copy is given them first and then renamed.
  Status Replace(const std::wstring& file, const std::string& bytes) override;
  // Waits up to 10 s for the mutex "Local\Wisket.ShortcutFiles.<user's SID>": one per user in
  // one logon session, which is where both programs run. A mutex left by a program that was
  // stopped while holding it is taken over: its file was either replaced or not touched.
  Status Lock() override;
  void Unlock() override;

  static std::wstring MutexName();

 private:
  KernelHandle mutex_;
};

}  // namespace wisket::win32

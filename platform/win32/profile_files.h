#pragma once
// Shortcut files as whole files: read with every share mode, replaced in one step by a copy that
// takes the old file's attributes, own security and alternate streams, and the named mutex the
// two programs share around each file's read-modify-replace.
#include "platform/profile_files.h"
#include "platform/win32/handle.h"
#include "platform/win32/whole_file.h"

namespace wisket::win32 {

class Win32ProfileFiles final : public ProfileFiles {
 public:
  Status Read(const std::wstring& file, std::string& bytes) override;
  Status ReadListed(const std::wstring& file, const ListedFile& listed,
                    std::string& bytes) override;
  // ReplaceWholeFile, carrying the old file's own access list and its streams; never makes a
  // missing file.
  Status Replace(const std::wstring& file, const std::string& bytes) override;
  void BeginWrites() override { left_.Forget(); }
  // Waits up to waitMs for the mutex "Local\Wisket.ShortcutFiles.<user's SID>": one per user in
  // one logon session, which is where both programs run. A mutex left by a program that was
  // stopped while holding it is taken over: its file was either replaced or not touched.
  Status LockWithin(std::uint32_t waitMs) override;
  void Unlock() override;

  static std::wstring MutexName();

 private:
  KernelHandle mutex_;
  LeftCopies left_;
};

}  // namespace wisket::win32

/*
 * Reads and replaces shortcut files through the whole-file functions and offers a named mutex to
 * guard them. Read and Replace do not take the lock themselves: the caller puts its read, change
 * and replace between a successful LockWithin and Unlock.
 */
#include "platform/win32/profile_files.h"

#include <windows.h>

#include <sddl.h>

#include "platform/win32/error.h"
#include "platform/win32/whole_file.h"

namespace wisket::win32 {

namespace {

// The user's SID as text ("S-1-5-21-..."), or empty when the token cannot tell.
std::wstring UserSid() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return std::wstring();
  KernelHandle token(raw);
  DWORD size = 0;
  // This call has no buffer and is expected to fail; it only reports the size needed.
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return std::wstring();
  std::string buffer(size, '\0');
  if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
    return std::wstring();
  const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(user->User.Sid, &text)) return std::wstring();
  std::wstring sid(text);
  LocalFree(text);
  return sid;
}

}  // namespace

Status Win32ProfileFiles::Read(const std::wstring& file, std::string& bytes) {
  return ReadWholeFile(file, bytes);
}

Status Win32ProfileFiles::ReadListed(const std::wstring& file, const ListedFile& listed,
                                     std::string& bytes) {
  // The read asks for one byte more than listed: for 300 it asks for 301, and getting 300 proves
  // the end without another call.
  return ReadWholeFile(file, bytes, listed.Size);
}

Status Win32ProfileFiles::Replace(const std::wstring& file, const std::string& bytes) {
  left_.SweepFolderOnce(file);
  ReplaceOptions options;
  options.carryAccessList = true;
  options.carryStreams = true;
  return ReplaceWholeFile(file, bytes, options);
}

// Without a SID the name ends at the dot, so locking still works.
std::wstring Win32ProfileFiles::MutexName() { return L"Local\\Wisket.ShortcutFiles." + UserSid(); }

static_assert(ProfileFiles::kLockTimedOut == WAIT_TIMEOUT);

Status Win32ProfileFiles::LockWithin(std::uint32_t waitMs) {
  // The handle is made at the first lock and kept for later ones.
  if (!mutex_) {
    mutex_.reset(CreateMutexW(nullptr, FALSE, MutexName().c_str()));
    if (!mutex_) return LastErrorStatus(L"Cannot create the shortcut files' lock");
  }
  switch (WaitForSingleObject(mutex_.get(), waitMs)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
      return Status::Ok();
    case WAIT_TIMEOUT:
      return LastErrorStatus(L"The other program holds the shortcut files' lock", WAIT_TIMEOUT);
    default:
      return LastErrorStatus(L"Cannot take the shortcut files' lock");
  }
}

// Windows lets only the thread that took the mutex release it, once per successful wait.
void Win32ProfileFiles::Unlock() { ReleaseMutex(mutex_.get()); }

}  // namespace wisket::win32

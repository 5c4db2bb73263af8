#include "platform/win32/profile_files.h"

#include <windows.h>

#include <sddl.h>

#include "platform/win32/error.h"
#include "platform/win32/whole_file.h"

namespace wisket::win32 {

namespace {

constexpr DWORD kLockWaitMs = 10000;

// The user's SID as text ("S-1-5-21-..."), or empty when the token cannot tell.
std::wstring UserSid() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return std::wstring();
  KernelHandle token(raw);
  DWORD size = 0;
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

// The old file's security (its access list) and alternate streams (a download's zone mark, for
// one), put on the copy. A volume that keeps neither gives nothing to carry.
Status CarryOver(const std::wstring& from, const std::wstring& to) {
  constexpr SECURITY_INFORMATION kDacl = DACL_SECURITY_INFORMATION;
  DWORD size = 0;
  GetFileSecurityW(from.c_str(), kDacl, nullptr, 0, &size);
  if (size > 0) {
    std::string descriptor(size, '\0');
    if (GetFileSecurityW(from.c_str(), kDacl, descriptor.data(), size, &size) &&
        !SetFileSecurityW(to.c_str(), kDacl, descriptor.data()))
      return LastErrorStatus(L"Cannot give the new copy the security of " + from);
  }
  WIN32_FIND_STREAM_DATA stream;
  FindHandle streams(FindFirstStreamW(from.c_str(), FindStreamInfoStandard, &stream, 0));
  if (!streams) return Status::Ok();
  do {
    const std::wstring name = stream.cStreamName;  // ":name:$DATA"; "::$DATA" is the file itself
    if (name == L"::$DATA") continue;
    std::string bytes;
    if (Status read = ReadWholeFile(from + name, bytes); !read) return read;
    if (Status written = WriteWholeFile(to + name, bytes); !written) return written;
  } while (FindNextStreamW(streams.get(), &stream));
  return Status::Ok();
}

// True for "<name>.<digits>-<digits>.tmp", the copies WriteBeside makes beside `name`.
bool IsCopyOf(const std::wstring& entry, const std::wstring& name) {
  if (entry.size() <= name.size() + 5 || _wcsnicmp(entry.c_str(), name.c_str(), name.size()) != 0)
    return false;
  std::wstring rest = entry.substr(name.size());
  if (rest.front() != L'.' || _wcsicmp(rest.c_str() + rest.size() - 4, L".tmp") != 0) return false;
  rest = rest.substr(1, rest.size() - 5);
  const std::size_t dash = rest.find(L'-');
  auto digits = [](const std::wstring& t) {
    return !t.empty() && t.find_first_not_of(L"0123456789") == std::wstring::npos;
  };
  return dash != std::wstring::npos && digits(rest.substr(0, dash)) &&
         digits(rest.substr(dash + 1));
}

// Copies of the file that a program stopped before it could rename them left behind. Called with
// the shared lock held, so no other writer of this file has a copy in the making.
void RemoveLeftCopies(const std::wstring& file) {
  const std::size_t slash = file.rfind(L'\\');
  if (slash == std::wstring::npos) return;
  const std::wstring folder = file.substr(0, slash + 1), name = file.substr(slash + 1);
  WIN32_FIND_DATAW found;
  FindHandle find(FindFirstFileExW((file + L".*.tmp").c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0));
  if (!find) return;
  do {
    if (IsCopyOf(found.cFileName, name)) RemoveCopy(folder + found.cFileName);
  } while (FindNextFileW(find.get(), &found));
}

}  // namespace

Status Win32ProfileFiles::Read(const std::wstring& file, std::string& bytes) {
  return ReadWholeFile(file, bytes);
}

Status Win32ProfileFiles::Replace(const std::wstring& file, const std::string& bytes) {
  const DWORD old = GetFileAttributesW(file.c_str());
  if (old == INVALID_FILE_ATTRIBUTES) return LastErrorStatus(L"Cannot replace " + file);
  // Refused here rather than left to the replacement, which some file systems (and Wine running
  // as root) let through for a read-only file.
  if (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
    return LastErrorStatus(L"Cannot replace " + file, ERROR_ACCESS_DENIED);
  RemoveLeftCopies(file);
  std::wstring temp;
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  if (Status written = WriteBeside(file, bytes, old & kKept, temp); !written) return written;
  if (Status carried = CarryOver(file, temp); !carried) {
    RemoveCopy(temp);
    return carried;
  }
  return PutInPlace(temp, file);
}

std::wstring Win32ProfileFiles::MutexName() { return L"Local\\Wisket.ShortcutFiles." + UserSid(); }

Status Win32ProfileFiles::Lock() {
  if (!mutex_) {
    mutex_.reset(CreateMutexW(nullptr, FALSE, MutexName().c_str()));
    if (!mutex_) return LastErrorStatus(L"Cannot create the shortcut files' lock");
  }
  switch (WaitForSingleObject(mutex_.get(), kLockWaitMs)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
      return Status::Ok();
    case WAIT_TIMEOUT:
      return LastErrorStatus(L"The other program holds the shortcut files' lock", WAIT_TIMEOUT);
    default:
      return LastErrorStatus(L"Cannot take the shortcut files' lock");
  }
}

void Win32ProfileFiles::Unlock() { ReleaseMutex(mutex_.get()); }

}  // namespace wisket::win32

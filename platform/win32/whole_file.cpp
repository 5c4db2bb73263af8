#include "platform/win32/whole_file.h"

#include <algorithm>
#include <cstring>

#include "platform/replacement_copy.h"
#include "platform/win32/error.h"
#include "platform/win32/handle.h"

namespace wisket::win32 {

namespace {

// Attributes a replaced file hands on to its successor (a read-only one is never replaced).
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

Status WriteAll(HANDLE file, const std::string& bytes, const std::wstring& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // One call takes at most 1 MiB, which also keeps the length within a DWORD.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
      return LastErrorStatus(L"Cannot write " + path);
    // Success with nothing written would loop for ever, so it ends as a write fault.
    if (written == 0) return LastErrorStatus(L"Cannot write " + path, ERROR_WRITE_FAULT);
    done += written;
  }
  return Status::Ok();
}

void RemoveCopy(const std::wstring& temp) {
  // DeleteFileW refuses a read-only file, and WriteBeside may have given the copy that attribute.
  SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(temp.c_str());
}

// A copy of a name no one else uses, created empty.
FileHandle CreateCopyBeside(const std::wstring& path, std::wstring& temp, DWORD& error) {
  for (int n = 0; n < 100; ++n) {
    temp = ReplacementCopyName(path, GetCurrentProcessId(), n);
    FileHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return file;
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  temp.clear();
  return FileHandle();
}

// Writes the copy, flushes it when asked and closes it; on a failure it is gone again.
Status WriteBeside(const std::wstring& path, const std::string& bytes, DWORD attributes, bool flush,
                   std::wstring& temp) {
  DWORD error = ERROR_PATH_NOT_FOUND;
  FileHandle file = CreateCopyBeside(path, temp, error);
  if (!file) return LastErrorStatus(L"Cannot create a file beside " + path, error);
  Status written = WriteAll(file.get(), bytes, temp);
  if (written && flush && !FlushFileBuffers(file.get()))
    written = LastErrorStatus(L"Cannot flush " + temp);
  file.reset();
  // A new file is made with the archive attribute alone.
  if (written && attributes != 0 && attributes != FILE_ATTRIBUTE_ARCHIVE)
    SetFileAttributesW(temp.c_str(), attributes);
  if (!written) RemoveCopy(temp);
  return written;
}

// A file's access list as a self-relative security descriptor; empty when the volume keeps none.
// Lists are most often a few entries: one call into a block that holds those, a second only for
// a longer list.
std::string AccessListOf(const std::wstring& path) {
  std::string descriptor(512, '\0');
  DWORD size = 0;
  for (int call = 0; call < 2; ++call) {
    if (GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(),
                         static_cast<DWORD>(descriptor.size()), &size)) {
      descriptor.resize(std::min<std::size_t>(descriptor.size(), size));
      return descriptor;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= descriptor.size()) break;
    descriptor.assign(size, '\0');
  }
  return std::string();
}

// The entries of a descriptor's access list, and whether it is one of the file's own: set on
// the file itself (protected from inheritance, a null list, or an entry not inherited) rather
// than given by its folder.
struct AccessEntries {
  bool own = false;
  std::string entries;  // the ACEs' bytes, in order
};

AccessEntries EntriesOf(std::string& descriptor) {
  AccessEntries out;
  if (descriptor.empty()) return out;
  void* sd = descriptor.data();
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  BOOL present = FALSE, defaulted = FALSE;
  PACL acl = nullptr;
  if (!GetSecurityDescriptorControl(sd, &control, &revision) ||
      !GetSecurityDescriptorDacl(sd, &present, &acl, &defaulted) || !present)
    return out;
  out.own = (control & SE_DACL_PROTECTED) != 0 || acl == nullptr;
  if (acl == nullptr) return out;
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    ACE_HEADER* ace = nullptr;
    if (!GetAce(acl, i, reinterpret_cast<void**>(&ace))) break;
    if (!(ace->AceFlags & INHERITED_ACE)) out.own = true;
    out.entries.append(reinterpret_cast<const char*>(ace), ace->AceSize);
  }
  return out;
}

// Puts the old file's own access list on the copy where the copy did not get the same one by
// being made. Under Wine the list stands for the Unix mode and shows no inherited entries:
// setting it again where it is already the same would still rewrite the mode (0644 becomes
// 0775), so an equal list is left as it is.
Status CarryAccessList(const std::wstring& from, const std::wstring& to) {
  std::string old = AccessListOf(from);
  const AccessEntries oldEntries = EntriesOf(old);
  if (!oldEntries.own) return Status::Ok();
  std::string fresh = AccessListOf(to);
  const AccessEntries freshEntries = EntriesOf(fresh);
  if (freshEntries.own && freshEntries.entries == oldEntries.entries) return Status::Ok();
  if (!SetFileSecurityW(to.c_str(), DACL_SECURITY_INFORMATION, old.data()))
    return LastErrorStatus(L"Cannot give the new copy the security of " + from);
  return Status::Ok();
}

Status CarryStreams(const std::wstring& from, const std::wstring& to) {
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

Status PutInPlace(const std::wstring& temp, const std::wstring& path) {
  if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Status::Ok();
  // Built before RemoveCopy runs, whose own calls can change the thread's last error.
  Status failed = LastErrorStatus(L"Cannot replace " + path);
  RemoveCopy(temp);
  return failed;
}

// Whether the process that wrote a copy last written at `lastWrite` is gone. A process of the
// id that the system does not let us open (another user's) counts as running.
bool WriterGone(DWORD writer, const FILETIME& lastWrite) {
  KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, writer));
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  if (GetExitCodeProcess(process.get(), &code) && code != STILL_ACTIVE) return true;
  // Process ids are used again: a process that started after the copy was written is not the
  // one that wrote it.
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) return false;
  return CompareFileTime(&created, &lastWrite) > 0;
}

std::wstring FolderOf(const std::wstring& file) {
  const std::size_t slash = file.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash + 1);
}

}  // namespace

Status ReadWholeFile(const std::wstring& path, std::string& bytes,
                     std::optional<std::uint64_t> expectedSize) {
  FileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return LastErrorStatus(L"Cannot open " + path);
  std::string content;
  constexpr std::uint64_t kOneCall = 1u << 20;  // far above any shortcut
  if (expectedSize && *expectedSize < kOneCall) {
    // A read that returns less than it asked for has reached the end of the file.
    const auto want = static_cast<DWORD>(*expectedSize + 1);
    content.resize(want);
    DWORD got = 0;
    if (!::ReadFile(file.get(), content.data(), want, &got, nullptr))
      return LastErrorStatus(L"Cannot read " + path);
    content.resize(got);
    if (got < want) {
      bytes = std::move(content);
      return Status::Ok();
    }
  } else {
    LARGE_INTEGER size;
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 &&
        static_cast<unsigned long long>(size.QuadPart) < (1ull << 31))
      content.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  char chunk[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr))
      return LastErrorStatus(L"Cannot read " + path);
    if (got == 0) break;
    content.append(chunk, got);
  }
  bytes = std::move(content);
  return Status::Ok();
}

Status WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastErrorStatus(L"Cannot create " + path);
  return WriteAll(file.get(), bytes, path);
}

bool LeftCopies::IgnoringCase::operator()(const std::wstring& a, const std::wstring& b) const {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
}

void LeftCopies::Sweep(const std::wstring& folder, const std::wstring& onlyOf) {
  WIN32_FIND_DATAW found;
  FindHandle find(FindFirstFileExW((folder + onlyOf + L"*.tmp").c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0));
  if (!find) return;
  const IgnoringCase less;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::optional<ReplacementCopy> copy = ParseReplacementCopy(found.cFileName);
    if (!copy || !WriterGone(copy->Writer, found.ftLastWriteTime)) continue;
    if (onlyOf.empty() || (!less(copy->File, onlyOf) && !less(onlyOf, copy->File)))
      RemoveCopy(folder + found.cFileName);
  } while (FindNextFileW(find.get(), &found));
}

void LeftCopies::SweepCopiesOf(const std::wstring& file) {
  const std::wstring folder = FolderOf(file);
  if (!folder.empty() && folder.size() < file.size()) Sweep(folder, file.substr(folder.size()));
}

void LeftCopies::SweepFolderOnce(const std::wstring& file) {
  const std::wstring folder = FolderOf(file);
  if (!folder.empty() && swept_.insert(folder).second) Sweep(folder, std::wstring());
}

Status ReplaceWholeFile(const std::wstring& path, const std::string& bytes,
                        const ReplaceOptions& options) {
  const DWORD old = GetFileAttributesW(path.c_str());
  // A missing settings file is made; for anything else the copy's own creation says why not.
  if (old == INVALID_FILE_ATTRIBUTES && !options.createMissing)
    return LastErrorStatus(L"Cannot replace " + path);
  const bool exists = old != INVALID_FILE_ATTRIBUTES;
  if (exists && (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return LastErrorStatus(L"Cannot replace " + path, ERROR_ACCESS_DENIED);

  std::wstring temp;
  if (Status written =
          WriteBeside(path, bytes, exists ? old & kKeptAttributes : 0, options.flush, temp);
      !written)
    return written;
  Status carried = Status::Ok();
  if (exists && options.carryAccessList) carried = CarryAccessList(path, temp);
  if (carried && exists && options.carryStreams) carried = CarryStreams(path, temp);
  if (!carried) {
    RemoveCopy(temp);
    return carried;
  }
  return PutInPlace(temp, path);
}

}  // namespace wisket::win32

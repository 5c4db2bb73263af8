/*
 * Reads files whole, writes them whole, and swaps a file for a finished copy. A swap takes two
 * calls: WriteBeside fills, flushes and closes a temporary file next to the target, and PutInPlace
 * renames it over the target. Between the two the caller holds only the copy's name and must
 * finish with PutInPlace or RemoveCopy, or the copy stays on disk.
 */
#include "platform/win32/whole_file.h"

#include <algorithm>

#include "platform/win32/error.h"
#include "platform/win32/handle.h"

namespace wisket::win32 {

namespace {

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

// A temporary file of a name no one else uses.
FileHandle CreateTempBeside(const std::wstring& path, std::wstring& tempPath, DWORD& error) {
  const std::wstring stem = path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-";
  for (int n = 0; n < 100; ++n) {
    tempPath = stem + std::to_wstring(n) + L".tmp";
    // CREATE_NEW tests and creates in one step, so a name already taken fails here and the loop
    // tries the next number.
    FileHandle file(CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return file;
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  tempPath.clear();
  return FileHandle();
}

}  // namespace

Status ReadWholeFile(const std::wstring& path, std::string& bytes) {
  FileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return LastErrorStatus(L"Cannot open " + path);
  std::string content;
  LARGE_INTEGER size;
  // The size only saves reallocations; the loop below reads until a call returns 0 bytes, so a
  // wrong or missing size loses nothing.
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 &&
      static_cast<unsigned long long>(size.QuadPart) < (1ull << 31))
    content.reserve(static_cast<std::size_t>(size.QuadPart));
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

Status WriteBeside(const std::wstring& path, const std::string& bytes, DWORD attributes,
                   std::wstring& temp) {
  DWORD error = ERROR_PATH_NOT_FOUND;
  FileHandle file = CreateTempBeside(path, temp, error);
  if (!file) return LastErrorStatus(L"Cannot create a file beside " + path, error);
  Status written = WriteAll(file.get(), bytes, temp);
  if (written && !FlushFileBuffers(file.get())) written = LastErrorStatus(L"Cannot flush " + temp);
  // The handle shares nothing, so it must be closed before the copy can be deleted here or renamed
  // by PutInPlace.
  file.reset();
  if (written && attributes != 0) SetFileAttributesW(temp.c_str(), attributes);
  if (!written) RemoveCopy(temp);
  return written;
}

Status WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastErrorStatus(L"Cannot create " + path);
  return WriteAll(file.get(), bytes, path);
}

Status PutInPlace(const std::wstring& temp, const std::wstring& path) {
  if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Status::Ok();
  // Built before RemoveCopy runs, whose own calls can change the thread's last error.
  Status failed = LastErrorStatus(L"Cannot replace " + path);
  RemoveCopy(temp);
  return failed;
}

void RemoveCopy(const std::wstring& temp) {
  // DeleteFileW refuses a read-only file, and WriteBeside may have given the copy that attribute.
  SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(temp.c_str());
}

}  // namespace wisket::win32

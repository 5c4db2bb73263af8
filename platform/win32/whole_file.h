#pragma once
// Whole-file reads and the new copy written beside a file, shared by the file-system and the
// profile-files adapters (each puts the copy in place its own way).
#include <windows.h>

#include <string>

#include "platform/status.h"

namespace wisket::win32 {

// Opened with every share mode, so that the other program can replace the file meanwhile (the
// read then sees the file as it was when opened).
Status ReadWholeFile(const std::wstring& path, std::string& bytes);

// Writes `bytes` to "<path>.<process id>-<n>.tmp" in the file's folder (so the final rename stays
// on one volume), flushes it and gives it `attributes`. On success `temp` names the closed copy;
// on failure nothing is left behind.
Status WriteBeside(const std::wstring& path, const std::string& bytes, DWORD attributes,
                   std::wstring& temp);

// Writes a whole file (or an alternate stream, "file:name"), replacing what it held.
Status WriteWholeFile(const std::wstring& path, const std::string& bytes);

// Renames the copy over the file in one step (MoveFileExW with MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH): whatever happens, the file holds its old bytes or the copy's. On a
// failure the copy is deleted.
Status PutInPlace(const std::wstring& temp, const std::wstring& path);

// Deletes a copy that was not put in place.
void RemoveCopy(const std::wstring& temp);

}  // namespace wisket::win32

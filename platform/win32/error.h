#pragma once
// The one place where a Windows error code becomes a Status with the system's own words.
#include <windows.h>

#include "platform/status.h"

namespace wisket::win32 {

// GetLastError() (or the given code) as a failure whose message is "<context>: <system text>".
Status LastErrorStatus(const std::wstring& context, DWORD code = GetLastError());

}  // namespace wisket::win32

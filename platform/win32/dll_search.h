#pragma once
// Where the programs take DLLs from: the system folder only. They run from wherever they were
// unzipped, often a Downloads folder, where a file of any DLL's name may lie beside them.
#include <windows.h>

namespace wisket::win32 {

// Restricts every later DLL load of the process, the delay-loaded imports included, to the
// system folder, and loads from there the DLLs that system DLLs take by name later (the
// common controls' theme drawing). The first thing wWinMain does, before any delay-loaded
// function is called and before the first window is drawn.
void RestrictDllSearchToSystem();

// Loads a DLL from the system folder only; null when it is not there.
HMODULE LoadSystemLibrary(const wchar_t* name);

}  // namespace wisket::win32

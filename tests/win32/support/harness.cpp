/*
 * Carries the tests' work with the system: temporary program folders, file helpers, processes,
 * window searches, message boxes, screenshots and input. A program starts either directly, with a
 * process handle, or for Japanese through a Unix shell that reports the exit status in a file, and
 * Process hides the difference from its callers. RunUnix uses the same shell route for plain Unix
 * commands. Waiting is mostly polling through WaitFor, with a time limit. Failures come back as
 * false, null, an empty string or nullopt, so the calling test has to check them.
 */
#include "tests/win32/support/harness.h"

#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <utility>

#include "tools/started_window.h"

namespace wisket::wintest {
namespace {

// The temp path without its closing backslash, so that callers can join names to it with one of
// their own.
std::wstring TempFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  DWORD n = GetTempPathW(ARRAYSIZE(buffer), buffer);
  std::wstring path(buffer, n);
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

// A name no other object of this process has used; the prefix is private, so the process id
// and a counter are enough.
std::wstring UniqueName(const wchar_t* stem) {
  static std::atomic<unsigned> counter{0};
  // The first call in process 1234 with the stem "wisket-exit" gives "wisket-exit-1234-1", the
  // next call "-2", whatever its stem.
  return std::wstring(stem) + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++counter);
}

// The current environment plus the given variables, as a CREATE_UNICODE_ENVIRONMENT block.
std::vector<wchar_t> EnvironmentWith(
    const std::vector<std::pair<std::wstring, std::wstring>>& add) {
  // The block is a run of "name=value" strings, each with its own terminator, closed by one more
  // null.
  std::vector<wchar_t> block;
  wchar_t* env = GetEnvironmentStringsW();
  for (const wchar_t* p = env; *p; p += wcslen(p) + 1) {
    std::wstring entry(p);
    // The '=' must follow the name directly: adding "PATH" drops "Path=..." from the old block,
    // since case is ignored, but keeps "PATHEXT=...", whose fifth character is 'E'.
    bool replaced = std::any_of(add.begin(), add.end(), [&](const auto& kv) {
      return entry.size() > kv.first.size() && entry[kv.first.size()] == L'=' &&
             _wcsnicmp(entry.c_str(), kv.first.c_str(), kv.first.size()) == 0;
    });
    if (!replaced) block.insert(block.end(), entry.c_str(), entry.c_str() + entry.size() + 1);
  }
  FreeEnvironmentStringsW(env);
  for (const auto& kv : add) {
    std::wstring entry = kv.first + L"=" + kv.second;
    block.insert(block.end(), entry.c_str(), entry.c_str() + entry.size() + 1);
  }
  block.push_back(L'\0');
  return block;
}

// Starts /bin/sh with a script whose variable parts travel in the environment, so that nothing
// needs quoting twice. Wine starts a Unix program through CreateProcess but hands back no
// process handle for it, so the script reports its end by renaming a file into place.
bool StartShell(const std::wstring& script,
                const std::vector<std::pair<std::wstring, std::wstring>>& env,
                const std::wstring& workingFolder) {
  // Inside the double quotes a \" is a literal quote under the Windows command-line rules that
  // Wine applies when it builds the Unix argv.
  std::wstring quoted;
  // A script such as echo "$A" becomes echo \"$A\" here, and so reaches sh as one argument with
  // its quotes intact.
  for (wchar_t c : script) {
    if (c == L'"')
      quoted += L"\\\"";
    else
      quoted += c;
  }
  std::wstring commandLine = L"/bin/sh -c \"" + quoted + L"\"";
  std::vector<wchar_t> block = EnvironmentWith(env);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // CreateProcessW may write into the command line, so it gets the string's own buffer. Success
  // only means that the shell was started; how the script ended is learnt from its file.
  BOOL ok = CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE,
                           CREATE_UNICODE_ENVIRONMENT, block.data(),
                           workingFolder.empty() ? nullptr : workingFolder.c_str(), &si, &pi);
  if (!ok) return false;
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  return true;
}

// The shell's echo writes "3" and a newline for status 3; strtol stops at the newline and gives 3.
// A missing or empty file gives nullopt.
std::optional<int> ReadExitFile(const std::wstring& path) {
  auto bytes = ReadBytes(path);
  if (!bytes || bytes->empty()) return std::nullopt;
  // A status that is not a number is no status: atoi would read it as 0, a success.
  char* end = nullptr;
  const long code = std::strtol(bytes->c_str(), &end, 10);
  if (end == bytes->c_str()) return std::nullopt;
  return static_cast<int>(code);
}

// The process of that id as the snapshot lists it: its executable's name and its parent.
struct Listed {
  std::wstring exeName;
  DWORD parent = 0;
};
// A snapshot is a picture of one moment: a listed process may have ended, and its id may be in use
// again, by the time the caller looks at it.
std::vector<std::pair<DWORD, Listed>> ListProcesses() {
  std::vector<std::pair<DWORD, Listed>> out;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return out;
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless the structure's size is set first.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    out.emplace_back(entry.th32ProcessID, Listed{entry.szExeFile, entry.th32ParentProcessID});
  }
  CloseHandle(snapshot);
  return out;
}

std::vector<DWORD> ProcessIds(const std::wstring& exeName) {
  std::vector<DWORD> ids;
  for (const auto& [id, process] : ListProcesses()) {
    if (_wcsicmp(process.exeName.c_str(), exeName.c_str()) == 0) ids.push_back(id);
  }
  return ids;
}

std::wstring ImagePath(HANDLE process) {
  wchar_t buffer[MAX_PATH * 2] = {};
  DWORD size = ARRAYSIZE(buffer);
  // The size goes in as the buffer's capacity and comes back as the path's length without the
  // terminator.
  if (!QueryFullProcessImageNameW(process, 0, buffer, &size)) return L"";
  return std::wstring(buffer, size);
}

std::wstring BaseName(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Wine's own export: the Unix path of a Windows path, allocated on the process heap.
// https://wiki.winehq.org/Developer_FAQ (wine_get_unix_file_name)
std::wstring ToUnixPath(const std::wstring& windowsPath) {
  using Fn = char*(CDECL*)(const wchar_t*);
  // Looked up once and kept for later calls. Where kernel32 has no such export the result is an
  // empty path, which RunUnix takes as a failure.
  static Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!fn) return L"";
  char* unixPath = fn(windowsPath.c_str());
  if (!unixPath) return L"";
  int n = MultiByteToWideChar(CP_UTF8, 0, unixPath, -1, nullptr, 0);
  // The count n includes the terminator, so the string gets n - 1 characters; the second call
  // writes its null over the string's own.
  std::wstring out(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, unixPath, -1, out.data(), n);
  HeapFree(GetProcessHeap(), 0, unixPath);
  return out;
}

// ---- Environment and paths ---------------------------------------------------------------

std::wstring Env(const wchar_t* name) {
  // With no buffer the call returns the size including the terminator, with a buffer the length
  // without it: for "abc" first 4, then 3. An unset variable and an empty one both come back as an
  // empty string.
  DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return L"";
  std::wstring value(n, L'\0');
  n = GetEnvironmentVariableW(name, value.data(), n);
  value.resize(n);
  return value;
}

ScopedEnv::ScopedEnv(const wchar_t* name, const wchar_t* value) : name_(name) {
  // An empty variable reports size 1 and an unset one 0, a difference that Env loses and the
  // destructor needs. Both reads must come before the new value is set.
  had_ = GetEnvironmentVariableW(name, nullptr, 0) != 0;
  old_ = Env(name);
  SetEnvironmentVariableW(name, value);
}

// A null value deletes the variable, so one that was unset before is unset again and not left
// empty.
ScopedEnv::~ScopedEnv() { SetEnvironmentVariableW(name_.c_str(), had_ ? old_.c_str() : nullptr); }

// Wine maps drive Z: to the Unix root, so "/tmp/x/" becomes "Z:\tmp\x". Closing backslashes go
// only while the path is longer than three characters, which keeps the root "Z:\" whole.
std::wstring FromUnixPath(const std::wstring& unixPath) {
  std::wstring path = L"Z:" + unixPath;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

std::wstring DistFile(const std::wstring& name) {
  return FromUnixPath(Env(L"WISKET_DIST")) + L"\\" + name;
}

std::wstring StandInDll(const std::wstring& name) {
  return FromUnixPath(Env(L"WISKET_TOOLS")) + L"\\stand-in\\" + name;
}

// Writes a Wine DLL override for the current user, with `order` as its load order. The value stays
// in the registry after the call, for programs started later too.
bool PreferNativeDll(const wchar_t* dll, const wchar_t* order) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const bool set =
      RegSetValueExW(key, dll, 0, REG_SZ, reinterpret_cast<const BYTE*>(order),
                     static_cast<DWORD>((wcslen(order) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  RegCloseKey(key);
  return set;
}

// Sets the user's message font to `face`, or with an empty name removes the setting. The removal
// counts as success even when no value was there.
bool UseMessageFont(const std::wstring& face) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop\\WindowMetrics", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  bool set = true;
  if (face.empty()) {
    RegDeleteValueW(key, L"MessageFont");
  } else {
    LOGFONTW font = {};
    font.lfHeight = -12;  // 9 pt at 96 DPI
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    // The structure starts zeroed and at most 31 of its 32 characters are copied, so a longer name
    // is cut but still ends in a null.
    wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    set = RegSetValueExW(key, L"MessageFont", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&font),
                         sizeof font) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return set;
}

std::wstring FavoritesFolder() {
  wchar_t buffer[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_FAVORITES, TRUE)) return L"";
  return buffer;
}

// Deletes everything in the user's favourites and makes the folder anew. An empty result means
// that it could not be found or made.
std::wstring EmptyFavoritesFolder() {
  std::wstring fav = FavoritesFolder();
  // Stop before RemoveTree: with an empty path its pattern would be "\*", the root of the current
  // drive.
  if (fav.empty()) return fav;
  RemoveTree(fav);
  return MakeFolders(fav) ? fav : L"";
}

// ---- Files -------------------------------------------------------------------------------

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  // No sharing is granted, so the open fails while another program has the file open, and nobody
  // can open it half written.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // Empty content skips WriteFile: `written` stays 0, which equals the size, and the truncated
  // file counts as written.
  BOOL ok = bytes.empty() ||
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

// Shares reading, writing and deletion, so that a look at the file does not keep a running program
// from changing or replacing it. An empty file gives an empty string, a file that cannot be opened
// nullopt.
std::optional<std::string> ReadBytes(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// A folder counts as existing too.
bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::map<std::wstring, std::uint64_t> FilesIn(const std::wstring& folder) {
  std::map<std::wstring, std::uint64_t> files;
  WIN32_FIND_DATAW found;
  // The star is appended directly, so `folder` must end in a backslash.
  HANDLE h = FindFirstFileW((folder + L"*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return files;
  do {
    // The high half is widened to 64 bits before the shift: high 1 and low 5 give 4,294,967,301
    // bytes.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      files[found.cFileName] = std::uint64_t{found.nFileSizeHigh} << 32 | found.nFileSizeLow;
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return files;
}

bool MakeFolders(const std::wstring& path) {
  // Makes the missing parents as well; a folder that is already there counts as success.
  int result = SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
  if (result == ERROR_SUCCESS || result == ERROR_ALREADY_EXISTS) return true;
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Deletes as much as it can and reports nothing; a caller that needs the folder gone has to look
// for itself.
void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring child = path + L"\\" + name;
      // DeleteFileW refuses a read-only file, so the attributes are cleared first. The checks
      // below use those read by the search, so they still see folders and links.
      SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      // A link to a folder is removed as a link, never followed.
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        RemoveTree(child);
      } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveDirectoryW(child.c_str());
      } else {
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  // The folder itself goes last, since RemoveDirectoryW takes only an empty one.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryW(path.c_str());
}

// Flattens an INI file into "[section]|key=value" strings in file order, duplicates kept, so that
// tests can compare them directly: "[A]" followed by "x = 1" gives "[A]|x=1". Entries before the
// first section start with "|", and a file that cannot be read gives none.
std::vector<std::string> IniEntries(const std::wstring& path) {
  std::vector<std::string> out;
  std::string text = ReadBytes(path).value_or("");
  std::string section;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // The last line may lack its newline; it then runs to the end of the text, and `at` moves
    // there to end the loop.
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '[') {
      section = line;
      continue;
    }
    std::size_t eq = line.find('=');
    // Without '=' the position is npos, so the whole line becomes the key and the value is empty:
    // "abc" gives "abc=".
    std::string key = line.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : line.substr(eq + 1);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    out.push_back(section + "|" + key + "=" + value);
  }
  return out;
}

ProgramFolder::ProgramFolder(Settings settings) {
  Create(nullptr, settings == Settings::BuiltDefault);
}

ProgramFolder::ProgramFolder(const std::string& settingsBytes) { Create(&settingsBytes, false); }

// Copies both programs into a fresh folder. Given bytes become the settings file; otherwise the
// built default is copied if asked for, and with neither there is no settings file. Once a step
// fails, ok_ stays false and the later steps are skipped.
void ProgramFolder::Create(const std::string* settingsBytes, bool builtDefault) {
  path_ = TempFolder() + L"\\" + UniqueName(L"wisket-program");
  ok_ = MakeFolders(path_);
  for (const wchar_t* exe : {L"Wiskrun.exe", L"Wiskcfg.exe"}) {
    ok_ = ok_ && CopyFileW(DistFile(exe).c_str(), File(exe).c_str(), FALSE);
  }
  if (settingsBytes) {
    ok_ = ok_ && WriteSettings(*settingsBytes);
  } else if (builtDefault) {
    ok_ = ok_ && CopyFileW(DistFile(L"Wiskrun.set").c_str(), File(L"Wiskrun.set").c_str(), FALSE);
  }
}

// Programs started from the folder should have ended by now, since the file of a running program
// cannot be deleted.
ProgramFolder::~ProgramFolder() { RemoveTree(path_); }

// ---- Processes ---------------------------------------------------------------------------

Process::~Process() {
  // A test that leaves early on a failed assertion thus leaves no program running. Kill needs the
  // handle, so it comes before the close.
  Kill();
  if (process_) CloseHandle(process_);
}

Process::Process(Process&& other) noexcept { *this = std::move(other); }

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    if (process_) CloseHandle(process_);
    // The handle moves and the source keeps null, so that only one of the two closes it.
    process_ = std::exchange(other.process_, nullptr);
    pid_ = std::exchange(other.pid_, 0);
    started_ = std::exchange(other.started_, false);
    exitFile_ = std::move(other.exitFile_);
    exeName_ = std::move(other.exeName_);
    exePath_ = std::move(other.exePath_);
    pidsBefore_ = std::move(other.pidsBefore_);
  }
  return *this;
}

Process Process::Start(const std::wstring& exePath, Language language,
                       const std::wstring& workingFolder) {
  return StartWith(exePath, L"", language, workingFolder);
}

// Starts the program directly, or for Japanese through the shell with its own LC_ALL. Without a
// working folder it runs in the temp folder. A failed start still returns a Process, with started_
// false, which WaitForExit answers with nullopt.
Process Process::StartWith(const std::wstring& exePath, const std::wstring& arguments,
                           Language language, const std::wstring& workingFolder) {
  Process p;
  std::wstring folder = workingFolder.empty() ? TempFolder() : workingFolder;
  p.exeName_ = BaseName(exePath);
  p.exePath_ = exePath;
  if (language == Language::Japanese) {
    // Taken before the shell starts: a process listed now is ruled out later as the one being
    // looked for.
    p.pidsBefore_ = ProcessIds(p.exeName_);
    p.exitFile_ = TempFolder() + L"\\" + UniqueName(L"wisket-exit");
    // The shell writes the status by its Unix path, while this process waits for the same file by
    // its Windows path.
    std::wstring unixExit = ToUnixPath(p.exitFile_);
    // LC_ALL decides Wine's UI language and code page for the new process only.
    p.started_ = StartShell(
        L"LC_ALL=ja_JP.UTF-8 \"$WISKET_START_WINE\" \"$WISKET_START_EXE\" $WISKET_START_ARGS; "
        L"echo $? >\"$WISKET_START_EXIT.tmp\"; mv \"$WISKET_START_EXIT.tmp\" "
        L"\"$WISKET_START_EXIT\"",
        {{L"WISKET_START_WINE", LoaderFor(exePath)},
         {L"WISKET_START_EXE", exePath},
         {L"WISKET_START_ARGS", arguments},
         {L"WISKET_START_EXIT", unixExit}},
        folder);
    if (p.started_) p.FindJapanesePid();
    return p;
  }
  // Quoted, so that a path with blanks stays one argument.
  std::wstring commandLine = L"\"" + exePath + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                     folder.c_str(), &si, &pi)) {
    CloseHandle(pi.hThread);
    p.process_ = pi.hProcess;
    p.pid_ = pi.dwProcessId;
    p.started_ = true;
  }
  return p;
}

// The Windows process behind the shell: the one of that name that was not there before, whose
// image is the program's file. Taken only when, looked at again, it still is the program and
// started no copy of it (a loader that hands on to the real process is listed under the
// program's name for a moment). A program that ends very fast may be missed; its exit status
// still arrives through the file.
void Process::FindJapanesePid() {
  WaitFor(
      [&] {
        // Each round takes a new snapshot, every 5 ms for up to 5 seconds.
        for (DWORD id : ProcessIds(exeName_)) {
          if (std::find(pidsBefore_.begin(), pidsBefore_.end(), id) != pidsBefore_.end()) continue;
          HANDLE h =
              OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, id);
          if (!h) continue;
          // The candidate becomes the current process, because IsProgram examines process_ and
          // pid_; after the swap `h` holds the candidate before it, if there was one, which is
          // closed.
          std::swap(process_, h);
          pid_ = id;
          if (h) CloseHandle(h);
          if (IsProgram()) return true;
        }
        // Once the exit file is there the program has ended, and more searching would find
        // nothing.
        return FileExists(exitFile_);
      },
      5000, 5);
  // A program that has ended already is still the one found; a running process that is not the
  // program is not.
  if (pid_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT && !IsProgram()) {
    CloseHandle(process_);
    process_ = nullptr;
    pid_ = 0;
  }
}

// True when the process runs the expected file, is still listed under the expected name and has no
// child of that name.
bool Process::IsProgram() const {
  if (!process_ || !pid_) return false;
  if (!exePath_.empty() && _wcsicmp(ImagePath(process_).c_str(), exePath_.c_str()) != 0)
    return false;
  bool listed = false;
  for (const auto& [id, process] : ListProcesses()) {
    if (id == pid_) listed = _wcsicmp(process.exeName.c_str(), exeName_.c_str()) == 0;
    // A copy of the program started by this one: this one only handed on.
    if (id != pid_ && process.parent == pid_ &&
        _wcsicmp(process.exeName.c_str(), exeName_.c_str()) == 0)
      return false;
  }
  return listed;
}

// Gives the exit status once. After a time-out the state is unchanged and the wait can be
// repeated; after an exit started_ is false, and a further call returns nullopt.
std::optional<DWORD> Process::WaitForExit(DWORD timeoutMs) {
  if (!started_) return std::nullopt;
  if (!exitFile_.empty()) {
    // The file is the signal here, even when FindJapanesePid has found a handle: it holds the
    // status as the shell saw it.
    if (!WaitFor([&] { return FileExists(exitFile_); }, timeoutMs)) return std::nullopt;
    auto code = ReadExitFile(exitFile_);
    DeleteFileW(exitFile_.c_str());
    exitFile_.clear();
    started_ = false;
    if (!code) return std::nullopt;
    return static_cast<DWORD>(*code);
  }
  if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  started_ = false;
  return code;
}

bool Process::Running() {
  if (!started_) return false;
  // The handle is asked first; a Japanese start whose process was not found has only the exit file
  // to go by.
  if (process_) return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
  return !FileExists(exitFile_);
}

// Ends the program at once, without a chance to clean up, and waits for it to be gone. Does
// nothing to a program that has already ended.
void Process::Kill() {
  if (process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, 5000);
  }
  if (!exitFile_.empty()) {
    // The shell outlives the program for a moment and still writes its status; deleting before
    // that would leave the file behind in the temp folder.
    WaitFor([&] { return FileExists(exitFile_); }, 5000);
    DeleteFileW(exitFile_.c_str());
    exitFile_.clear();
  }
  started_ = false;
}

// A 64-bit program through the 32-bit loader is a child of start.exe, and for a moment before
// that the loader itself is listed under the program's name.
std::wstring LoaderFor(const std::wstring& exePath) {
  // A 64-bit program takes WISKET_WINE64 if set. Everything else, a file of unreadable type
  // included, takes WISKET_WINE, and with neither set the shell finds "wine" on its PATH.
  DWORD type = 0;
  std::wstring loader;
  if (GetBinaryTypeW(exePath.c_str(), &type) && type == SCS_64BIT_BINARY)
    loader = Env(L"WISKET_WINE64");
  if (loader.empty()) loader = Env(L"WISKET_WINE");
  return loader.empty() ? L"wine" : loader;
}

// Suspends the threads of a process one by one until this object is destroyed. A pid of 0 holds
// nothing.
Held::Held(DWORD pid) {
  if (pid == 0) return;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    // The thread snapshot covers the whole system, whatever process is named, so other owners are
    // passed over.
    if (entry.th32OwnerProcessID != pid) continue;
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
    if (!thread) continue;
    // SuspendThread returns the previous suspend count, or -1 on failure. Only threads it did
    // suspend are kept, so that each later resume undoes exactly one suspension.
    if (SuspendThread(thread) == static_cast<DWORD>(-1)) {
      CloseHandle(thread);
      continue;
    }
    threads_.push_back(thread);
  }
  CloseHandle(snapshot);
}

Held::~Held() {
  for (HANDLE thread : threads_) {
    ResumeThread(thread);
    CloseHandle(thread);
  }
}

// Runs a Unix shell command and returns its exit status. nullopt means that it could not be
// started, gave no readable status or was not done in time; after a time-out it may still be
// running.
std::optional<int> RunUnix(const std::wstring& command, DWORD timeoutMs) {
  std::wstring exitFile = TempFolder() + L"\\" + UniqueName(L"wisket-unix");
  std::wstring unixExit = ToUnixPath(exitFile);
  if (unixExit.empty()) return std::nullopt;
  // The command travels whole in a variable to an inner sh, so its quotes and dollar signs are
  // read once, by that shell.
  if (!StartShell(L"sh -c \"$WISKET_UNIX_COMMAND\"; echo $? >\"$WISKET_UNIX_EXIT.tmp\"; "
                  L"mv \"$WISKET_UNIX_EXIT.tmp\" \"$WISKET_UNIX_EXIT\"",
                  {{L"WISKET_UNIX_COMMAND", command}, {L"WISKET_UNIX_EXIT", unixExit}},
                  TempFolder())) {
    return std::nullopt;
  }
  if (!WaitFor([&] { return FileExists(exitFile); }, timeoutMs, 10)) return std::nullopt;
  auto code = ReadExitFile(exitFile);
  DeleteFileW(exitFile.c_str());
  return code;
}

// ---- Windows -----------------------------------------------------------------------------

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs, DWORD pollMs) {
  DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. The last call catches a condition that came true since the check above.
    if (GetTickCount() - start >= timeoutMs) return condition();
    Sleep(pollMs);
  }
}

namespace {
struct WindowSearch {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // A pid of 0 takes the windows of every process.
  if (search->pid == 0 || owner == search->pid) search->found.push_back(window);
  return TRUE;
}
}  // namespace

std::vector<HWND> TopLevelWindows(DWORD pid) {
  WindowSearch search{pid, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindTopLevel(DWORD pid, const wchar_t* className, const wchar_t* caption, bool visibleOnly) {
  return timing::FindTopWindow(pid, className, caption, visibleOnly);
}

HWND WaitForTopLevel(DWORD pid, const wchar_t* className, const wchar_t* caption, DWORD timeoutMs,
                     bool visibleOnly) {
  HWND found = nullptr;
  // The condition keeps its latest find in `found`, which is still null if the time runs out.
  WaitFor([&] { return (found = FindTopLevel(pid, className, caption, visibleOnly)) != nullptr; },
          timeoutMs);
  return found;
}

std::wstring ClassName(HWND window) { return timing::WindowClass(window); }

std::wstring Text(HWND window) { return timing::WindowText(window); }

// Direct children only, in z-order from the top.
std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

std::vector<std::wstring> ChildTexts(HWND parent) {
  std::vector<std::wstring> texts;
  for (HWND child : Children(parent)) texts.push_back(Text(child));
  return texts;
}

// The first direct child that fits; a null class or text fits any. The class is compared without
// regard to case, the text exactly.
HWND FindChild(HWND parent, const wchar_t* className, const wchar_t* text) {
  for (HWND child : Children(parent)) {
    if (className && _wcsicmp(ClassName(child).c_str(), className) != 0) continue;
    if (text && Text(child) != text) continue;
    return child;
  }
  return nullptr;
}

HWND FindDescendantById(HWND window, int id) { return timing::FindChildById(window, id); }

namespace {

struct SearchByClass {
  const wchar_t* className;
  const wchar_t* text;
  HWND found;
};

BOOL CALLBACK MatchClass(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<SearchByClass*>(param);
  // TRUE goes on with the search and FALSE ends it, so the first match wins. Unlike in FindChild,
  // the class must match in case too.
  if (search->className && ClassName(hwnd) != search->className) return TRUE;
  if (search->text && Text(hwnd) != search->text) return TRUE;
  search->found = hwnd;
  return FALSE;
}

}  // namespace

HWND FindDescendant(HWND window, const wchar_t* className, const wchar_t* text) {
  SearchByClass search{className, text, nullptr};
  // EnumChildWindows goes down through all levels, so controls inside nested windows are found as
  // well.
  EnumChildWindows(window, MatchClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

SIZE ClientSize(HWND window) {
  RECT rc = {};
  GetClientRect(window, &rc);
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

RECT ScreenRect(HWND window) {
  RECT rc = {};
  GetWindowRect(window, &rc);
  return rc;
}

std::optional<MessageBoxView> WaitForMessageBox(DWORD pid, DWORD timeoutMs) {
  // "#32770" is the system's class for dialogs, so any visible dialog of the process answers, not
  // just a message box.
  HWND box = WaitForTopLevel(pid, L"#32770", nullptr, timeoutMs, true);
  if (!box) return std::nullopt;
  MessageBoxView view;
  view.window = box;
  view.caption = Text(box);
  for (HWND child : Children(box)) {
    std::wstring cls = ClassName(child);
    if (_wcsicmp(cls.c_str(), L"Button") == 0) {
      view.buttons.push_back(Text(child));
    } else if (_wcsicmp(cls.c_str(), L"Static") == 0) {
      // The icon is a static without text; the message is the static with text.
      std::wstring text = Text(child);
      // Several texts are joined with nothing between them.
      if (!text.empty()) view.text += text;
    }
  }
  return view;
}

// Presses the first button in z-order, whichever it is, or sends IDOK if there is none. The
// messages are posted, so a box that is slow to answer holds up only the wait below, which has a
// limit.
bool DismissMessageBox(const MessageBoxView& box, DWORD timeoutMs) {
  HWND button = FindChild(box.window, L"Button", nullptr);
  if (button) {
    PostMessageW(button, BM_CLICK, 0, 0);
  } else {
    PostMessageW(box.window, WM_COMMAND, IDOK, 0);
  }
  return WaitFor([&] { return !IsWindow(box.window) || !IsWindowVisible(box.window); }, timeoutMs);
}

// ---- Screenshots -------------------------------------------------------------------------

namespace {

// A window is shown before it has painted, and a picture taken then may miss what it draws
// last (the tab strip's labels, under load). Each answering top-level window is asked to paint
// what is still due, children included, before the picture; a window that does not answer
// within half a second (a held or hung program) is taken as it stands.
BOOL CALLBACK PaintWhatIsDue(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  DWORD_PTR ignored = 0;
  // RedrawWindow with RDW_UPDATENOW waits for the window to paint, so a program that hangs has to
  // be weeded out first.
  if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 500, &ignored)) {
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  return TRUE;
}

}  // namespace

// Takes a picture of the whole screen and returns its Unix path, or an empty string if no folder
// is set or the picture failed. The path stands in single quotes in the command, so `name` must
// not contain one.
std::wstring Screenshot(const std::wstring& name) {
  std::wstring folder = Env(L"WISKET_SCREENSHOTS");
  if (folder.empty()) return L"";
  EnumWindows(PaintWhatIsDue, 0);
  std::wstring target = folder + L"/" + name + L".png";
  // Written beside the target under a name of this shell's own and renamed, so that nobody
  // sees half a picture, not even another run taking the same one.
  std::wstring command = L"xwd -root -silent -display \"$DISPLAY\" | convert xwd:- png:'" + target +
                         L".'$$'.tmp' && mv '" + target + L".'$$'.tmp' '" + target + L"'";
  auto code = RunUnix(command, 30000);
  return code && *code == 0 ? target : L"";
}

// Sends presses (true) and releases (false) in the given order. They go in one SendInput call, so
// no other input can come between them, and reach whatever window has the focus.
void Keys(std::initializer_list<std::pair<WORD, bool>> keys) {
  std::vector<INPUT> inputs;
  for (const auto& [key, down] : keys) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    inputs.push_back(in);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The message's rectangle is not carried across processes, so it is written into the window's
// own process and sent by its address there.
bool SendDpiChange(HWND window, int dpi, const RECT& suggested) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return false;
  void* remote =
      VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  const bool written =
      remote && WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr);
  // SendMessageW returns only when the window has handled the message, so the memory can be freed
  // straight after it.
  if (written)
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  // True means that the message was sent, not that the window changed its size.
  return written;
}

}  // namespace wisket::wintest

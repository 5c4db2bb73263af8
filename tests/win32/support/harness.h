#pragma once
// What every test that runs under Wine needs to drive the real programs from outside: a program
// folder to run them in, starting and waiting for processes, finding their windows and reading
// their texts, screenshots, and exact file contents.
//
// The tests run through scripts/wine-run.sh, which gives each test executable a private Wine
// prefix and X display and sets WISKET_DIST (the built programs), WISKET_PREFIX,
// WISKET_SCREENSHOTS, WISKET_WINE and WISKET_WINE64 (the loaders). Everything here is safe to use
// from several test executables at once, because each has a prefix of its own.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wisket::wintest {

// ---- Environment and paths ---------------------------------------------------------------

// An environment variable, or empty when unset.
std::wstring Env(const wchar_t* name);
// Sets an environment variable (null: unsets it) for this process and the programs it starts,
// while it lives; the old value comes back after.
class ScopedEnv {
 public:
  ScopedEnv(const wchar_t* name, const wchar_t* value);
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv();

 private:
  std::wstring name_, old_;
  bool had_ = false;
};
// A Unix path ("/a/b") as the Windows path that reaches it through drive Z: ("Z:\a\b").
std::wstring FromUnixPath(const std::wstring& unixPath);
// The Unix path of a Windows path under Wine; empty on Windows, or when Wine cannot tell.
std::wstring ToUnixPath(const std::wstring& windowsPath);
// A file of the built programs' folder (WISKET_DIST), as a Windows path.
std::wstring DistFile(const std::wstring& name);
// A stand-in for a system DLL (tests/win32/stand_in): "hhctrl.ocx", "wininet.dll" or
// "msimg32.dll". Loaded, it appends "loaded <its path>" to the file WISKET_STAND_IN_LOG names,
// and "HtmlHelpW <command> <file> <ids>" for each call of its help function.
std::wstring StandInDll(const std::wstring& name);
// Tells Wine in which order to try a DLL's native file and its built-in one ("native",
// "native,builtin"), for every process of the prefix started from then on.
bool PreferNativeDll(const wchar_t* dll, const wchar_t* order);
// The system's message font for every program started from now on: `face` at 9 points, as
// Windows 10 and 11 have it (empty: the prefix's own).
bool UseMessageFont(const std::wstring& face);
// The user's favourites folder as the shell gives it (CSIDL_FAVORITES), without a trailing "\".
std::wstring FavoritesFolder();
// The favourites folder emptied (made when missing); empty when there is none to be had.
std::wstring EmptyFavoritesFolder();

// ---- Files -------------------------------------------------------------------------------

// Writes exactly these bytes, replacing the file; creates no folders. False on failure.
bool WriteBytes(const std::wstring& path, const std::string& bytes);
// The whole file, or nullopt when it cannot be read.
std::optional<std::string> ReadBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
// The files (not folders) in a folder whose path ends in "\\", by name, with their sizes.
std::map<std::wstring, std::uint64_t> FilesIn(const std::wstring& folder);
// Creates the folder and any missing parents.
bool MakeFolders(const std::wstring& path);
// Removes a folder and everything below it (best effort).
void RemoveTree(const std::wstring& path);
// Every "[section]|key=value" of an INI file, in file order, blanks around "=" and at line ends
// dropped: the profile writer may change a file's layout, so shortcuts are compared by content.
std::vector<std::string> IniEntries(const std::wstring& path);

// A fresh, empty folder of the programs: Wiskrun.exe and Wiskcfg.exe copied from WISKET_DIST,
// and a settings file Wiskrun.set with the given bytes (or the built default, or none). The
// folder is removed when the object goes (best effort: a program still running keeps it).
class ProgramFolder {
 public:
  enum class Settings { BuiltDefault, None };
  explicit ProgramFolder(Settings settings = Settings::BuiltDefault);
  explicit ProgramFolder(const std::string& settingsBytes);
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const std::wstring& Path() const { return path_; }  // no trailing "\"
  std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }
  std::wstring Cleaner() const { return File(L"Wiskrun.exe"); }
  std::wstring SettingsProgram() const { return File(L"Wiskcfg.exe"); }
  bool WriteSettings(const std::string& bytes) const {
    return WriteBytes(File(L"Wiskrun.set"), bytes);
  }
  // False when a copy failed; the test should stop then.
  bool ok() const { return ok_; }

 private:
  void Create(const std::string* settingsBytes, bool builtDefault);
  std::wstring path_;
  bool ok_ = false;
};

// ---- Processes ---------------------------------------------------------------------------

// The UI language a started program sees. Wine takes it from the Unix locale of the process,
// so Japanese starts the program through a Unix shell with LC_ALL=ja_JP.UTF-8 (UI language
// 0x411, ANSI code page 932, file names read as UTF-8 when the system has that locale) and the
// loader of the program's own architecture; it shares the test's prefix, server and display
// all the same.
enum class Language { Inherited, Japanese };

// A started program. Ending the object ends the program if it still runs, so that a failed
// test leaves nothing behind for the next one (a lingering cleaner holds its single-instance
// claim).
class Process {
 public:
  Process() = default;
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Starts the program by its full path as the application name, without arguments, in the
  // given working folder (default: the temp folder, so that a program that looks for its
  // files in the working folder instead of its own folder fails).
  static Process Start(const std::wstring& exePath, Language language = Language::Inherited,
                       const std::wstring& workingFolder = L"");
  // The same with a command-line tail after the quoted path (a test tool's arguments; a
  // Japanese start splits it at blanks).
  static Process StartWith(const std::wstring& exePath, const std::wstring& arguments,
                           Language language = Language::Inherited,
                           const std::wstring& workingFolder = L"");

  bool started() const { return started_; }
  DWORD pid() const { return pid_; }  // 0 until known (a Japanese start learns it late)
  // Waits for the end; the exit code, or nullopt on timeout.
  std::optional<DWORD> WaitForExit(DWORD timeoutMs);
  bool Running();
  void Kill();
  // True while the process behind pid() runs the program started: listed under its name, its
  // image that file, and not the loader of another process of it. A Japanese start checks this
  // before it takes the pid; a test may check it again after a wait.
  bool IsProgram() const;

 private:
  void FindJapanesePid();
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
  bool started_ = false;
  std::wstring exitFile_;  // Japanese start: the shell writes the exit status here
  std::wstring exeName_;
  std::wstring exePath_;  // to tell the program from its loader
  std::vector<DWORD> pidsBefore_;
};

// The Unix loader that starts this Windows program as the process it names, for a start
// through a Unix shell: the 64-bit one for a 64-bit program.
std::wstring LoaderFor(const std::wstring& exePath);

// Holds every thread of a running process still for its lifetime and lets them go on where
// they were when it ends: a test looks at a short run's window, takes its picture or starts a
// second program while the run cannot end meanwhile, however slow the machine. The window's
// rectangles, texts and pixels stay readable (texts from the window manager: the owner answers
// no message while held).
class Held {
 public:
  explicit Held(DWORD pid);
  ~Held();
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  // False when no thread of the process could be held (it has ended, or the pid is unknown).
  bool ok() const { return !threads_.empty(); }

 private:
  std::vector<HANDLE> threads_;
};

// Runs a Unix shell command (/bin/sh -c) and waits for it; its exit status, or nullopt when it
// could not start or did not end in time. The command sees the test's environment.
std::optional<int> RunUnix(const std::wstring& command, DWORD timeoutMs = 30000);

// ---- Windows -----------------------------------------------------------------------------

// Polls the condition every pollMs until it holds or the time is up; its last value.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs, DWORD pollMs = 20);

// How long a started program's first window (or first message box) may take to appear: usually
// a second or two, more on a loaded machine with two processors. One wait for every test.
inline constexpr DWORD kFirstWindowMs = 30000;

// A visible or hidden top-level window of the process (any process when pid is 0) with the
// class and caption given (nullptr: any), or nullptr.
HWND FindTopLevel(DWORD pid, const wchar_t* className, const wchar_t* caption,
                  bool visibleOnly = false);
HWND WaitForTopLevel(DWORD pid, const wchar_t* className, const wchar_t* caption, DWORD timeoutMs,
                     bool visibleOnly = true);
// Every top-level window of the process (any when pid is 0), visible or not.
std::vector<HWND> TopLevelWindows(DWORD pid);

std::wstring ClassName(HWND window);
// The window's text through WM_GETTEXT (works across processes for captions of controls);
// when the owner answers no message within a second, the text the window manager keeps.
std::wstring Text(HWND window);
// The direct children in Z order.
std::vector<HWND> Children(HWND parent);
// The texts of the direct children, in Z order.
std::vector<std::wstring> ChildTexts(HWND parent);
// The first direct child with that class and text (nullptr: any), or nullptr.
HWND FindChild(HWND parent, const wchar_t* className, const wchar_t* text);
// The first window at any depth below the window with that control id, or nullptr.
HWND FindDescendantById(HWND window, int id);
// The first window at any depth below the window of that class and text (nullptr: any), or
// nullptr.
HWND FindDescendant(HWND window, const wchar_t* className, const wchar_t* text = nullptr);
// Client-area size in pixels; the window's rectangle on the screen.
SIZE ClientSize(HWND window);
RECT ScreenRect(HWND window);

// A message box as the user sees it: caption, text, button captions.
struct MessageBoxView {
  HWND window = nullptr;
  std::wstring caption;
  std::wstring text;
  std::vector<std::wstring> buttons;
};
// Waits for a message box (dialog class "#32770") of the process (any when pid is 0).
std::optional<MessageBoxView> WaitForMessageBox(DWORD pid, DWORD timeoutMs);
// Presses the box's first button (OK) and waits until the box is gone.
bool DismissMessageBox(const MessageBoxView& box, DWORD timeoutMs = 5000);

// Keys typed by the user, in order (key, down), through the system's input queue to whatever
// window has the focus, so that a held Ctrl reads as held.
void Keys(std::initializer_list<std::pair<WORD, bool>> keys);

// Sends WM_DPICHANGED to a window of another process as Windows does, with the rectangle it
// suggests for the new DPI.
bool SendDpiChange(HWND window, int dpi, const RECT& suggested);

// ---- Screenshots -------------------------------------------------------------------------

// A PNG of the whole screen (xwd | convert through a Unix shell) written to
// WISKET_SCREENSHOTS/<name>.png; its Unix path, or empty on failure. Xvfb has no window
// manager; the test prefixes leave windows unmanaged, so Wine draws their title bars itself.
std::wstring Screenshot(const std::wstring& name);

}  // namespace wisket::wintest

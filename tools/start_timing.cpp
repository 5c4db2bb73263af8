// start_timing: how long the settings program takes from its start to a drawn window that
// answers, against a minimal window program started the same way.
//
//   start_timing [--reps R] [--program <exe> <window class>]...
//
// Default: dist\Wiskcfg.exe (its settings window) and tools\minimal_window.exe beside this
// tool. Each round starts every program once, in rotated order, after one untimed round: the
// time from CreateProcess until its window of that class is visible, and until that window has
// drawn what is pending and answered a message (the same Settle as the favourites timing); the
// processor time the program had used by then. The program is ended without a word, so nothing
// is written. Prints the medians and each program's ratio to the last one. Not part of the tests.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/wiskcfg/control_ids.h"
#include "tools/process_time.h"
#include "tools/started_window.h"
#include "tools/timing.h"

namespace {

struct Program {
  std::wstring path, windowClass;
  std::vector<double> shown, answering, processor;
};

// Polls for the window every millisecond, not every ten as the tests' wait does.
HWND WaitForWindow(DWORD pid, const wchar_t* windowClass, HANDLE process) {
  for (int i = 0; i < 30000; ++i) {
    if (HWND found = timing::FindTopWindow(pid, windowClass, nullptr, true)) return found;
    if (WaitForSingleObject(process, 0) != WAIT_TIMEOUT) return nullptr;
    Sleep(1);
  }
  return nullptr;
}

bool Measure(Program& program, bool keep) {
  PROCESS_INFORMATION process{};
  const double start = timing::Now();
  if (!timing::StartInItsFolder(program.path, process)) return false;
  HWND window = WaitForWindow(process.dwProcessId, program.windowClass.c_str(), process.hProcess);
  const double shown = timing::Now();
  if (window) timing::Settle(window);
  const double answering = timing::Now();
  const double processor = timing::ProcessorMs(process.dwProcessId);
  timing::EndProgram(process);
  if (!window) return false;
  if (keep) {
    program.shown.push_back(shown - start);
    program.answering.push_back(answering - start);
    program.processor.push_back(processor);
  }
  std::fprintf(stderr, "  %ls: shown %.0f ms, drawn and answering %.0f ms, processor %.0f ms\n",
               program.path.c_str(), shown - start, answering - start, processor);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int reps = 9;
  std::vector<Program> programs;
  for (int at = 1; at < argc; ++at) {
    const std::wstring option = argv[at];
    if (option == L"--reps" && at + 1 < argc) {
      reps = std::max(1, _wtoi(argv[++at]));
    } else if (option == L"--program" && at + 2 < argc) {
      programs.push_back({argv[at + 1], argv[at + 2], {}, {}, {}});
      at += 2;
    } else {
      std::fprintf(stderr, "usage: start_timing [--reps R] [--program <exe> <window class>]...\n");
      return 2;
    }
  }
  if (programs.empty()) {
    programs.push_back(
        {timing::BuiltSettingsProgram(), wisket::win32::kSettingsWindowClass, {}, {}, {}});
    programs.push_back(
        {timing::ToolsFolder() + L"\\minimal_window.exe", L"WisketMinimalWindow", {}, {}, {}});
  }
  for (int r = -1; r < reps; ++r) {
    for (std::size_t k = 0; k < programs.size(); ++k) {
      Program& p = programs[(k + static_cast<std::size_t>(std::max(r, 0))) % programs.size()];
      if (!Measure(p, r >= 0)) {
        std::fprintf(stderr, "start_timing: no window of class %ls from %ls\n",
                     p.windowClass.c_str(), p.path.c_str());
        return 1;
      }
    }
  }
  const Program& last = programs.back();
  const double base = timing::Median(last.answering),
               baseProcessor = timing::Median(last.processor);
  std::printf("start to a drawn, answering window, medians of %d runs (ms)\n", reps);
  std::printf("%-40s %8s %10s %7s %10s %7s\n", "program", "shown", "answering", "ratio",
              "processor", "ratio");
  for (const Program& p : programs) {
    const double answering = timing::Median(p.answering), processor = timing::Median(p.processor);
    std::wstring name = p.path.substr(p.path.find_last_of(L'\\') + 1);
    std::printf("%-40ls %8.1f %10.1f %7.2f %10.1f %7.2f\n", name.c_str(), timing::Median(p.shown),
                answering, timing::Ratio(answering, base), processor,
                timing::Ratio(processor, baseProcessor));
  }
  return 0;
}

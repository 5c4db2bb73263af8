#include "engine/command_line.h"

#include "support/case_fold.h"

namespace wisket {

std::vector<std::wstring> SplitArguments(const std::wstring& arguments) {
  std::vector<std::wstring> out;
  std::size_t i = 0;
  const std::size_t n = arguments.size();
  auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  while (true) {
    while (i < n && blank(arguments[i])) ++i;
    if (i >= n) break;
    std::wstring arg;
    bool quoted = false;
    while (i < n && (quoted || !blank(arguments[i]))) {
      std::size_t slashes = 0;
      while (i < n && arguments[i] == L'\\') {
        ++slashes;
        ++i;
      }
      if (i < n && arguments[i] == L'"') {
        arg.append(slashes / 2, L'\\');
        if (slashes % 2 == 1) {
          arg += L'"';
          ++i;
        } else if (quoted && i + 1 < n && arguments[i + 1] == L'"') {
          // Two quotes inside a quoted part give one, and the part goes on.
          arg += L'"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg.append(slashes, L'\\');
        if (i < n && (quoted || !blank(arguments[i]))) arg += arguments[i++];
      }
    }
    out.push_back(std::move(arg));
  }
  return out;
}

std::wstring ArgumentsAfterProgramName(const std::wstring& commandLine) {
  std::size_t i = 0;
  if (!commandLine.empty() && commandLine[0] == L'"') {
    const std::size_t close = commandLine.find(L'"', 1);
    i = close == std::wstring::npos ? commandLine.size() : close + 1;
  } else {
    while (i < commandLine.size() && commandLine[i] != L' ' && commandLine[i] != L'\t') ++i;
  }
  while (i < commandLine.size() && (commandLine[i] == L' ' || commandLine[i] == L'\t')) ++i;
  return commandLine.substr(i);
}

namespace {

enum class Switch { Preview, Report, Quiet, Help, Log, Settings, Ticks };

struct Known {
  const wchar_t* Name;
  Switch Which;
  bool TakesFile;
};

constexpr Known kSwitches[] = {
    {L"preview", Switch::Preview, false}, {L"report", Switch::Report, false},
    {L"quiet", Switch::Quiet, false},     {L"?", Switch::Help, false},
    {L"log", Switch::Log, true},          {L"settings", Switch::Settings, true},
    {L"ticks", Switch::Ticks, true},
};

CommandLine Failed(CommandLineFault fault, const std::wstring& argument,
                   const std::wstring& other = L"") {
  CommandLine c;
  c.Fault = fault;
  c.Argument = argument;
  c.Other = other;
  return c;
}

}  // namespace

CommandLine ParseCleanerCommandLine(const std::wstring& arguments) {
  return ParseCleanerArguments(SplitArguments(arguments));
}

CommandLine ParseCleanerArguments(const std::vector<std::wstring>& arguments) {
  CommandLine result;
  CleanerOptions& o = result.Options;
  std::wstring given[7];  // each switch's argument as given, once seen
  for (const std::wstring& arg : arguments) {
    if (arg.size() < 2 || (arg[0] != L'/' && arg[0] != L'-'))
      return Failed(CommandLineFault::Unknown, arg);
    const std::size_t colon = arg.find(L':');
    const std::wstring name =
        FoldCase(arg.substr(1, colon == std::wstring::npos ? colon : colon - 1));
    const Known* known = nullptr;
    for (const Known& k : kSwitches)
      if (name == k.Name) known = &k;
    if (!known) return Failed(CommandLineFault::Unknown, arg);
    const std::wstring value = colon == std::wstring::npos ? L"" : arg.substr(colon + 1);
    if (known->TakesFile && value.empty()) return Failed(CommandLineFault::NeedsValue, arg);
    if (!known->TakesFile && colon != std::wstring::npos)
      return Failed(CommandLineFault::TakesNoValue, arg);
    std::wstring& seen = given[static_cast<int>(known->Which)];
    if (!seen.empty()) return Failed(CommandLineFault::Twice, arg);
    seen = arg;
    switch (known->Which) {
      case Switch::Preview:
        o.Preview = true;
        break;
      case Switch::Report:
        o.Report = true;
        break;
      case Switch::Quiet:
        o.Quiet = true;
        break;
      case Switch::Help:
        o.Help = true;
        break;
      case Switch::Log:
        o.LogFile = value;
        break;
      case Switch::Settings:
        o.SettingsFile = value;
        break;
      case Switch::Ticks:
        o.TicksFile = value;
        break;
    }
  }
  // A preview deletes nothing and a report follows a real run: together they say two things.
  if (o.Preview && o.Report)
    return Failed(CommandLineFault::Conflict, given[static_cast<int>(Switch::Report)],
                  given[static_cast<int>(Switch::Preview)]);
  return result;
}

}  // namespace wisket

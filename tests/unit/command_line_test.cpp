#include "engine/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wisket {
namespace {

using Args = std::vector<std::wstring>;

TEST(CommandLine, SplitsAsTheWindowsRuntimeDoes) {
  const struct {
    std::wstring line;
    Args args;
    const char* why;
  } cases[] = {
      {L"", {}, "nothing"},
      {L"  \t ", {}, "blanks only"},
      {L"/preview  -QUIET", {L"/preview", L"-QUIET"}, "blanks and tabs separate"},
      {L"/log:\"C:\\My Logs\\w.log\"", {L"/log:C:\\My Logs\\w.log"}, "quotes inside an argument"},
      {L"\"/settings:C:\\a b\\\"",
       {L"/settings:C:\\a b\""},
       "an odd backslash makes a quote literal"},
      {L"\"/log:C:\\dir\\\\\" /quiet",
       {L"/log:C:\\dir\\", L"/quiet"},
       "a pair of backslashes before a quote gives one"},
      {L"/log:C:\\a\\b", {L"/log:C:\\a\\b"}, "backslashes elsewhere are literal"},
      {L"\"a\"\"b\" c", {L"a\"b", L"c"}, "two quotes inside a quoted part give one"},
      {L"\"unclosed arg", {L"unclosed arg"}, "an open quote runs to the end"},
      {L"\"\"", {L""}, "an empty quoted argument is kept"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(SplitArguments(c.line), c.args);
  }
}

TEST(CommandLine, TheArgumentsFollowTheProgramsName) {
  EXPECT_EQ(ArgumentsAfterProgramName(L"\"C:\\Program Files\\Wiskrun.exe\" /preview -quiet"),
            L"/preview -quiet");
  EXPECT_EQ(ArgumentsAfterProgramName(L"Wiskrun.exe\t /log:\"a b\""), L"/log:\"a b\"");
  EXPECT_EQ(ArgumentsAfterProgramName(L"C:\\W\\Wiskrun.exe"), L"");
  EXPECT_EQ(ArgumentsAfterProgramName(L"\"C:\\W\\Wiskrun.exe\""), L"");
  EXPECT_EQ(ArgumentsAfterProgramName(L""), L"");
}

TEST(CommandLine, TakesEveryFormOfEverySwitchAndNamesWhatItRefuses) {
  const struct {
    std::wstring line;
    CommandLineFault fault;
    std::wstring argument;  // named in the message
    const char* why;
  } cases[] = {
      {L"", CommandLineFault::None, L"", "no arguments: the plain run"},
      {L"/preview /quiet /log:C:\\l.log", CommandLineFault::None, L"", "switches combine"},
      {L"-Report -LOG:x.log", CommandLineFault::None, L"", "- and any case"},
      {L"/?", CommandLineFault::None, L"", "help"},
      {L"/previe", CommandLineFault::Unknown, L"/previe", "not a prefix match"},
      {L"preview", CommandLineFault::Unknown, L"preview", "no switch character"},
      {L"/", CommandLineFault::Unknown, L"/", "a bare slash"},
      {L"/quiet C:\\x.log", CommandLineFault::Unknown, L"C:\\x.log", "a stray file name"},
      {L"/log", CommandLineFault::NeedsValue, L"/log", "no colon"},
      {L"/settings:", CommandLineFault::NeedsValue, L"/settings:", "nothing after the colon"},
      {L"/ticks:\"\"", CommandLineFault::NeedsValue, L"/ticks:", "an empty quoted name"},
      {L"/quiet:yes", CommandLineFault::TakesNoValue, L"/quiet:yes", "a value where none goes"},
      {L"/log:a /LOG:b", CommandLineFault::Twice, L"/LOG:b", "a log given twice"},
      {L"/quiet -quiet", CommandLineFault::Twice, L"-quiet", "a flag given twice"},
      {L"/preview /report", CommandLineFault::Conflict, L"/report", "preview and report"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const CommandLine parsed = ParseCleanerCommandLine(c.line);
    EXPECT_EQ(parsed.Fault, c.fault);
    EXPECT_EQ(parsed.Argument, c.argument);
  }
}

TEST(CommandLine, OptionsSayWhatTheRunKeepsAndShows) {
  const CommandLine all =
      ParseCleanerCommandLine(L"/PREVIEW /quiet /log:\"C:\\a b.log\" /settings:s.set -ticks:t.txt");
  ASSERT_TRUE(all);
  const CleanerOptions& o = all.Options;
  EXPECT_TRUE(o.Preview && o.Quiet && !o.Report && !o.Help);
  EXPECT_EQ(o.LogFile, L"C:\\a b.log");
  EXPECT_EQ(o.SettingsFile, L"s.set");
  EXPECT_EQ(o.TicksFile, L"t.txt");
  EXPECT_TRUE(o.Records()) << "the log needs the record";
  EXPECT_FALSE(o.ShowsReport()) << "quiet shows nothing";

  const struct {
    std::wstring line;
    bool records, shows;
  } cases[] = {
      {L"", false, false},
      {L"/report", true, true},
      {L"/preview", true, true},
      {L"/report /quiet", false, false},
      {L"/quiet /log:x", true, false},
  };
  for (const auto& c : cases) {
    const CommandLine parsed = ParseCleanerCommandLine(c.line);
    EXPECT_EQ(parsed.Options.Records(), c.records) << std::string(c.line.begin(), c.line.end());
    EXPECT_EQ(parsed.Options.ShowsReport(), c.shows) << std::string(c.line.begin(), c.line.end());
  }
  const CommandLine conflict = ParseCleanerCommandLine(L"-preview /Report");
  EXPECT_EQ(conflict.Argument, L"/Report");
  EXPECT_EQ(conflict.Other, L"-preview");
}

}  // namespace
}  // namespace wisket

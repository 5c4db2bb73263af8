// The test harness itself: what the end-to-end tests rely on when they look at the programs
// from outside.
#include <gtest/gtest.h>

#include "apps/wiskcfg/control_ids.h"
#include "tests/win32/support/harness.h"

namespace wisket::wintest {
namespace {

TEST(Harness, ExactBytesSurviveAWriteAndARead) {
  std::wstring path = FromUnixPath(Env(L"WISKET_PREFIX")) + L"\\drive_c\\bytes.bin";
  // The explicit length of 16 keeps the zero byte in the middle and the one at the end; without it
  // the string would stop after seven characters.
  const std::string bytes("a\r\nb\rc\n\0\xff\x82\xa0 end\0", 16);
  ASSERT_TRUE(WriteBytes(path, bytes));
  EXPECT_EQ(ReadBytes(path), bytes);
  ASSERT_TRUE(WriteBytes(path, ""));
  // An empty file gives an empty string, while a missing one gives no value, so callers can tell
  // them apart.
  EXPECT_EQ(ReadBytes(path), std::string());
  EXPECT_FALSE(ReadBytes(path + L".missing").has_value());
}

TEST(Harness, ProgramFolderHoldsBothProgramsAndTheSettings) {
  std::wstring path;
  {
    // The inner scope destroys the object before the check below; the path is copied out to
    // outlive it.
    ProgramFolder folder(std::string(" 0 \r\n\r\n\r\n"));
    ASSERT_TRUE(folder.ok());
    path = folder.Path();
    EXPECT_TRUE(FileExists(folder.Cleaner()));
    EXPECT_TRUE(FileExists(folder.SettingsProgram()));
    EXPECT_EQ(ReadBytes(folder.File(L"Wiskrun.set")), std::string(" 0 \r\n\r\n\r\n"));
  }
  EXPECT_FALSE(FileExists(path)) << "the folder goes with the object";

  ProgramFolder none(ProgramFolder::Settings::None);
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(FileExists(none.File(L"Wiskrun.set")));
  // Built without arguments, the folder gets the distribution's own settings file.
  ProgramFolder built;
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(ReadBytes(built.File(L"Wiskrun.set")), ReadBytes(DistFile(L"Wiskrun.set")));
}

// Exit 3 shows that the exact status comes back, not just failure. The pipeline reports the status
// of grep, which is 1 when nothing matches.
TEST(Harness, UnixCommandsSeeQuotesAndReportTheirStatus) {
  struct Case {
    const wchar_t* command;
    int status;
  } cases[] = {
      {L"true", 0},
      {L"exit 3", 3},
      {L"test \"a b\" = 'a b' && test \"$WISKET_PREFIX\" != ''", 0},
      {L"echo x | grep -q y", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command);
    EXPECT_EQ(RunUnix(c.command), c.status);
  }
}

// A Japanese start goes through a Unix shell and a Wine loader, and the process is found by its
// name: each start must find the program's own process (the one whose window appears), never a
// loader that is listed under the program's name for a moment.
TEST(Harness, EveryJapaneseStartFindsTheProgramsOwnProcess) {
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  for (int start = 1; start <= 20; ++start) {
    SCOPED_TRACE(testing::Message() << "start " << start);
    Process settings = Process::Start(folder.SettingsProgram(), Language::Japanese);
    ASSERT_TRUE(settings.started());
    ASSERT_NE(settings.pid(), 0u);
    EXPECT_TRUE(settings.IsProgram());
    HWND window =
        WaitForTopLevel(settings.pid(), win32::kSettingsWindowClass, nullptr, kFirstWindowMs);
    ASSERT_NE(window, nullptr) << "no window of process " << settings.pid();
    EXPECT_TRUE(settings.IsProgram()) << "after the wait";
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(settings.WaitForExit(kFirstWindowMs), 0u);
  }
}

TEST(Harness, TheFavoritesFolderIsThePrefixUsers) {
  std::wstring favorites = FavoritesFolder();
  // Case is ignored, as Windows paths may differ in it and still name the same folder.
  EXPECT_EQ(_wcsicmp(favorites.c_str(), Env(L"WISKET_FAVORITES").c_str()), 0) << favorites;
  EXPECT_TRUE(FileExists(favorites));
}

TEST(Harness, ScreenshotWritesAPng) {
  std::wstring path = Screenshot(L"harness");
  ASSERT_FALSE(path.empty());
  // Screenshot returns a Unix path, which must be converted before ReadBytes can open it.
  auto bytes = ReadBytes(FromUnixPath(path));
  ASSERT_TRUE(bytes.has_value());
  // These four bytes open the PNG signature. A shorter file fails the comparison without throwing.
  EXPECT_EQ(bytes->substr(0, 4), "\x89PNG");
}

}  // namespace
}  // namespace wisket::wintest

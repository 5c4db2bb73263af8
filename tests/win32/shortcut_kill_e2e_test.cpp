// Shortcut files whatever moment a program is killed at: each holds its old or its new bytes.
// The kill runs are long, so the test command kills each program a few times:
//   WISKET_KILLS       kills of each program (default 5; 20 or more for the full check)
#include "tests/win32/support/shortcut_writes.h"

#include <cstdio>

namespace wisket::wintest {
namespace {

// A first run goes to its end and times the writes, so that the kills fall inside them.
TEST_F(ShortcutWritesTest, KilledDuringOkEveryShortcutHoldsItsOldOrItsNewBytes) {
  const int kills = EnvNumber(L"WISKET_KILLS", 5);
  MakeShortcuts(1000, false);
  Process cfg;
  HWND ok = OpenAndUntickAll(cfg);
  ASSERT_NE(ok, nullptr);
  const DWORD start = GetTickCount();
  PostMessageW(ok, BM_CLICK, 0, 0);
  ASSERT_TRUE(cfg.WaitForExit(120000).has_value());
  const DWORD okMs = GetTickCount() - start;
  EXPECT_EQ(Check(&Shortcut::marked).changed, 1000);
  std::printf("OK over 1,000 shortcuts: %lu ms\n", static_cast<unsigned long>(okMs));
  for (int k = 0; k < kills; ++k) {
    Restore();
    ok = OpenAndUntickAll(cfg);
    ASSERT_NE(ok, nullptr);
    const DWORD at = std::uniform_int_distribution<DWORD>(0, okMs)(rng);
    PostMessageW(ok, BM_CLICK, 0, 0);
    Sleep(at);
    cfg.Kill();
    const Tally t = Check(&Shortcut::marked);
    std::printf("settings program killed %lu ms after OK: %d marked, %d old, %d copies beside\n",
                static_cast<unsigned long>(at), t.changed, t.old, LeftBeside());
  }
}

TEST_F(ShortcutWritesTest, KilledDuringTheIconLocalisationEveryShortcutHoldsItsOldOrItsNewBytes) {
  const int kills = EnvNumber(L"WISKET_KILLS", 5);
  MakeShortcuts(300, true);
  Process run = Process::Start(folder.Cleaner());
  const DWORD runStart = GetTickCount();
  ASSERT_EQ(run.WaitForExit(120000), std::optional<DWORD>(0));
  const DWORD runMs = GetTickCount() - runStart;
  EXPECT_EQ(Check(&Shortcut::localised).changed, 300);
  std::printf("cleaner over 300 shortcuts with icons: %lu ms\n", static_cast<unsigned long>(runMs));
  for (int k = 0; k < kills; ++k) {
    Restore();
    run = Process::Start(folder.Cleaner());
    ASSERT_TRUE(run.started());
    const DWORD at = std::uniform_int_distribution<DWORD>(0, runMs)(rng);
    Sleep(at);
    run.Kill();
    const Tally t = Check(&Shortcut::localised);
    std::printf("cleaner killed %lu ms after its start: %d localised, %d old, %d copies beside\n",
                static_cast<unsigned long>(at), t.changed, t.old, LeftBeside());
  }
}

}  // namespace
}  // namespace wisket::wintest

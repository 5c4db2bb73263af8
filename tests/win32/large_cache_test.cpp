// A cache of 33,000 normal entries, more than a signed 16-bit position can count, cleaned by
// one run of the real cleaner without favourites: every entry goes, those from the 32,768th on
// included. Slow (the seeding and the run each make 33,000 cache calls).
#include <windows.h>
// After <windows.h>.
#include <gtest/gtest.h>
#include <wininet.h>

#include <cstdio>
#include <optional>
#include <string>

#include "tests/win32/support/harness.h"

namespace wisket::wintest {
namespace {

constexpr int kEntries = 33000;

// Short URLs, so that Wine's cache index holds them all, and of equal length, so that none
// contains another and the cleaner's neighbour rule spares none.
std::wstring Url(int i) {
  wchar_t buf[40];
  swprintf(buf, 40, L"http://s%03d.x/%05d", i % 997, i);
  return buf;
}

int CountEntries() {
  int n = 0;
  std::string block(8192, '\0');
  auto* info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(block.data());
  DWORD size = static_cast<DWORD>(block.size());
  HANDLE find = FindFirstUrlCacheEntryW(nullptr, info, &size);
  if (find == nullptr) return 0;
  do {
    ++n;
    size = static_cast<DWORD>(block.size());
  } while (FindNextUrlCacheEntryW(find, info, &size));
  FindCloseUrlCache(find);
  return n;
}

TEST(LargeCacheTest, EveryEntryIsCleanedPastThe32768th) {
  const std::wstring fav = FavoritesFolder();
  ASSERT_FALSE(fav.empty());
  RemoveTree(fav);
  ASSERT_TRUE(MakeFolders(fav));
  FILETIME zero{};
  for (int i = 0; i < kEntries; ++i)
    ASSERT_TRUE(CommitUrlCacheEntryW(Url(i).c_str(), nullptr, zero, zero, NORMAL_CACHE_ENTRY,
                                     nullptr, 0, nullptr, nullptr))
        << "entry " << i << ", error " << GetLastError();
  ASSERT_EQ(CountEntries(), kEntries);

  ProgramFolder folder(" 0 \r\n\r\n\r\n30\r\n30\r\n");
  ASSERT_TRUE(folder.ok());
  Process run = Process::Start(folder.Cleaner());
  ASSERT_TRUE(run.started());
  ASSERT_EQ(run.WaitForExit(600000), std::optional<DWORD>(0));
  EXPECT_EQ(CountEntries(), 0);
}

}  // namespace
}  // namespace wisket::wintest

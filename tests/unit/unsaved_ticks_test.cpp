/*
 * Checks the stored list of ticks: UTF-16LE text with a byte-order mark, one line each of On or
 * Off, a tab and a path, ended by CR LF. WriteUnsavedTicks makes these bytes, ReadUnsavedTicks
 * takes them back or names the line that fails, and UnsavedTickOf looks a path up in the result.
 */
#include "support/unsaved_ticks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wisket {
namespace {

// UTF-16LE bytes of a text, with the byte-order mark in front.
std::string Utf16(const std::wstring& text, bool mark = true) {
  std::string out = mark ? std::string("\xFF\xFE", 2) : std::string();
  for (wchar_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return out;
}

TEST(UnsavedTicks, RoundTripKeepsEveryPathExactly) {
  const std::vector<UnsavedTick> ticks = {
      {L"C:\\Users\\me\\Favorites\\News\\Site.url", false},
      {L"C:\\Users\\me\\Favorites\\\u65E5\u672C\\\u30B5\u30A4\u30C8 \u00E9.url", true},
      {L"\\\\server\\share\\Favorites\\a;b,c.url", true},
  };
  const std::string bytes = WriteUnsavedTicks(ticks);
  // Two bytes of mark and four characters of two bytes each: the first ten bytes show that a false
  // tick is written as "Off".
  EXPECT_EQ(bytes.substr(0, 2 + 2 * 4), Utf16(L"Off\t"));
  const UnsavedTicksRead read = ReadUnsavedTicks(bytes);
  ASSERT_TRUE(read.Ok);
  EXPECT_EQ(read.Ticks, ticks);

  // No ticks still have to give a byte-order mark, as a file of no bytes is refused below.
  const UnsavedTicksRead none = ReadUnsavedTicks(WriteUnsavedTicks({}));
  EXPECT_TRUE(none.Ok);
  EXPECT_TRUE(none.Ticks.empty());
}

TEST(UnsavedTicks, AFileThatIsNotOneNamesTheLineThatFails) {
  const struct {
    std::string bytes;
    // Lines count from 1; 0 means that the bytes failed as a whole, before any line was looked at.
    int badLine;
    const char* why;
  } kCases[] = {
      {"", 0, "empty: no byte-order mark"},
      {Utf16(L"On\tC:\\a.url\r\n", false), 0, "no byte-order mark"},
      {Utf16(L"On\tC:\\a.url\r\n") + "x", 0, "an odd number of bytes"},
      {Utf16(L"On\tC:\\a.url\r\nMaybe\tC:\\b.url\r\n"), 2, "neither On nor Off"},
      {Utf16(L"on\tC:\\a.url\r\n"), 1, "the values are exact"},
      {Utf16(L"On C:\\a.url\r\n"), 1, "no tab"},
      {Utf16(L"Off\t\r\n"), 1, "no path"},
      {Utf16(L"Off\tC:\\a\t.url\r\n"), 1, "a second tab"},
      {Utf16(L"On\tC:\\a.url\nOff\tC:\\b.url\r\n"), 1, "a line ending in LF alone"},
      {Utf16(L"On\tC:\\a.url\r\nOff\tC:\\b.url"), 2, "cut short: the last line has no end"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    const UnsavedTicksRead read = ReadUnsavedTicks(c.bytes);
    EXPECT_FALSE(read.Ok);
    EXPECT_EQ(read.BadLine, c.badLine);
  }
}

TEST(UnsavedTicks, ALookupIgnoresCaseAndTheLastLineCounts) {
  const std::vector<UnsavedTick> ticks = {
      {L"C:\\Favorites\\Site.url", false},
      {L"C:\\Favorites\\Other.url", true},
      {L"c:\\favorites\\SITE.URL", true},
  };
  // The first and third ticks name the same path in different case, and the later one, true, wins.
  EXPECT_EQ(UnsavedTickOf(ticks, L"C:\\FAVORITES\\site.url"), std::optional<bool>(true));
  EXPECT_EQ(UnsavedTickOf(ticks, L"C:\\Favorites\\Other.url"), std::optional<bool>(true));
  // The whole path has to match; a longer one that starts the same does not. No match gives
  // nullopt, which is not the same as a stored false.
  EXPECT_EQ(UnsavedTickOf(ticks, L"C:\\Favorites\\Site.url.bak"), std::nullopt);
  EXPECT_EQ(UnsavedTickOf({}, L"C:\\Favorites\\Site.url"), std::nullopt);
}

}  // namespace
}  // namespace wisket

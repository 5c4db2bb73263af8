#include "platform/replacement_copy.h"

#include <gtest/gtest.h>

#include <optional>

namespace wisket {
namespace {

TEST(ReplacementCopyTest, TheWriterIsReadBackFromACopysNameAndFromNothingElse) {
  EXPECT_EQ(ReplacementCopyName(L"C:\\Fav\\Bank.url", 1234, 7), L"C:\\Fav\\Bank.url.1234-7.tmp");
  const struct Case {
    const wchar_t* name;
    std::optional<std::uint32_t> writer;
    const char* why;
  } cases[] = {
      {L"Bank.url.1234-0.tmp", 1234, "a shortcut's copy"},
      {L"Wiskrun.set.4294967295-99.TMP", 4294967295u, "the largest id; the suffix in any case"},
      {L"a.1-2.tmp", 1, "a one-letter name"},
      {L"a.4294967296-0.tmp", std::nullopt, "an id past 32 bits"},
      {L"a.12345678901-0.tmp", std::nullopt, "eleven digits"},
      {L".1234-0.tmp", std::nullopt, "no file's name before it"},
      {L"Bank.url1234-0.tmp", std::nullopt, "no dot before the id"},
      {L"Bank.url.-0.tmp", std::nullopt, "no id"},
      {L"Bank.url.1234-.tmp", std::nullopt, "no number"},
      {L"Bank.url.1234.tmp", std::nullopt, "no dash"},
      {L"Bank.url.12a4-0.tmp", std::nullopt, "a letter in the id"},
      {L"Bank.url.1234-0.tmpx", std::nullopt, "another suffix"},
      {L"notes.tmp", std::nullopt, "an ordinary temporary file"},
      {L"tmp", std::nullopt, "shorter than the suffix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(ReplacementCopyWriter(c.name), c.writer);
  }
}

}  // namespace
}  // namespace wisket

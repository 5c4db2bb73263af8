/*
 * Builds one copy's name from a path, a writer's id and a number, then parses a table of names
 * back into the writer and the file. Rows with a writer must be accepted; rows without one depart
 * from the pattern and must give nothing.
 */
#include "platform/replacement_copy.h"

#include <gtest/gtest.h>

#include <optional>

namespace wisket {
namespace {

TEST(ReplacementCopyTest, TheFileAndTheWriterAreReadBackFromACopysNameAndFromNothingElse) {
  EXPECT_EQ(ReplacementCopyName(L"C:\\Fav\\Bank.url", 1234, 7), L"C:\\Fav\\Bank.url.1234-7.tmp");
  const struct Case {
    const wchar_t* name = nullptr;
    // Empty when the name must be refused; File is then null, and the loop moves on before
    // comparing it.
    std::optional<std::uint32_t> writer;
    const wchar_t* file = nullptr;
    const char* why = nullptr;
  } cases[] = {
      {L"Bank.url.1234-0.tmp", 1234, L"Bank.url", "a shortcut's copy"},
      {L"Wiskrun.set.4294967295-99.TMP", 4294967295u, L"Wiskrun.set",
       "the largest id; the suffix in any case"},
      {L"a.1-2.tmp", 1, L"a", "a one-letter name"},
      {L"a.4294967296-0.tmp", std::nullopt, nullptr, "an id past 32 bits"},
      {L"a.12345678901-0.tmp", std::nullopt, nullptr, "eleven digits"},
      {L".1234-0.tmp", std::nullopt, nullptr, "no file's name before it"},
      {L"Bank.url1234-0.tmp", std::nullopt, nullptr, "no dot before the id"},
      {L"Bank.url.-0.tmp", std::nullopt, nullptr, "no id"},
      {L"Bank.url.1234-.tmp", std::nullopt, nullptr, "no number"},
      {L"Bank.url.1234.tmp", std::nullopt, nullptr, "no dash"},
      {L"Bank.url.12a4-0.tmp", std::nullopt, nullptr, "a letter in the id"},
      {L"Bank.url.1234-0.tmpx", std::nullopt, nullptr, "another suffix"},
      {L"notes.tmp", std::nullopt, nullptr, "an ordinary temporary file"},
      {L"tmp", std::nullopt, nullptr, "shorter than the suffix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::optional<ReplacementCopy> copy = ParseReplacementCopy(c.name);
    // Stops the test on a mismatch, so below this line both optionals are set or both are empty.
    // 4294967295 must parse; 4294967296, one more than 32 bits hold, must not.
    ASSERT_EQ(copy.has_value(), c.writer.has_value());
    if (!copy) continue;
    EXPECT_EQ(copy->Writer, *c.writer);
    EXPECT_EQ(copy->File, c.file);
  }
}

}  // namespace
}  // namespace wisket

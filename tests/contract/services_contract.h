/*
 * Checks three small services by their results alone: civil times turned into counts of
 * 100-nanosecond ticks since 1601, sort keys compared with each other, and text taken to ANSI
 * bytes and back. The time conversions return optionals, so a refused time cannot be mistaken for
 * tick 0. Where a result depends on the machine, as with its time zone or code page, the tests
 * check limits and round trips instead of fixed values.
 */
#pragma once
// What the core relies on from the clock, the collation and the ANSI code page, for the doubles
// and the real adapters alike.
#include "tests/contract/subject.h"

namespace wisket::contract {

class ClockContract : public ContractTest {};

// A tick is 100 nanoseconds, so a second has 10,000,000 and a minute 60 times that.
constexpr std::uint64_t kTicksPerMinute = 600000000ull;

TEST_P(ClockContract, CivilTimeConvertsWithoutTimeZone) {
  // The third number of each time is the day of the week, with Sunday as 0, and the fourth the day
  // of the month. The last two rows differ only in that third number and must give the same
  // result. The Unix epoch lies 134,774 days after 1601, at 864,000,000,000 ticks a day, which
  // gives 116444736000000000.
  struct Row {
    SystemTime time;
    std::uint64_t expected = 0;
    const char* why = nullptr;
  } rows[] = {
      {{1601, 1, 0, 1, 0, 0, 0, 0}, 0, "the epoch"},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull, "the Unix epoch"},
      {{2000, 2, 0, 29, 23, 59, 59, 999}, 125963423999990000ull, "leap day, to the millisecond"},
      {{2026, 12, 0, 20, 12, 30, 0, 0}, 134422434000000000ull, "day of week ignored"},
      {{2026, 12, 3, 20, 12, 30, 0, 0}, 134422434000000000ull, "day of week ignored"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // The epoch converts to 0, a valid result, so an empty optional and not 0 has to stand for
    // failure.
    EXPECT_EQ(S().Time().SystemTimeToFileTime(row.time), row.expected);
  }
}

TEST_P(ClockContract, ImpossibleCivilTimesAreRefused) {
  // Most rows go one step past a field's range, such as hour 24 where 23 is the last. 31 December
  // 1600 is a real date but lies before tick 0, which an unsigned count cannot express.
  struct Row {
    SystemTime time;
    const char* why = nullptr;
  } rows[] = {
      {{2026, 0, 0, 1, 0, 0, 0, 0}, "month 0"},
      {{2026, 13, 0, 1, 0, 0, 0, 0}, "month 13"},
      // (29 February of a common year is left out: Wine converts it, Windows refuses it, and
      // nothing here depends on either.)
      {{2026, 4, 0, 31, 0, 0, 0, 0}, "31 April"},
      {{2026, 1, 0, 0, 0, 0, 0, 0}, "day 0"},
      {{2026, 1, 0, 1, 24, 0, 0, 0}, "hour 24"},
      {{2026, 1, 0, 1, 0, 60, 0, 0}, "minute 60"},
      {{2026, 1, 0, 1, 0, 0, 0, 1000}, "1000 milliseconds"},
      {{1600, 12, 0, 31, 0, 0, 0, 0}, "before 1601"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_FALSE(S().Time().SystemTimeToFileTime(row.time));
  }
}

TEST_P(ClockContract, LocalTimeIsACivilTimeAndConvertsToUtc) {
  const SystemTime now = S().Time().LocalTime();
  auto local = S().Time().SystemTimeToFileTime(now);
  // The value is dereferenced next, so the test must stop here if the conversion failed.
  ASSERT_TRUE(local) << "the clock's own reading converts";
  auto utc = S().Time().LocalFileTimeToFileTime(*local);
  ASSERT_TRUE(utc);
  // Time zones lie within 14 hours of UTC and move in whole minutes.
  const std::int64_t shift = static_cast<std::int64_t>(*local - *utc);
  // 14 hours are 840 minutes, or 504,000,000,000 ticks. The constant is cast so that a signed
  // shift is not compared with an unsigned limit.
  EXPECT_LE(shift < 0 ? -shift : shift, 14 * 60 * static_cast<std::int64_t>(kTicksPerMinute));
  EXPECT_EQ(shift % static_cast<std::int64_t>(kTicksPerMinute), 0);
}

// The January and July dates put one on each side of the clock change in a zone that has summer
// time, in either hemisphere, whatever the date of the run.
TEST_P(ClockContract, LocalTimesConvertToUtcByTheirDatesRule) {
  // Summer time or not, a zone lies within 14 hours of UTC on any date, in whole minutes.
  for (const SystemTime& t : {S().Time().LocalTime(), SystemTime{2026, 1, 0, 15, 12, 0, 0, 0},
                              SystemTime{2026, 7, 0, 15, 12, 0, 0, 0}}) {
    const auto local = S().Time().SystemTimeToFileTime(t);
    const auto utc = S().Time().LocalTimeToUtc(t);
    ASSERT_TRUE(local && utc);
    const std::int64_t shift = static_cast<std::int64_t>(*local - *utc);
    EXPECT_LE(shift < 0 ? -shift : shift, 14 * 60 * static_cast<std::int64_t>(kTicksPerMinute));
    EXPECT_EQ(shift % static_cast<std::int64_t>(kTicksPerMinute), 0);
  }
  EXPECT_FALSE(S().Time().LocalTimeToUtc(SystemTime{2026, 13, 0, 1, 0, 0, 0, 0}))
      << "an impossible civil time";
}

class CollationContract : public ContractTest {};

// In plain character order the apostrophe and the hyphen come before letters, so co-op would
// precede coop, and the -shop address would precede the one ending in a slash. The chains demand
// the other order, in which these two marks weigh little.
TEST_P(CollationContract, KeysFollowWordSortIgnoringCase) {
  const std::vector<std::vector<std::wstring>> chains = {
      {L"coop", L"co'op", L"co-op", L"cop"},
      {L"http://www.example.com", L"http://www.example.com/", L"http://www.example.com/img/a.gif",
       L"http://www.example.com-shop.com/", L"http://www.examplecom/"},
      {L"", L"a", L"ab", L"b"},
  };
  for (const auto& chain : chains) {
    // Comparing neighbours is enough, since the order carries over along the chain; it starts at 1
    // so that there is a text before it.
    for (std::size_t i = 1; i < chain.size(); ++i) {
      SCOPED_TRACE(::testing::PrintToString(chain[i - 1]) + " < " +
                   ::testing::PrintToString(chain[i]));
      EXPECT_LT(S().Collate().SortKey(chain[i - 1]), S().Collate().SortKey(chain[i]));
    }
  }
  const std::vector<std::vector<std::wstring>> equals = {
      {L"coop", L"Coop", L"COOP"},
      {L"http://www.example.com/", L"HTTP://WWW.Example.COM/"},
  };
  for (const auto& group : equals)
    for (const auto& text : group) {
      SCOPED_TRACE(::testing::PrintToString(text));
      // The keys must be equal, not merely close in order, so that texts differing in case alone
      // count as the same.
      EXPECT_EQ(S().Collate().SortKey(text), S().Collate().SortKey(group[0]));
    }
}

class CodePageContract : public ContractTest {};

TEST_P(CodePageContract, AsciiIsOneByteEachAndTextRoundTrips) {
  std::wstring ascii;
  // Runs from 1 to 0x7F, which is 127 characters; the zero character is left out.
  for (wchar_t c = 1; c < 0x80; ++c) ascii.push_back(c);
  const std::string bytes = S().Ansi().ToAnsi(ascii);
  // Equal lengths are needed before the loop below may index both strings.
  ASSERT_EQ(bytes.size(), ascii.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], static_cast<char>(ascii[i]));
  EXPECT_EQ(S().Ansi().FromAnsi(bytes), ascii);
  EXPECT_EQ(S().Ansi().ToAnsi(L""), "");
  EXPECT_EQ(S().Ansi().FromAnsi(""), L"");
  // The exclusion mark counts bytes: "Off" excludes, "On" does not.
  EXPECT_EQ(S().Ansi().ToAnsi(L"Off").size(), 3u);
  EXPECT_EQ(S().Ansi().ToAnsi(L"On").size(), 2u);

  // Empty where the code page offers no such character, and the mixed text is then not tested.
  const std::wstring other = S().AnsiNonAscii();
  if (other.empty()) return;
  const std::wstring mixed = L"ne|" + other + L"|co";
  const std::string mixedBytes = S().Ansi().ToAnsi(mixed);
  // The ASCII parts on both sides take six bytes, so more than six means that the text between
  // them was not dropped. How many bytes it takes is left to the code page.
  EXPECT_GT(mixedBytes.size(), 6u);
  EXPECT_EQ(S().Ansi().FromAnsi(mixedBytes), mixed);
}

}  // namespace wisket::contract

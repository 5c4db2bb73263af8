/*
 * Runs a WorkingList through inserts, removals and tag changes and checks that positions, texts
 * and tags stay in step. Every test starts from the fixture's empty list, ordered by the sort keys
 * of an in-memory collation. The small tests pin the placement rule with a few entries, and one
 * goes past the range of a 16-bit position. The last test applies random operations to the list
 * and to a sorted vector alike, comparing single entries at each change and the whole contents at
 * intervals.
 */
#include "engine/working_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

class WorkingListTest : public ::testing::Test {
 protected:
  testing::MemoryCollation collation;
  // Takes collation in its constructor, so it must be declared after it: members are built in
  // declaration order.
  WorkingList list{collation};
};

TEST_F(WorkingListTest, InsertKeepsSortedOrderAndReportsPosition) {
  EXPECT_EQ(list.Insert(L"m"), 0);  // into an empty list
  EXPECT_EQ(list.Insert(L"z"), 1);
  EXPECT_EQ(list.Insert(L"a"), 0);  // before every entry: the others move back
  EXPECT_EQ(list.LastInserted(), 0);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.TextAt(0), L"a");
  EXPECT_EQ(list.TextAt(1), L"m");
  EXPECT_EQ(list.TextAt(2), L"z");
}

TEST_F(WorkingListTest, EqualTextsGoAfterTheirEqualsAndCaseVariantsSitTogether) {
  list.Insert(L"b");
  list.Insert(L"ABC");
  EXPECT_EQ(list.Insert(L"abc"), 1);  // equal without case: after the earlier one
  list.SetTag(1, 7);
  // The third spelling lands behind both of its equals, at 2, and pushes "b" on to 3; tag 7 stays
  // at 1 with "abc".
  EXPECT_EQ(list.Insert(L"Abc"), 2);
  EXPECT_EQ(list.TextAt(0), L"ABC");
  EXPECT_EQ(list.TagAt(1), 7);
  EXPECT_EQ(list.TextAt(3), L"b");
}

TEST_F(WorkingListTest, RemoveAtMovesLaterEntriesUpAndTagsStayWithTheirTexts) {
  for (const auto* t : {L"a", L"b", L"c", L"d"}) list.Insert(t);
  list.SetTag(2, 1);
  list.RemoveAt(1);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.TextAt(1), L"c");
  EXPECT_EQ(list.TagAt(1), 1);
  EXPECT_EQ(list.TagAt(0), 0);
}

TEST_F(WorkingListTest, HoldsMoreThan32767Entries) {
  for (int i = 0; i < 40000; ++i) list.Insert(L"http://h" + std::to_wstring(i));
  EXPECT_EQ(list.Count(), 40000);
  const std::int32_t at = list.Insert(L"http://h39999x");
  EXPECT_EQ(list.TextAt(at), L"http://h39999x");
  EXPECT_EQ(list.TextAt(at - 1), L"http://h39999");
  // Texts sort as strings, not numbers, so "9999" follows "39999x"; with 40001 entries the last
  // position is 40000.
  EXPECT_EQ(list.TextAt(40000), L"http://h9999");
}

// The list against a plain sorted vector with the same placement rule, through enough random
// inserts, removals and tag changes to split and empty leaves and inner nodes many times.
TEST_F(WorkingListTest, AgreesWithAFlatSortedModel) {
  struct Item {
    std::string key;
    std::wstring text;
    std::int32_t tag;
  };
  std::vector<Item> model;
  std::mt19937 rng(7);
  const std::int32_t tags[] = {0, 1, 2, -1, 63, 64, -65, 100000, INT32_MIN, INT32_MAX};
  auto randomText = [&] {
    std::wstring t = L"http://h" + std::to_wstring(rng() % 50) + L".example/";
    static const wchar_t kChars[] = L"aB-c'\u00e9\u65e5/";
    // std::size counts the terminating null too; one less keeps it out of the texts.
    for (unsigned n = rng() % 6; n > 0; --n) t += kChars[rng() % (std::size(kChars) - 1)];
    return t;
  };
  auto check = [&](int step) {
    ASSERT_EQ(list.Count(), static_cast<std::int32_t>(model.size())) << step;
    for (std::size_t i = 0; i < model.size(); ++i) {
      ASSERT_EQ(list.TextAt(static_cast<std::int32_t>(i)), model[i].text) << step << " at " << i;
      ASSERT_EQ(list.TagAt(static_cast<std::int32_t>(i)), model[i].tag) << step << " at " << i;
    }
  };
  for (int step = 0; step < 60000; ++step) {
    // While growing, 0-5 insert, 6-8 remove and 9 sets a tag, a net gain of about 12000 entries in
    // 40000 steps. While draining, 0-8 remove, so 20000 steps are enough to empty the list.
    const unsigned op = rng() % 10;
    const bool draining = step >= 40000;  // the last third mostly removes, down to empty
    if (!draining && op < 6) {
      const std::wstring text = randomText();
      const std::string key = collation.SortKey(text);
      // The first entry with a greater key: a new text goes behind its equals, as in the list.
      auto at = std::upper_bound(model.begin(), model.end(), key,
                                 [](const std::string& k, const Item& it) { return k < it.key; });
      const auto expected = static_cast<std::int32_t>(at - model.begin());
      model.insert(at, {key, text, 0});
      ASSERT_EQ(list.Insert(text), expected) << step;
      if (expected > 0) {
        ASSERT_EQ(list.TextAt(expected - 1), model[expected - 1].text);
      }
      ASSERT_EQ(list.TextAt(expected), text);
    } else if (op < 9 && !model.empty()) {
      const auto pos = static_cast<std::int32_t>(rng() % model.size());
      ASSERT_EQ(list.TextAt(pos), model[pos].text) << step;
      list.RemoveAt(pos);
      model.erase(model.begin() + pos);
    } else if (!model.empty()) {
      const auto pos = static_cast<std::int32_t>(rng() % model.size());
      const std::int32_t tag = tags[rng() % 10];
      list.SetTag(pos, tag);
      model[pos].tag = tag;
      ASSERT_EQ(list.TagAt(pos), tag);
    }
    if (step % 5000 == 0) check(step);
  }
  check(60000);
  // Takes whatever is left from the front, then checks that an emptied list accepts entries again.
  while (!model.empty()) {
    list.RemoveAt(0);
    model.erase(model.begin());
  }
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Insert(L"again"), 0);
}

}  // namespace
}  // namespace wisket

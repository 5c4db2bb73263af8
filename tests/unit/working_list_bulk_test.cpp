#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "doubles/memory_platform.h"
#include "engine/working_list.h"

namespace wisket {
namespace {

struct Item {
  std::string key;
  std::wstring text;
  std::int32_t tag;
};

// Fills the list and a plain sorted model alike; some texts run to thousands of characters, so
// that a leaf holds a single entry larger than its usual room.
void Fill(WorkingList& list, std::vector<Item>& model, Collation& collation, std::mt19937& rng,
          int count) {
  for (int i = 0; i < count; ++i) {
    std::wstring text = L"http://h" + std::to_wstring(rng() % 40) + L".example/";
    if (rng() % 50 == 0) text += std::wstring(1000 + rng() % 3000, L"ab\u00e9\u65e5"[rng() % 4]);
    for (unsigned n = rng() % 8; n > 0; --n) text += L"aB-c'/\u00e9"[rng() % 7];
    const std::string key = collation.SortKey(text);
    auto at = std::upper_bound(model.begin(), model.end(), key,
                               [](const std::string& k, const Item& it) { return k < it.key; });
    const auto pos = static_cast<std::int32_t>(at - model.begin());
    const auto tag = static_cast<std::int32_t>(rng() % 2000001) - 1000000;
    model.insert(at, {key, text, tag});
    ASSERT_EQ(list.Insert(text), pos);
    list.SetTag(pos, tag);
  }
}

void ExpectSame(const WorkingList& list, const std::vector<Item>& model) {
  ASSERT_EQ(list.Count(), static_cast<std::int32_t>(model.size()));
  std::int32_t expected = 0;
  list.ForEach([&](std::int32_t pos, const std::wstring& text, std::int32_t tag) {
    ASSERT_EQ(pos, expected++);
    ASSERT_EQ(text, model[pos].text) << pos;
    ASSERT_EQ(tag, model[pos].tag) << pos;
  });
  EXPECT_EQ(expected, list.Count());
  for (std::size_t i = 0; i < model.size(); i += 97)
    ASSERT_EQ(list.TextAt(static_cast<std::int32_t>(i)), model[i].text) << i;
}

// Bulk removal against the model, over several rounds that thin the list out down to nothing,
// with inserts in between so that the thinned tree keeps working.
TEST(WorkingListBulkTest, RemovePositionsAgreesWithRemovingOneByOne) {
  testing::MemoryCollation collation;
  WorkingList list(collation);
  std::vector<Item> model;
  std::mt19937 rng(11);
  Fill(list, model, collation, rng, 6000);
  ExpectSame(list, model);
  const unsigned everyNth[] = {3, 1000, 2, 1, 1};  // the last rounds remove all
  for (unsigned n : everyNth) {
    SCOPED_TRACE(n);
    std::vector<std::int32_t> positions;
    for (std::size_t i = 0; i < model.size(); ++i)
      if (rng() % n == 0) positions.push_back(static_cast<std::int32_t>(i));
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
      model.erase(model.begin() + *it);
    list.RemovePositions(positions);
    ExpectSame(list, model);
    if (n == 1000) Fill(list, model, collation, rng, 2000);
  }
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Insert(L"again"), 0);
}

TEST(WorkingListBulkTest, RemovePositionsPassesOverBadPositions) {
  testing::MemoryCollation collation;
  WorkingList list(collation);
  for (const auto* t : {L"a", L"b", L"c", L"d", L"e"}) list.Insert(t);
  list.RemovePositions({-1, 1, 1, 0, 3, 5, 99});  // removes 1 and 3 only
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.TextAt(0), L"a");
  EXPECT_EQ(list.TextAt(1), L"c");
  EXPECT_EQ(list.TextAt(2), L"e");
  EXPECT_EQ(list.LastInserted(), -1);
}

}  // namespace
}  // namespace wisket

#include "engine/working_list.h"

#include <gtest/gtest.h>

#include "tests/doubles/memory_platform.h"

namespace wisket {
namespace {

class WorkingListTest : public ::testing::Test {
 protected:
  testing::MemoryCollation collation;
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
  EXPECT_EQ(list.Insert(L"Abc"), 2);
  EXPECT_EQ(list.TextAt(0), L"ABC");
  EXPECT_EQ(list.TagAt(1), 7);
  EXPECT_EQ(list.TextAt(3), L"b");
}

TEST_F(WorkingListTest, RemoveAtMovesLaterEntriesUpAndTagsStayWithTheirTexts) {
  for (auto t : {L"a", L"b", L"c", L"d"}) list.Insert(t);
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
  EXPECT_EQ(list.TextAt(40000), L"http://h9999");
}

}  // namespace
}  // namespace wisket

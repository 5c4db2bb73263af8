#include "settings/measured_layout.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "apps/wiskcfg/setting_layout.h"

namespace wisket {
namespace {

// Gaps of the table kept whole, so that each growth shows in full in what follows it.
constexpr int kWholeGaps = 1000;

// A frame with a label and its box side by side, a check box on the frame's top edge, a second
// frame beside the first, and a button below both.
std::vector<LayoutBox> Fixture() {
  std::vector<LayoutBox> boxes(6);
  boxes[0].Place = {0, 10, 100, 60};   // frame A
  boxes[1] = {0, {10, 20, 40, 12}};    // label in A
  boxes[2] = {0, {55, 18, 30, 18}};    // box in A, beside the label
  boxes[3].Place = {8, 2, 60, 16};     // check box on A's top edge
  boxes[4].Place = {110, 10, 80, 60};  // frame B, beside A
  boxes[5].Place = {120, 80, 70, 20};  // button below both
  return boxes;
}

TEST(MeasuredLayoutTest, WhereEveryTextFitsThePlacesAreTheTables) {
  std::vector<LayoutBox> boxes = Fixture();
  boxes[1].NeedWidth = 40;  // exactly its place
  boxes[3].NeedHeight = 10;
  const Layout layout = MeasureLayout(boxes, 200, 110, kWholeGaps);
  for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(layout.Places[i], boxes[i].Place) << i;
  EXPECT_EQ(layout.ClientWidth, 200);
  EXPECT_EQ(layout.ClientHeight, 110);
}

TEST(MeasuredLayoutTest, AWiderTextMovesWhatLiesBesideAndGrowsWhatHoldsIt) {
  struct Case {
    int box = 0, needWidth = 0, needHeight = 0;
    LayoutRect frameA, box2, frameB, button;
    int clientWidth = 0, clientHeight = 0;
    const char* why = "";
  } const kCases[] = {
      // clang-format off
      {1, 60, 0, {0, 10, 120, 60}, {75, 18, 30, 18}, {130, 10, 80, 60}, {120, 80, 70, 20}, 220, 110,
       "the label: its box moves, the frame grows, frame B and the window follow"},
      {3, 130, 0, {0, 10, 170, 60}, {55, 18, 30, 18}, {180, 10, 80, 60}, {120, 80, 70, 20}, 270, 110,
       "the check box on the frame's edge: the frame keeps its margin around it"},
      {5, 0, 40, {0, 10, 100, 60}, {55, 18, 30, 18}, {110, 10, 80, 60}, {120, 80, 70, 40}, 200, 130,
       "a taller button: the window grows down"},
      {1, 0, 40, {0, 10, 100, 88}, {55, 18, 30, 18}, {110, 10, 80, 60}, {120, 80, 70, 20}, 200, 138,
       "a taller label: its frame grows down, and the window"},
      // clang-format on
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    std::vector<LayoutBox> boxes = Fixture();
    boxes[c.box].NeedWidth = c.needWidth;
    boxes[c.box].NeedHeight = c.needHeight;
    const Layout layout = MeasureLayout(boxes, 200, 110, kWholeGaps);
    EXPECT_EQ(layout.Places[0], c.frameA);
    EXPECT_EQ(layout.Places[2], c.box2);
    EXPECT_EQ(layout.Places[4], c.frameB);
    EXPECT_EQ(layout.Places[5], c.button);
    EXPECT_EQ(layout.ClientWidth, c.clientWidth);
    EXPECT_EQ(layout.ClientHeight, c.clientHeight);
  }
}

TEST(MeasuredLayoutTest, AGrowingTextTakesTheRoomAroundItDownToTheLeastGap) {
  std::vector<LayoutBox> boxes = Fixture();
  boxes[1].NeedWidth = 43;   // into the label's gap of 5, leaving 2
  boxes[1].NeedHeight = 20;  // into the frame's margin below it
  Layout layout = MeasureLayout(boxes, 200, 110, 2);
  EXPECT_EQ(layout.Places[2], boxes[2].Place) << "the box beside stays";
  EXPECT_EQ(layout.Places[0], boxes[0].Place) << "the frame stays";
  boxes[1].NeedWidth = 46;  // one more than that
  layout = MeasureLayout(boxes, 200, 110, 2);
  EXPECT_EQ(layout.Places[2].Left, 58);
}

TEST(MeasuredLayoutTest, ChildrenThatReachAnEdgeStretchAndTwinsTakeOneSize) {
  std::vector<LayoutBox> boxes(5);
  boxes[0].Place = {10, 10, 100, 50};  // page one
  boxes[1] = {0, {0, 0, 100, 20}};     // a frame across the whole page
  boxes[2] = {0, {5, 25, 50, 10}};     // a label that needs more
  boxes[2].NeedWidth = 140;
  boxes[3].Place = {500, 10, 100, 50};  // page two, parked outside, placed by the window
  boxes[3].Free = true;
  boxes[3].SameSizeAs = 0;
  boxes[0].SameSizeAs = 3;
  boxes[4] = {3, {0, 0, 100, 50}};  // the tree filling page two
  const Layout layout = MeasureLayout(boxes, 120, 70, kWholeGaps);
  EXPECT_EQ(layout.Places[0], (LayoutRect{10, 10, 190, 50})) << "its right margin kept";
  EXPECT_EQ(layout.Places[1], (LayoutRect{0, 0, 190, 20})) << "stretched with the page";
  EXPECT_EQ(layout.Places[3], (LayoutRect{500, 10, 190, 50})) << "the twin page, left alone";
  EXPECT_EQ(layout.Places[4], (LayoutRect{0, 0, 190, 50})) << "the tree fills its page";
  EXPECT_EQ(layout.ClientWidth, 210) << "the parked page does not widen the window";
}

// A frame's inset (its border and the air inside it), boxes in one column, a button that ends
// with the frame above it, and a wrapping label that keeps the row below it clear; each against
// the same layout without it.
TEST(MeasuredLayoutTest, InsetsColumnsAndWrappedLabelsKeepTheirRoom) {
  // Fixture() with a second box in A under the first, and a hint in A below the label's row,
  // right of the label's columns.
  auto boxes = [] {
    std::vector<LayoutBox> b = Fixture();
    b.push_back({0, {55, 40, 30, 12}});  // 6: a second box, under box 2
    b.push_back({0, {60, 54, 30, 4}});   // 7: a hint below the label's row
    return b;
  };
  struct Case {
    void (*set)(std::vector<LayoutBox>&) = nullptr;
    int box = 0;
    LayoutRect with, without;
    const char* why = "";
  } const kCases[] = {
      // clang-format off
      {[](std::vector<LayoutBox>& b) { b[1].NeedWidth = 60; b[0].InsetRight = 12; },
       0, {0, 10, 114, 60}, {0, 10, 104, 60}, "the frame keeps its inset right of the moved box"},
      {[](std::vector<LayoutBox>& b) { b[3].NeedWidth = 130; b[0].InsetRight = 12; },
       0, {0, 10, 150, 60}, {0, 10, 140, 60}, "and right of the check box on its edge"},
      {[](std::vector<LayoutBox>& b) { b[1].NeedWidth = 60; b[6].AlignLeftWith = 2; },
       6, {72, 40, 30, 12}, {55, 40, 30, 12}, "the box in line with the moved one follows it"},
      {[](std::vector<LayoutBox>& b) { b[1].NeedWidth = 80; b[5].EndsWith = 4; },
       5, {136, 80, 70, 20}, {120, 80, 70, 20}, "frame B moves by 16, the button with it"},
      {[](std::vector<LayoutBox>& b) { b[5].NeedWidth = 90; b[5].EndsWith = 4; },
       4, {110, 10, 100, 60}, {110, 10, 80, 60}, "a wider button: frame B ends with it"},
      {[](std::vector<LayoutBox>& b) { b[1].NeedHeight = 40; b[1].KeepsRowsBelow = true; },
       7, {60, 76, 30, 4}, {60, 54, 30, 4}, "the rows below the wrapped label move down"},
      // clang-format on
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    std::vector<LayoutBox> with = boxes();
    c.set(with);
    std::vector<LayoutBox> without = boxes();
    for (std::size_t i = 0; i < with.size(); ++i) {
      without[i].NeedWidth = with[i].NeedWidth;
      without[i].NeedHeight = with[i].NeedHeight;
    }
    EXPECT_EQ(MeasureLayout(with, 200, 110, 2).Places[c.box], c.with);
    EXPECT_EQ(MeasureLayout(without, 200, 110, 2).Places[c.box], c.without);
  }
}

// The settings window's own table: whatever its texts need, no two siblings overlap that did
// not overlap in the table, and every control gets what it needs.
TEST(MeasuredLayoutTest, TheWindowsTableNeverOverlapsWhateverTheTextsNeed) {
  using namespace win32;
  auto px = [](int twips) { return twips * 96 / 1440; };
  std::vector<LayoutBox> table;
  for (const Row& row : kLayout) {
    LayoutBox box;
    for (std::size_t i = 0; i < std::size(kLayout); ++i)
      if (kLayout[i].Name == row.Container) box.Parent = static_cast<int>(i);
    box.Place = {px(row.Left), px(row.Top), px(row.Width), px(row.Height)};
    box.Free = row.Name == Ctl::fraStage1;
    table.push_back(box);
  }
  std::mt19937 random(17);
  for (int round = 0; round < 200; ++round) {
    std::vector<LayoutBox> boxes = table;
    for (LayoutBox& box : boxes) {
      if (random() % 3 != 0) continue;
      box.NeedWidth = box.Place.Width + static_cast<int>(random() % 120);
      box.NeedHeight = box.Place.Height + static_cast<int>(random() % 12);
    }
    const Layout layout = MeasureLayout(boxes, px(kClientWidth), px(kClientHeight), 4);
    for (std::size_t a = 0; a < boxes.size(); ++a) {
      const LayoutRect& r = layout.Places[a];
      ASSERT_GE(r.Width, boxes[a].NeedWidth) << a;
      ASSERT_GE(r.Height, boxes[a].NeedHeight) << a;
      for (std::size_t b = a + 1; b < boxes.size(); ++b) {
        if (boxes[a].Parent != boxes[b].Parent || boxes[a].Free || boxes[b].Free) continue;
        const LayoutRect& s = layout.Places[b];
        const LayoutRect& ta = boxes[a].Place;
        const LayoutRect& tb = boxes[b].Place;
        const bool overlappedInTable = ta.Left < tb.Right() && tb.Left < ta.Right() &&
                                       ta.Top < tb.Bottom() && tb.Top < ta.Bottom();
        const bool overlapNow =
            r.Left < s.Right() && s.Left < r.Right() && r.Top < s.Bottom() && s.Top < r.Bottom();
        ASSERT_TRUE(overlappedInTable || !overlapNow)
            << "round " << round << ": rows " << a << " and " << b;
      }
    }
  }
}

}  // namespace
}  // namespace wisket

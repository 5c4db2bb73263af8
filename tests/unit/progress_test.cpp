/*
 * Checks a progress bar that is placed in twips and drawn in pixels as a fill followed by a frame.
 * Setting properties draws nothing; Refresh, Progress and Working draw, and the recording canvas
 * logs each drawing as a line of text. The fixture places the bar, and taking the log empties it,
 * so a test compares just the drawings since the last take. Progress stops at the maximum, while
 * Working starts over with another colour.
 */
#include "engine/progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

using Log = std::vector<std::wstring>;

const std::wstring kFrame = L"edge:14,40,314,57/2,15";  // the window's bar at 96 dots per inch

// Left, top and bottom are fixed for the bar of the fixture, so the right end and the brush are
// what varies. Brush 3 is the caption colour and 12 the inactive border.
std::wstring Fill(int right, int brush) {
  return L"fill:16,42," + std::to_wstring(right) + L",55/" + std::to_wstring(brush);
}

class ProgressTest : public ::testing::Test {
 protected:
  // A bar 300 pixels wide at 96 DPI.
  void Place() {
    // At 15 twips a pixel this gives 14, 40, 314 and 57. The fill lies 2 pixels inside, from 16 to
    // 312, and that width of 296 is behind the expected fill ends below.
    bar.hDC(&canvas);
    bar.Left(210);
    bar.Top(600);
    bar.Right(4720);
    bar.Bottom(855);
    bar.Min(0);
    bar.Max(3000);
  }
  Log Take() {
    // Swapping with an empty list hands over the log and clears it in one step.
    Log out;
    out.swap(canvas.log);
    return out;
  }

  // Declared before the bar, which holds its address, so the canvas is destroyed after it.
  testing::RecordingView canvas;
  clsProgress bar;
};

// Going through whole dots per inch keeps fractional metrics right: 1440 / 7.5 is 192, and 4720 *
// 192 / 1440 is 629.33, cut to 629.
TEST(TwipsToPixelsTest, ConvertsAtTheCanvassWholeDotsPerInchTruncatingTowardZero) {
  struct Case {
    double twipsPerPixel;
    std::int16_t twips;
    std::int32_t pixels;
    const char* why;
  } cases[] = {
      {15, 4720, 314, "96 dots per inch: 314.67"},
      {10, 4720, 472, "144 dots per inch"},
      {7.5, 4720, 629, "192 dots per inch: 629.33, not 590 as at 8 twips a pixel"},
      {1440.0 / 168, 4720, 550, "168 dots per inch, not exact in binary: 550.67"},
      {7.5, -20, -2, "-2.67 toward zero"},
      {0.2, 32767, 163835, "7,200 dots per inch"},
      {0, 4720, 314, "no metric: 96 dots per inch"},
      {-3, 4720, 314, "a negative metric: 96 dots per inch"},
      {1e9, 4720, 0, "coarser than a pixel an inch"},
      {1e-300, 32767, INT32_MAX, "absurdly fine: clamped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(TwipsToPixels(c.twips, DotsPerInch(c.twipsPerPixel)), c.pixels);
  }
}

TEST_F(ProgressTest, PlacementConvertsTwipsTruncatingAndPropertiesDrawNothing) {
  Place();
  EXPECT_EQ(bar.rcOuter(), (Rect{14, 40, 314, 57}));  // 4720 / 15 = 314.67 gives 314
  EXPECT_EQ(bar.rcInner(), (Rect{16, 42, 0, 55}));    // Right leaves the inner rectangle alone
  EXPECT_EQ(bar.Value(), 0);
  EXPECT_TRUE(canvas.log.empty());
}

TEST_F(ProgressTest, ConversionUsesEachAxisAndTruncatesNegativesTowardZero) {
  canvas.twipsX = 7.5;  // 192 dots per inch
  canvas.twipsY = 12;
  bar.hDC(&canvas);
  bar.Left(-20);  // -2.67 -> -2
  bar.Top(-25);   // -2.08 -> -2
  bar.Right(-7);  // -0.93 -> 0
  // The lowest 16-bit value: -32768 / 12 is -2730.67, which becomes -2730, and the inner edge lies
  // 2 above that.
  bar.Bottom(-32768);
  EXPECT_EQ(bar.rcOuter(), (Rect{-2, -2, 0, -2730}));
  EXPECT_EQ(bar.rcInner(), (Rect{0, 0, 0, -2732}));
}

// The window moved to a monitor of another DPI: the next drawing places the bar again from its
// twips at the new scale, and the fill keeps its share of the bar.
TEST_F(ProgressTest, ACanvasOfAnotherScalePlacesTheBarAgainAtTheNextDrawing) {
  Place();
  bar.Value(1500);
  bar.Refresh();
  Take();
  canvas.twipsX = canvas.twipsY = 7.5;
  EXPECT_EQ(bar.rcOuter(), (Rect{14, 40, 314, 57})) << "only drawing looks at the scale";
  bar.Refresh();
  EXPECT_EQ(bar.rcOuter(), (Rect{28, 80, 629, 114}));
  // The inner width is now 597, from 30 to 627. Half of it is 298.5, cut to 298, so the fill ends
  // at 328.
  EXPECT_EQ(Take(), (Log{L"fill:30,82,328,112/3", L"edge:28,80,629,114/2,15"}));
  bar.Clear();  // a full-width fill end stays full width
  canvas.twipsX = canvas.twipsY = 15;
  bar.Refresh();
  EXPECT_EQ(bar.rcInner(), (Rect{16, 42, 312, 55}));
  EXPECT_EQ(Take(), Log{kFrame});
}

TEST_F(ProgressTest, CreatedStateIsMaxHundredAndTheCaptionColour) {
  EXPECT_EQ(bar.MaxValue(), 100);
  EXPECT_EQ(bar.MinValue(), 0);
  EXPECT_EQ(bar.hBrush(), kBrushActiveCaption);
  EXPECT_EQ(bar.rcOuter(), Rect{});
  bar.Refresh();  // no device context yet: nowhere to draw
  EXPECT_TRUE(canvas.log.empty());
}

// The fill end is 16 + (Value - Min) * 296 / (Max - Min) in whole numbers. In the last case the
// quotient is just under 296 and is cut to 295, giving 311; the product must be formed in more
// than 32 bits.
TEST_F(ProgressTest, RefreshFillsInProportionThenDrawsTheFrame) {
  Place();
  struct Case {
    int min, max, value, right;
    const char* why;
  } cases[] = {
      {0, 3000, 1500, 16 + 148, "half of 296 pixels"},
      {0, 3000, 1, 16, "(1 * 296) / 3000 truncates to 0: an empty fill is still filled"},
      {0, 3000, 3000, 312, "full: rcOuter right - 2"},
      {100, 200, 150, 16 + 148, "measured from Min"},
      {-200, -100, -150, 16 + 148, "negative ranges"},
      {0, 2000000000, 1999999999, 311, "the product passes 32 bits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    bar.Min(c.min);
    bar.Max(c.max);
    bar.Value(c.value);
    bar.Refresh();
    EXPECT_EQ(Take(), (Log{Fill(c.right, 3), kFrame}));
    EXPECT_EQ(bar.rcInner().Right, c.right);
  }
}

TEST_F(ProgressTest, WithoutProgressOnlyTheFrameIsDrawnAndTheFillEndStays) {
  Place();
  bar.Value(1500);
  bar.Refresh();
  Take();
  struct Case {
    int min, max, value;
    const char* why;
  } cases[] = {
      {0, 3000, 0, "Value equal to Min"},
      {10, 3000, 5, "Value below Min"},
      {1, 0, 1, "Min 1 and Max 0, as for an empty collection"},
      {5, 5, 9, "Value above Min but no range: nothing divides"},
      {5, 3, 9, "Max below Min"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    bar.Min(c.min);
    bar.Max(c.max);
    bar.Value(c.value);
    bar.Refresh();
    EXPECT_EQ(Take(), Log{kFrame});
    // 164 is the end of the half-full fill drawn before the loop. Cases without progress must not
    // move it.
    EXPECT_EQ(bar.rcInner().Right, 164);
  }
}

TEST_F(ProgressTest, ProgressClampsAtMaxAndAlwaysUsesTheCaptionColour) {
  Place();
  bar.Max(10);
  bar.Working(11);  // a wrap leaves the inactive border colour
  ASSERT_EQ(bar.hBrush(), kBrushInactiveBorder);
  bar.Min(0);
  Take();

  bar.Progress(4);
  EXPECT_EQ(bar.hBrush(), kBrushActiveCaption);
  EXPECT_EQ(Take(), (Log{Fill(16 + 118, 3), kFrame}));  // 4 * 296 / 10 = 118.4
  // Steps add up: 4 + 100 passes the maximum of 10, so the value stops there and the bar is drawn
  // full.
  bar.Progress(100);
  EXPECT_EQ(bar.Value(), 10);
  EXPECT_EQ(Take(), (Log{Fill(312, 3), kFrame}));
  bar.Progress(8);
  EXPECT_EQ(bar.Value(), 10);
  EXPECT_EQ(Take(), (Log{Fill(312, 3), kFrame})) << "further steps change nothing";
}

// Reaching the maximum exactly does not wrap; only a step beyond it does. Each step logs a fill
// and a frame, hence 750 lines for 375 steps.
TEST_F(ProgressTest, WorkingWrapsOnceFullRestartsAtZeroAndTogglesTheColour) {
  Place();  // the survey's range: 375 steps of 8 fill it, the 376th wraps
  for (int i = 0; i < 375; ++i) bar.Working(8);
  Log log = Take();
  ASSERT_EQ(log.size(), 750u);
  EXPECT_EQ(log[748], Fill(312, 3));
  EXPECT_EQ(bar.Value(), 3000);

  bar.Working(8);
  EXPECT_EQ(Take(), (Log{Fill(312, 3), kFrame})) << "the full bar once more, then the reset";
  EXPECT_EQ(bar.Value(), 0);
  EXPECT_EQ(bar.hBrush(), kBrushInactiveBorder);

  bar.Working(1500);
  EXPECT_EQ(Take(), (Log{Fill(164, 12), kFrame})) << "the new colour from the left";
  // 1500 + 1501 is 3001, one past the maximum, so the bar wraps again and the colour switches
  // back.
  bar.Working(1501);
  EXPECT_EQ(bar.hBrush(), kBrushActiveCaption);
  Take();
}

// The restart value is 0 and not Min, so after a wrap the bar shows no fill until the steps have
// climbed past Min again.
TEST_F(ProgressTest, WorkingRestartsAtZeroEvenWhenMinIsNot) {
  Place();
  bar.Min(100);
  bar.Max(200);
  bar.Working(150);
  EXPECT_EQ(Take(), (Log{Fill(312, 3), kFrame}));
  EXPECT_EQ(bar.Value(), 0);
  bar.Working(50);  // 50 is below Min: only the frame
  EXPECT_EQ(Take(), Log{kFrame});
}

TEST_F(ProgressTest, WorkingTurnsAnyOtherColourIntoTheCaptionColour) {
  Place();
  bar.Max(1);
  // The wrap resets the value to 0, so the same step of 2 passes the maximum of 1 again on the
  // next call.
  bar.Working(2);  // 3 -> 12
  bar.Working(2);  // 12 -> 3
  EXPECT_EQ(bar.hBrush(), kBrushActiveCaption);
}

TEST_F(ProgressTest, ClearResetsTheRangeAndFillEndWithoutDrawing) {
  Place();
  bar.Max(10);
  bar.Working(11);  // wraps: colour 12
  bar.Progress(5);
  // Progress has just put the caption colour back, so another wrap is needed to leave the bar in
  // the other colour: 5 + 20 passes 10.
  bar.Working(20);
  Take();
  bar.Clear();
  EXPECT_TRUE(canvas.log.empty());
  EXPECT_EQ(bar.Value(), 0);
  EXPECT_EQ(bar.MinValue(), 0);
  EXPECT_EQ(bar.MaxValue(), 0);
  // Clear moves the fill end to full width, 314 - 2, although nothing is drawn.
  EXPECT_EQ(bar.rcInner().Right, 312);
  EXPECT_EQ(bar.hBrush(), kBrushInactiveBorder) << "Clear leaves the colour";
  // Min and Max are both 0 now, so there is no range to divide by and the frame is drawn alone.
  bar.Refresh();
  EXPECT_EQ(Take(), Log{kFrame});
}

}  // namespace
}  // namespace wisket

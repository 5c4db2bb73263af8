#pragma once
// clsProgress: the cleaner's self-drawn progress bar, a sunken frame with a fill that grows from
// the left, painted with FillRect and DrawEdge on the window's own device context.
#include <cstdint>

#include "platform/canvas.h"

namespace wisket {

inline constexpr SystemBrush kBrushActiveCaption = SystemBrush::ActiveCaption;
inline constexpr SystemBrush kBrushInactiveBorder = SystemBrush::InactiveBorder;

// Place in twips, Value/Min/Max in the caller's units. No property draws; Refresh, Progress and
// Working draw at once on hDC (nothing is drawn while hDC is unset).
class clsProgress {
 public:
  // Positions in twips, converted at the scale the canvas reports (its twips per pixel, taken as
  // whole dots per inch): set hDC before placing the bar (96 dots per inch is assumed while it
  // is unset). When the canvas's scale has changed since (the window moved to a monitor of
  // another DPI), the next drawing places the bar again from the same twips.
  void Left(std::int16_t nNewValue);
  void Top(std::int16_t nNewValue);
  void Right(std::int16_t nNewValue);
  void Bottom(std::int16_t nNewValue);
  void Refresh();
  std::int32_t Value() const { return Value_; }
  void Value(std::int32_t lNewValue) { Value_ = lNewValue; }
  void Min(std::int32_t lNewValue);
  void Max(std::int32_t lNewValue) { Max_ = lNewValue; }
  void Progress(std::int32_t lAdd);
  void hDC(Canvas* lNewValue) { hDC_ = lNewValue; }
  void Working(std::int32_t lAdd);
  void Clear();

  // Read access for tests and the window.
  const Rect& rcOuter() const { return rcOuter_; }
  const Rect& rcInner() const { return rcInner_; }
  SystemBrush hBrush() const { return hBrush_; }
  std::int32_t MinValue() const { return Min_; }
  std::int32_t MaxValue() const { return Max_; }

 private:
  enum Side { kLeft, kTop, kRight, kBottom, kSides };
  void Place(Side side, std::int16_t twips);
  // Places the bar again when the canvas's scale is no longer the one it was placed at.
  void FollowScale();
  std::int64_t DpiX() const;
  std::int64_t DpiY() const;

  Rect rcOuter_;
  Rect rcInner_;
  SystemBrush hBrush_ = kBrushActiveCaption;
  std::int32_t Value_ = 0;
  std::int32_t Min_ = 0;
  std::int32_t Max_ = 100;
  Canvas* hDC_ = nullptr;
  // The placement as given, and the scale each axis was converted at (0: not placed).
  std::int16_t twips_[kSides] = {};
  bool placed_[kSides] = {};
  std::int64_t placedDpiX_ = 0, placedDpiY_ = 0;
};

// A canvas's twips per pixel as whole dots per inch (1440 twips an inch), the nearest whole
// number: 96 when the canvas reports no usable scale, 0 for one coarser than 2880 twips a pixel.
std::int64_t DotsPerInch(double twipsPerPixel);
// `twips` in pixels at `dotsPerInch`, truncated toward zero.
std::int32_t TwipsToPixels(std::int16_t twips, std::int64_t dotsPerInch);

}  // namespace wisket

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
  // Positions in twips, converted with the screen's twips per pixel, which the canvas reports:
  // set hDC before placing the bar (96 dots per inch is assumed while it is unset).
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
  std::int32_t ToPixelsX(std::int16_t twips) const;
  std::int32_t ToPixelsY(std::int16_t twips) const;

  Rect rcOuter_;
  Rect rcInner_;
  SystemBrush hBrush_ = kBrushActiveCaption;
  std::int32_t Value_ = 0;
  std::int32_t Min_ = 0;
  std::int32_t Max_ = 100;
  Canvas* hDC_ = nullptr;
};

// Twips per pixel rounded to a whole number, a half to the even neighbour; never below 1, so a
// screen finer than 2880 dots per inch cannot make the conversion divide by zero.
std::int32_t WholeTwipsPerPixel(double twipsPerPixel);

}  // namespace wisket

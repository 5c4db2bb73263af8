#include "engine/progress.h"

#include <cmath>
#include <cstdint>

namespace wisket {
namespace {

constexpr double kTwipsPerPixelAt96Dpi = 15;
constexpr std::int32_t kInset = 2;  // the sunken edge's width inside rcOuter

std::int32_t Clamp32(std::int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

}  // namespace

std::int32_t WholeTwipsPerPixel(double twipsPerPixel) {
  if (!std::isfinite(twipsPerPixel) || twipsPerPixel <= 0) twipsPerPixel = kTwipsPerPixelAt96Dpi;
  if (twipsPerPixel > INT16_MAX) return INT16_MAX;  // no 16-bit twips value reaches a pixel then
  double whole = std::floor(twipsPerPixel);
  const double fraction = twipsPerPixel - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2) != 0)) whole += 1;
  return whole < 1 ? 1 : static_cast<std::int32_t>(whole);
}

// C++ integer division truncates toward zero, as the conversion asks; the int16 argument is
// sign-extended by the promotion.
std::int32_t clsProgress::ToPixelsX(std::int16_t twips) const {
  return twips / WholeTwipsPerPixel(hDC_ ? hDC_->TwipsPerPixelX() : kTwipsPerPixelAt96Dpi);
}
std::int32_t clsProgress::ToPixelsY(std::int16_t twips) const {
  return twips / WholeTwipsPerPixel(hDC_ ? hDC_->TwipsPerPixelY() : kTwipsPerPixelAt96Dpi);
}

void clsProgress::Left(std::int16_t nNewValue) {
  rcOuter_.Left = ToPixelsX(nNewValue);
  rcInner_.Left = rcOuter_.Left + kInset;
}
void clsProgress::Top(std::int16_t nNewValue) {
  rcOuter_.Top = ToPixelsY(nNewValue);
  rcInner_.Top = rcOuter_.Top + kInset;
}
void clsProgress::Right(std::int16_t nNewValue) { rcOuter_.Right = ToPixelsX(nNewValue); }
void clsProgress::Bottom(std::int16_t nNewValue) {
  rcOuter_.Bottom = ToPixelsY(nNewValue);
  rcInner_.Bottom = rcOuter_.Bottom - kInset;
}

void clsProgress::Refresh() {
  if (!hDC_) return;
  // With Max not above Min there is no range to divide; the frame alone is drawn.
  if (Value_ > Min_ && Max_ > Min_) {
    // In 64 bits: the product overflows 32 bits once a range passes about seven million, which
    // a large cache reaches; wherever 32 bits suffice the result is the same.
    const std::int64_t width = std::int64_t{rcOuter_.Right} - rcOuter_.Left - 2 * kInset;
    const std::int64_t done = std::int64_t{Value_} - Min_;
    const std::int64_t range = std::int64_t{Max_} - Min_;
    rcInner_.Right = Clamp32(rcInner_.Left + done * width / range);
    hDC_->FillRect(rcInner_, hBrush_);
  }
  hDC_->DrawEdge(rcOuter_, EdgeStyle::SunkenOuter, EdgeSides::All);
}

void clsProgress::Min(std::int32_t lNewValue) { Min_ = Value_ = lNewValue; }

void clsProgress::Progress(std::int32_t lAdd) {
  hBrush_ = kBrushActiveCaption;
  const std::int64_t next = std::int64_t{Value_} + lAdd;
  Value_ = next > Max_ ? Max_ : Clamp32(next);
  Refresh();
}

void clsProgress::Working(std::int32_t lAdd) {
  const std::int64_t next = std::int64_t{Value_} + lAdd;
  if (next <= Max_) {
    Value_ = Clamp32(next);
    Refresh();
    return;
  }
  Value_ = Max_;
  Refresh();
  Value_ = 0;  // 0 whatever Min is; the busy phases all run with Min 0
  hBrush_ = hBrush_ == kBrushActiveCaption ? kBrushInactiveBorder : kBrushActiveCaption;
}

void clsProgress::Clear() {
  Value_ = Min_ = Max_ = 0;
  rcInner_.Right = rcOuter_.Right - kInset;
}

}  // namespace wisket

#include "engine/progress.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace wisket {
namespace {

constexpr std::int64_t kTwipsPerInch = 1440;
constexpr std::int64_t kDefaultDpi = 96;
// Far finer than any screen; keeps the products of the conversion within 64 bits.
constexpr std::int64_t kMaxDpi = std::int64_t{1} << 30;
constexpr std::int32_t kInset = 2;  // the sunken edge's width inside rcOuter

std::int32_t Clamp32(std::int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

}  // namespace

std::int64_t DotsPerInch(double twipsPerPixel) {
  if (!std::isfinite(twipsPerPixel) || twipsPerPixel <= 0) return kDefaultDpi;
  const double dpi = std::round(kTwipsPerInch / twipsPerPixel);
  return dpi >= kMaxDpi ? kMaxDpi : static_cast<std::int64_t>(dpi);
}

// C++ integer division truncates toward zero, as the conversion asks; the int16 argument is
// sign-extended by the promotion.
std::int32_t TwipsToPixels(std::int16_t twips, std::int64_t dotsPerInch) {
  return Clamp32(std::int64_t{twips} * dotsPerInch / kTwipsPerInch);
}

std::int64_t clsProgress::DpiX() const {
  return hDC_ ? DotsPerInch(hDC_->TwipsPerPixelX()) : kDefaultDpi;
}
std::int64_t clsProgress::DpiY() const {
  return hDC_ ? DotsPerInch(hDC_->TwipsPerPixelY()) : kDefaultDpi;
}

void clsProgress::Place(Side side, std::int16_t twips) {
  twips_[side] = twips;
  placed_[side] = true;
  const bool x = side == kLeft || side == kRight;
  const std::int64_t dpi = x ? DpiX() : DpiY();
  (x ? placedDpiX_ : placedDpiY_) = dpi;
  const std::int32_t pixels = TwipsToPixels(twips, dpi);
  switch (side) {
    case kLeft:
      rcOuter_.Left = pixels;
      rcInner_.Left = rcOuter_.Left + kInset;
      break;
    case kTop:
      rcOuter_.Top = pixels;
      rcInner_.Top = rcOuter_.Top + kInset;
      break;
    case kRight:
      rcOuter_.Right = pixels;
      break;
    case kBottom:
      rcOuter_.Bottom = pixels;
      rcInner_.Bottom = rcOuter_.Bottom - kInset;
      break;
    case kSides:
      break;
  }
}

void clsProgress::Left(std::int16_t nNewValue) { Place(kLeft, nNewValue); }
void clsProgress::Top(std::int16_t nNewValue) { Place(kTop, nNewValue); }
void clsProgress::Right(std::int16_t nNewValue) { Place(kRight, nNewValue); }
void clsProgress::Bottom(std::int16_t nNewValue) { Place(kBottom, nNewValue); }

void clsProgress::FollowScale() {
  const bool moveX = (placed_[kLeft] || placed_[kRight]) && DpiX() != placedDpiX_;
  const bool moveY = (placed_[kTop] || placed_[kBottom]) && DpiY() != placedDpiY_;
  if (!moveX && !moveY) return;
  // The fill's end keeps its share of the bar.
  const std::int64_t oldWidth = std::int64_t{rcOuter_.Right} - rcOuter_.Left - 2 * kInset;
  const std::int64_t oldFill = std::int64_t{rcInner_.Right} - rcInner_.Left;
  for (Side side : {kLeft, kTop, kRight, kBottom})
    if (placed_[side]) Place(side, twips_[side]);
  if (moveX) {
    const std::int64_t width = std::int64_t{rcOuter_.Right} - rcOuter_.Left - 2 * kInset;
    rcInner_.Right = Clamp32(rcInner_.Left + (oldWidth > 0 ? oldFill * width / oldWidth : 0));
  }
}

void clsProgress::Refresh() {
  if (!hDC_) return;
  FollowScale();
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

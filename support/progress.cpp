/*
 * Of the members defined here, only Min changes state; the others do nothing.
 */
#include "support/progress.h"

namespace wisket {

void clsProgress::Left(std::int16_t) {}
void clsProgress::Top(std::int16_t) {}
void clsProgress::Right(std::int16_t) {}
void clsProgress::Bottom(std::int16_t) {}
void clsProgress::Refresh() {}
// A new minimum also resets Value_ to it, discarding earlier progress.
void clsProgress::Min(std::int32_t lNewValue) { Min_ = Value_ = lNewValue; }
void clsProgress::Progress(std::int32_t) {}
void clsProgress::Working(std::int32_t) {}
void clsProgress::Clear() {}
std::int32_t WholeTwipsPerPixel(double) { return 15; }

}  // namespace wisket

#pragma once
// The device context the cleaner's progress bar paints on.
#include <cstdint>

namespace wisket {

struct Rect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const Rect& a, const Rect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
  }
};

// The system colours the bar paints with, numbered as the platform numbers a system colour's
// brush (the colour's index + 1); the adapter checks the numbers against its headers.
enum class SystemBrush : std::int32_t {
  ActiveCaption = 3,
  InactiveBorder = 12,
};

// The edge the bar draws around itself: a sunken outer edge on all four sides, numbered as the
// platform numbers them (checked by the adapter).
enum class EdgeStyle : unsigned { SunkenOuter = 2 };
enum class EdgeSides : unsigned { All = 15 };

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void FillRect(const Rect& rect, SystemBrush brush) = 0;
  virtual void DrawEdge(const Rect& rect, EdgeStyle edge, EdgeSides sides) = 0;
  // The screen's twips per pixel, fractional (1440 / dots per inch).
  virtual double TwipsPerPixelX() = 0;
  virtual double TwipsPerPixelY() = 0;
};

}  // namespace wisket

#include "settings/measured_layout.h"

#include <algorithm>

namespace wisket {
namespace {

// A parent index for the window's client area among the boxes' containers.
constexpr int kClient = -1;
// A child this close to its container's far edge in the table reaches it.
constexpr int kReachSlack = 1;

// Beside and Below always hold; Apart (B diagonally right of or below A) only once A has grown
// into B, which then moves down (or right, when it lay above A's bottom).
enum class Relation { Beside, Below, On, ApartBelow, ApartBeside, SameLeft, EndsWith };

struct Rule {
  Relation Kind;
  int From, To;  // From beside/below/on To
  int Gap;       // Beside/Below: To's far edge to From; On: To's right margin around From
  int Gap2;      // On: To's bottom margin around From
};

bool RowsOverlap(const LayoutRect& a, const LayoutRect& b) {
  return a.Top < b.Bottom() && b.Top < a.Bottom();
}
bool ColumnsOverlap(const LayoutRect& a, const LayoutRect& b) {
  return a.Left < b.Right() && b.Left < a.Right();
}
// b lies on a: within its columns, from its top edge (or just above it, as a check box that
// carries a frame's title) down.
bool LiesOn(const LayoutRect& b, const LayoutRect& a) {
  return b.Left >= a.Left && b.Right() <= a.Right() && b.Top >= a.Top - b.Height &&
         b.Top < a.Bottom() && b.Bottom() <= a.Bottom();
}

bool Raise(int& value, int atLeast) {
  if (value >= atLeast) return false;
  value = atLeast;
  return true;
}

}  // namespace

Layout MeasureLayout(const std::vector<LayoutBox>& boxes, int clientWidth, int clientHeight,
                     int minGap) {
  const int n = static_cast<int>(boxes.size());
  std::vector<Rule> rules;
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      if (a == b || boxes[a].Parent != boxes[b].Parent || boxes[a].Free || boxes[b].Free) continue;
      const LayoutRect& pa = boxes[a].Place;
      const LayoutRect& pb = boxes[b].Place;
      // A container with insets keeps that much room, as far as the table leaves it.
      if (LiesOn(pb, pa) && !LiesOn(pa, pb))
        rules.push_back(
            {Relation::On, b, a,
             std::min(std::max(minGap, boxes[a].InsetRight), pa.Right() - pb.Right()),
             std::min(std::max(minGap, boxes[a].InsetBottom), pa.Bottom() - pb.Bottom())});
      else if (pb.Left >= pa.Right() && RowsOverlap(pa, pb))
        rules.push_back({Relation::Beside, b, a, std::min(minGap, pb.Left - pa.Right()), 0});
      else if (pb.Top >= pa.Bottom() && (ColumnsOverlap(pa, pb) || boxes[a].KeepsRowsBelow))
        rules.push_back({Relation::Below, b, a, std::min(minGap, pb.Top - pa.Bottom()), 0});
      else if (pb.Top >= pa.Bottom() && pb.Left >= pa.Left)
        rules.push_back({Relation::ApartBelow, b, a, std::min(minGap, pb.Top - pa.Bottom()), 0});
      else if (pb.Left >= pa.Right() && pb.Top >= pa.Top)
        rules.push_back({Relation::ApartBeside, b, a, std::min(minGap, pb.Left - pa.Right()), 0});
    }
  }

  for (int b = 0; b < n; ++b)
    if (const int a = boxes[b].AlignLeftWith; a >= 0 && a < n && a != b) {
      rules.push_back({Relation::SameLeft, b, a, 0, 0});
      rules.push_back({Relation::SameLeft, a, b, 0, 0});
    }

  for (int b = 0; b < n; ++b)
    if (const int a = boxes[b].EndsWith; a >= 0 && a < n && a != b)
      rules.push_back(
          {Relation::EndsWith, b, a, boxes[a].Place.Right() - boxes[b].Place.Right(), 0});

  Layout out;
  out.Places.reserve(boxes.size());
  for (const LayoutBox& box : boxes) {
    LayoutRect r = box.Place;
    r.Width = std::max(r.Width, box.NeedWidth);
    r.Height = std::max(r.Height, box.NeedHeight);
    out.Places.push_back(r);
  }
  out.ClientWidth = clientWidth;
  out.ClientHeight = clientHeight;

  auto containerWidth = [&](int parent) -> int& {
    return parent == kClient ? out.ClientWidth : out.Places[parent].Width;
  };
  auto containerHeight = [&](int parent) -> int& {
    return parent == kClient ? out.ClientHeight : out.Places[parent].Height;
  };
  auto tableWidth = [&](int parent) {
    return parent == kClient ? clientWidth : boxes[parent].Place.Width;
  };
  auto tableHeight = [&](int parent) {
    return parent == kClient ? clientHeight : boxes[parent].Place.Height;
  };

  // Every rule only ever moves a box right or down, or makes it larger, and each is bounded by
  // the others, so applying them until none changes anything ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (const Rule& rule : rules) {
      LayoutRect& from = out.Places[rule.From];
      LayoutRect& to = out.Places[rule.To];
      switch (rule.Kind) {
        case Relation::Beside:
          changed |= Raise(from.Left, to.Right() + rule.Gap);
          break;
        case Relation::Below:
          changed |= Raise(from.Top, to.Bottom() + rule.Gap);
          break;
        case Relation::ApartBelow:
          if (RowsOverlap(from, to) && ColumnsOverlap(from, to))
            changed |= Raise(from.Top, to.Bottom() + rule.Gap);
          break;
        case Relation::ApartBeside:
          if (RowsOverlap(from, to) && ColumnsOverlap(from, to))
            changed |= Raise(from.Left, to.Right() + rule.Gap);
          break;
        case Relation::On:
          changed |= Raise(to.Width, from.Right() + rule.Gap - to.Left);
          changed |= Raise(to.Height, from.Bottom() + rule.Gap2 - to.Top);
          break;
        case Relation::SameLeft:
          changed |= Raise(from.Left, to.Left);
          break;
        case Relation::EndsWith:
          // By the right edge, so that a box that grew does not move by its growth as well.
          changed |= Raise(from.Left, to.Right() - rule.Gap - from.Width);
          changed |= Raise(to.Width, from.Right() + rule.Gap - to.Left);
          break;
      }
    }
    for (int i = 0; i < n; ++i) {
      const LayoutBox& box = boxes[i];
      LayoutRect& place = out.Places[i];
      if (box.SameSizeAs >= 0) {
        changed |= Raise(place.Width, out.Places[box.SameSizeAs].Width);
        changed |= Raise(place.Height, out.Places[box.SameSizeAs].Height);
      }
      if (box.Free) continue;
      // The container keeps its margins around the child; a child that reached the container's
      // far edge stretches with it.
      const int parent = box.Parent;
      const int right = std::max(minGap, parent == kClient ? 0 : boxes[parent].InsetRight);
      const int bottom = std::max(minGap, parent == kClient ? 0 : boxes[parent].InsetBottom);
      const int rightMargin = std::max(0, tableWidth(parent) - box.Place.Right());
      const int bottomMargin = std::max(0, tableHeight(parent) - box.Place.Bottom());
      changed |= Raise(containerWidth(parent), place.Right() + std::min(right, rightMargin));
      changed |= Raise(containerHeight(parent), place.Bottom() + std::min(bottom, bottomMargin));
      if (rightMargin <= kReachSlack)
        changed |= Raise(place.Width, containerWidth(parent) - rightMargin - place.Left);
      if (bottomMargin <= kReachSlack)
        changed |= Raise(place.Height, containerHeight(parent) - bottomMargin - place.Top);
    }
  }
  return out;
}

}  // namespace wisket

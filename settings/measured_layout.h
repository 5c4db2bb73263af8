#pragma once
// The settings window's layout measured from its texts. The window's table places every
// control; once the font is chosen, a control whose text needs more room than its place grows,
// and what lies beside it, below it or around it follows, so that nothing clips and nothing
// overlaps. Where every text fits, the places are the table's exactly.
//
// The relations between the controls are read from the table's geometry, among the children
// of one container: B lies beside A (right of it, their rows overlapping) or below A (under it,
// their columns overlapping), and keeps a gap to A; B lies on A (a check box on a frame's top
// edge, a page on the tab strip) and A keeps a margin around B; a container keeps a margin
// around its children (at least its insets once they grow); a child that reaches its
// container's right or bottom edge stretches with it. Boxes can also be told to share a left edge
// or to end with another box, and a wrapping label to keep the rows below it clear.
#include <vector>

namespace wisket {

struct LayoutRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Right() const { return Left + Width; }
  int Bottom() const { return Top + Height; }
  bool operator==(const LayoutRect& o) const {
    return Left == o.Left && Top == o.Top && Width == o.Width && Height == o.Height;
  }
};

struct LayoutBox {
  int Parent = -1;    // the index of its container, -1 for the window's client area
  LayoutRect Place;   // from the table, in pixels, relative to the container
  int NeedWidth = 0;  // what its text needs; the place never shrinks below the table's
  int NeedHeight = 0;
  int SameSizeAs = -1;  // a box whose size this one takes at least, such as the other page
  bool Free = false;    // placed by the window itself: takes part in no relation
  // A container's least room between its right and bottom edges and a child that grows, such as
  // its border and the air inside it (never more than the table leaves).
  int InsetRight = 0, InsetBottom = 0;
  // A box whose left edge this one shares (the text boxes of one frame): whichever moves right,
  // the other follows.
  int AlignLeftWith = -1;
  // Growing downwards (a label that wraps), it moves down every sibling that lies below it in
  // the table, in its columns or not, so that its lines stay out of the next row.
  bool KeepsRowsBelow = false;
  // A box whose right edge this one keeps its distance to, as in the table (the window's buttons
  // and the tab strip above them): this one moves right with it, and it grows to this one's end
  // when this one is pushed further.
  int EndsWith = -1;
};

struct Layout {
  std::vector<LayoutRect> Places;  // one per box, relative to its container
  int ClientWidth = 0, ClientHeight = 0;
};

// `client`: the window's client area in the table, in pixels. A control that grows may take the
// room between it and its neighbours (or its container's edge) down to `minGap` pixels; only
// then does the neighbour move (or the container grow).
Layout MeasureLayout(const std::vector<LayoutBox>& boxes, int clientWidth, int clientHeight,
                     int minGap);

}  // namespace wisket

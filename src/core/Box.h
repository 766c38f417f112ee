// A box of smallest and largest X and Y, grown point by point, and the rules
// the shape families share for it (the tool margin, the minimum tool box).
#pragma once

#include <algorithm>

#include "core/EntityRecord.h"
#include "core/Rounding.h"
#include "core/ToolSizes.h"

namespace core {

struct Box {
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;

  static Box At(double x, double y) { return Box{x, y, x, y}; }
  void Take(double x, double y) {
    MinX = std::min(MinX, x);
    MinY = std::min(MinY, y);
    MaxX = std::max(MaxX, x);
    MaxY = std::max(MaxY, y);
  }
  void Take(const PointXY& p) { Take(p.X, p.Y); }
  // Every side moves outwards by d.
  void Grow(double d) {
    MinX -= d;
    MinY -= d;
    MaxX += d;
    MaxY += d;
  }
  // A side shorter than least moves both its edges outwards by half the
  // shortfall.
  void WidenTo(double least) {
    const double w = MaxX - MinX, h = MaxY - MinY;
    if (w < least) {
      MinX -= (least - w) / 2;
      MaxX += (least - w) / 2;
    }
    if (h < least) {
      MinY -= (least - h) / 2;
      MaxY += (least - h) / 2;
    }
  }
  // Stores the box as a record's pair of corners (float fields).
  void StoreIn(OneBased<PointXY, 2>& corners) const {
    corners[1] = {static_cast<float>(MinX), static_cast<float>(MinY)};
    corners[2] = {static_cast<float>(MaxX), static_cast<float>(MaxY)};
  }
};

// Both corners on one point.
inline void CollapseTo(OneBased<PointXY, 2>& corners, double x, double y) {
  corners[1] = {static_cast<float>(x), static_cast<float>(y)};
  corners[2] = corners[1];
}

// Stores the geometry box of an obround or rad-rect and its box with
// tooling. Tooled with the tool outside (CompSide > 0), the geometry box
// grows by half the tool's second size and the tooling box by as much again;
// a single hit collapses the geometry box onto its point (x, y). The tooling
// box is at least 5 wide and high.
inline void StoreShapeBoxes(EntityRecord& r, Box box, bool tooled, int hits, double x, double y) {
  if (tooled) {
    const double half = core::SecondToolSize(r.Tool) / 2.0;
    if (r.CompSide > 0) box.Grow(half);
    box.StoreIn(r.Extents);
    if (hits == 1) CollapseTo(r.Extents, x, y);
    if (r.CompSide > 0) box.Grow(half);
  } else {
    box.StoreIn(r.Extents);
  }
  box.WidenTo(5);
  box.StoreIn(r.ToolExtents);
}

// A derived point: each coordinate rounded (4 decimals by rule) and stored
// as a float.
inline PointXY RoundedPoint(double x, double y, int decimals = 4) {
  return {static_cast<float>(RoundTo(x, decimals)), static_cast<float>(RoundTo(y, decimals))};
}

}  // namespace core

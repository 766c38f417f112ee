// Corner points and boxes of rectangles; the fitting rules are in RectFit.cpp.

#include "core/RectData.h"
#include "core/EntityUpdate.h"

#include <algorithm>

#include "core/DerivedGeometry.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/ToolSizes.h"

namespace core {

bool IsPunchTool(const ToolingBlock& tool) { return tool.Tooled != 0 && tool.StationType >= 10; }

RectToolSpans RectangleToolSpans(const ToolingBlock& tool, float angle) {
  // Exact comparisons of angles as the record holds them, both sides floats.
  const float effective = static_cast<float>(NormaliseAngle(static_cast<double>(tool.ToolAngle) + tool.IndexAngle));
  const auto direction = [angle](double plus) { return static_cast<float>(NormaliseAngle(angle + plus)); };
  if (effective == direction(0) || effective == direction(180)) return {true, tool.Sizes[1], core::SecondToolSize(tool)};
  if (effective == direction(90) || effective == direction(270)) return {true, core::SecondToolSize(tool), tool.Sizes[1]};
  return {};
}

void RecomputeRectangle(EntityRecord& r) {
  r.Params[10] = static_cast<float>(NormaliseAngle(r.Params[10]));
  const bool punched = IsPunchTool(r.Tool);
  bool singleHit = false;
  if (punched) {
    if (r.CompSide == 0) r.CompSide = -1;
    const bool second = IsPunchTool(r.Pierce);
    if (r.CompSide > 0) {
      if (second)
        FitRectangleOutsideTwoTools(r);
      else
        FitRectangleOutsideOneTool(r);
    } else if (r.IntParams[1] != 0) {
      singleHit = FitRectanglePunchToScrap(r);
    } else if (second) {
      FitRectangleInsideTwoTools(r);
    } else {
      singleHit = FitRectangleInsideOneTool(r);
    }
    if (r.Params[3] < 0) r.Params[3] = 0;
    r.Points[4].X = static_cast<float>(RoundTo(static_cast<double>(r.Points[4].X), 4));
    r.Points[4].Y = static_cast<float>(RoundTo(static_cast<double>(r.Points[4].Y), 4));
  }

  const double cx = r.Points[4].X, cy = r.Points[4].Y;
  const double sx = r.Params[1], sy = r.Params[2], angle = r.Params[10];
  double len = 0, a = 0, dx = 0, dy = 0;
  XYToPolar(-sx / 2, -sy / 2, len, a);
  PolarToXY(len, angle + a, dx, dy);
  r.Points[1] = {static_cast<float>(RoundTo(cx + dx, 4)), static_cast<float>(RoundTo(cy + dy, 4))};
  r.Points[2] = {static_cast<float>(RoundTo(cx - dx, 4)), static_cast<float>(RoundTo(cy - dy, 4))};
  CopyPoint(r.Points[1], r.Points[3]);
  CopyPoint(r.Points[1], r.Points[5]);
  CopyPoint(r.Points[3], r.Points[6]);

  // The other two corners are not brought to 4 decimals.
  Box b = Box::At(cx, cy);
  b.Take(r.Points[1]);
  PolarToXY(sx, angle, dx, dy);
  b.Take(r.Points[1].X + dx, r.Points[1].Y + dy);
  b.Take(r.Points[2]);
  PolarToXY(sx, angle + 180, dx, dy);
  b.Take(r.Points[2].X + dx, r.Points[2].Y + dy);

  // Outside, the hits stand half a tool beyond the outline. With a second
  // tool the first works along X and the second along Y; the larger span of
  // the two on each axis keeps the hits of both inside the boxes.
  const bool outside = punched && r.CompSide > 0;
  double mx = 0, my = 0;
  if (outside) {
    const RectToolSpans first = RectangleToolSpans(r.Tool, r.Params[10]);
    mx = first.x;
    my = first.y;
    if (IsPunchTool(r.Pierce)) {
      const RectToolSpans second = RectangleToolSpans(r.Pierce, r.Params[10]);
      mx = std::max(mx, static_cast<double>(second.x));
      my = std::max(my, static_cast<double>(second.y));
    }
    GrowBox(b, mx / 2, my / 2);
  }
  if (singleHit) {
    r.Extents[1] = r.Points[4];
    r.Extents[2] = r.Points[4];
  } else {
    b.StoreIn(r.Extents);
  }
  if (outside) GrowBox(b, mx / 2, my / 2);
  b.WidenTo(5);
  b.StoreIn(r.ToolExtents);
}

}  // namespace core

// Outlines of the cannon-D, hexagon, keyway, louvre and cruciform tools
// (letters I to M).

#include <cmath>

#include "canvas_core/Outline.h"
#include "canvas_core/OutlineWriter.h"
#include "core/Helpers.h"
#include "core/Rounding.h"

using core::EntityRecord;

namespace {

double Size(const EntityRecord& record, int k) {
  return static_cast<double>(record.Tool.Sizes[k]);
}

}  // namespace

bool BuildCannonDOutline(const EntityRecord& record, double angle, ToolOutline& outline) {
  const double hw = Size(record, 1) / 2.0;
  const double hh = Size(record, 2) / 2.0;
  const double r = Size(record, 2) / 10.0;                         // corner radius
  const double k = Size(record, 2) / std::tan(core::DegreesToRadians(78.0));  // inset of the lower corners
  // The flank ends are fixed fractions of r, not tangent points of the
  // 78-degree flank: the punch drawing is a close likeness, not an exact one.
  OutlineWriter w(outline, angle);
  w.Line(r - hw, hh, hw - r, hh);
  w.Arc(hw - r, hh - r, r, 330.0, 90.0);
  w.Line(hw - 0.2 * r, hh - 1.6 * r, hw - k + 0.55 * r, 0.5 * r - hh);
  w.Arc(hw - k - 0.4 * r, r - hh, r, 270.0, 330.0);
  w.Line(hw - k - 0.4 * r, -hh, k + 0.4 * r - hw, -hh);
  w.Arc(k + 0.4 * r - hw, r - hh, r, 210.0, 270.0);
  w.Line(k - 0.55 * r - hw, 0.5 * r - hh, 0.2 * r - hw, hh - 1.6 * r);
  w.Arc(r - hw, hh - r, r, 90.0, 210.0);
  w.End();
  return true;
}

bool BuildHexagonOutline(const EntityRecord& record, double angle, ToolOutline& outline) {
  const double flats = Size(record, 1);    // across flats, along Y
  const double corners = Size(record, 2);  // across corners, along X
  const double x[6] = {-corners / 4, corners / 4, corners / 2, corners / 4, -corners / 4, -corners / 2};
  const double y[6] = {-flats / 2, -flats / 2, 0.0, flats / 2, flats / 2, 0.0};
  OutlineWriter w(outline, angle);
  for (int i = 0; i < 6; ++i) w.Line(x[i], y[i], x[(i + 1) % 6], y[(i + 1) % 6]);
  w.End();
  return true;
}

bool BuildKeywayOutline(const EntityRecord& record, double angle, ToolOutline& outline) {
  const double s1 = Size(record, 1);
  const double s2 = Size(record, 2);
  const double s3 = Size(record, 3);
  const double r = s1 / 2.0;
  const double halfKey = std::fabs(s3) / 2.0;
  const double square = r * r - halfKey * halfKey;
  if (square < 0.0) return false;  // a key wider than the circle
  const double h = std::sqrt(square);
  const double yc = (s2 - s1) / 2.0;  // circle centre
  const double y0 = yc - h;           // where the key sides meet the circle
  const bool roundEnd = s3 < 0.0;
  double length = 0.0, a1 = 0.0, a2 = 0.0;
  core::XYToPolar(halfKey, -h, length, a1);
  core::XYToPolar(-halfKey, -h, length, a2);
  double depth = s2 - (r + h);
  if (roundEnd) depth -= halfKey;
  depth = core::RoundTo(depth, 1);
  const double y1 = y0 - depth;

  OutlineWriter w(outline, angle);
  w.Arc(0.0, yc, r, a1, a2);
  if (depth > 0.0) w.Line(-halfKey, y0, -halfKey, y1);
  if (roundEnd) {
    w.Arc(0.0, y1, halfKey, 180.0, 0.0);
  } else {
    w.Line(-halfKey, y1, halfKey, y1);
  }
  if (depth > 0.0) w.Line(halfKey, y1, halfKey, y0);
  w.End();
  return true;
}

bool BuildLouvreOutline(const EntityRecord& record, double angle, ToolOutline& outline) {
  const double s1 = Size(record, 1);
  const double s2 = Size(record, 2);
  const double hw = s1 / 2.0;
  const double hh = s2 / 2.0;
  OutlineWriter w(outline, angle);
  w.Arc(hw - s2, hh, s2, 270.0, 0.0);
  w.Line(hw, hh, -hw, hh);
  w.Arc(s2 - hw, hh, s2, 180.0, 270.0);
  if (s1 - 2.0 * s2 > 0.1) w.Line(s2 - hw, -hh, hw - s2, -hh);
  w.End();
  return true;
}

bool BuildCruciformOutline(const EntityRecord& record, double angle, ToolOutline& outline) {
  const double s1 = Size(record, 1);
  const double s2 = Size(record, 2);
  const double s3 = Size(record, 3);
  const double r = Size(record, 4);
  const double a = s3 / 2.0;  // half the arm width
  const double hx = s1 / 2.0;
  const double hy = s2 / 2.0;
  // Length of the straight side pieces: the left and right arms reach s1/2,
  // the bottom and top arms s2/2, so each pair has its own length and the
  // outline closes also when the two sizes differ.
  const double px = (s1 - 2.0 * r - s3) / 2.0;
  const double py = (s2 - 2.0 * r - s3) / 2.0;
  const bool sidesX = px > 0.1;
  const bool sidesY = py > 0.1;
  OutlineWriter w(outline, angle);
  // Bottom arm.
  if (sidesY) w.Line(a, py - hy, a, -hy);
  w.Line(a, -hy, -a, -hy);
  if (sidesY) w.Line(-a, -hy, -a, py - hy);
  w.Arc(-a - r, py - hy, r, 0.0, 90.0);
  // Left arm.
  if (sidesX) w.Line(px - hx, -a, -hx, -a);
  w.Line(-hx, -a, -hx, a);
  if (sidesX) w.Line(-hx, a, px - hx, a);
  w.Arc(px - hx, a + r, r, 270.0, 0.0);
  // Top arm.
  if (sidesY) w.Line(-a, hy - py, -a, hy);
  w.Line(-a, hy, a, hy);
  if (sidesY) w.Line(a, hy, a, hy - py);
  w.Arc(a + r, hy - py, r, 180.0, 270.0);
  // Right arm.
  if (sidesX) w.Line(hx - px, a, hx, a);
  w.Line(hx, a, hx, -a);
  if (sidesX) w.Line(hx, -a, hx - px, -a);
  w.Arc(hx - px, -a - r, r, 90.0, 180.0);
  w.End();
  return true;
}

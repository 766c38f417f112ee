// Outlines of the round, square, rad-square, rectangle, rad-rect, obround,
// single-D and double-D tools (letters A to H).

#include <cmath>

#include "canvas_core/Outline.h"
#include "canvas_core/OutlineWriter.h"
#include "core/Helpers.h"

using core::EntityRecord;

namespace {

double Size(const EntityRecord& record, int k) {
  return static_cast<double>(record.Tool.Sizes[k]);
}

// The polar angle of a point, as XYToPolar gives it.
double AngleOf(double x, double y) {
  double length = 0.0, angle = 0.0;
  core::XYToPolar(x, y, length, angle);
  return angle;
}

// A corner turned through its polar form: PolarToXY(L, phi + T).
void TurnCorner(double x, double y, double angle, double& outX, double& outY) {
  double length = 0.0, phi = 0.0;
  core::XYToPolar(x, y, length, phi);
  core::PolarToXY(length, phi + angle, outX, outY);
}

// C and E: a rectangle of half-sizes hx, hy with corners of radius r,
// anticlockwise from the edge at -hy.
void WriteRoundedRectangle(OutlineWriter& w, double hx, double hy, double r) {
  w.Line(r - hx, -hy, hx - r, -hy);
  w.Arc(hx - r, r - hy, r, 270.0, 0.0);
  w.Line(hx, r - hy, hx, hy - r);
  w.Arc(hx - r, hy - r, r, 0.0, 90.0);
  w.Line(hx - r, hy, r - hx, hy);
  w.Arc(r - hx, hy - r, r, 90.0, 180.0);
  w.Line(-hx, hy - r, -hx, r - hy);
  w.Arc(r - hx, r - hy, r, 180.0, 270.0);
  w.End();
}

}  // namespace

bool BuildRoundOutline(const EntityRecord& record, ToolOutline& outline) {
  // A full circle is the same in mirrored and true form and needs no turn.
  OutlineWriter w(outline, 0.0);
  w.PlainArc(0.0, 0.0, Size(record, 1) / 2.0, 0.0, 360.0);
  w.End();
  return true;
}

bool BuildSquareOutline(const EntityRecord& record, double angle, ToolOutline& outline) {
  const double h = Size(record, 1) / 2.0;
  double length = 0.0, phi = 0.0;
  core::XYToPolar(h, h, length, phi);
  double x[5], y[5];
  for (int k = 0; k <= 4; ++k) core::PolarToXY(length, phi + 90.0 * k + angle, x[k], y[k]);
  OutlineWriter w(outline, angle);
  for (int k = 0; k < 4; ++k) w.TurnedLine(x[k], y[k], x[k + 1], y[k + 1]);
  w.End();
  return true;
}

bool BuildRadSquareOutline(const EntityRecord& record, double angle, ToolOutline& outline) {
  const double h = Size(record, 1) / 2.0;
  OutlineWriter w(outline, angle);
  WriteRoundedRectangle(w, h, h, Size(record, 4));
  return true;
}

bool BuildRectangleOutline(const EntityRecord& record, double angle, ToolOutline& outline) {
  const double hx = Size(record, 1) / 2.0;
  const double hy = Size(record, 2) / 2.0;
  const double cornerX[4] = {hx, -hx, -hx, hx};
  const double cornerY[4] = {hy, hy, -hy, -hy};
  double x[4], y[4];
  for (int k = 0; k < 4; ++k) TurnCorner(cornerX[k], cornerY[k], angle, x[k], y[k]);
  OutlineWriter w(outline, angle);
  for (int k = 0; k < 4; ++k) w.TurnedLine(x[k], y[k], x[(k + 1) % 4], y[(k + 1) % 4]);
  w.End();
  return true;
}

bool BuildRadRectOutline(const EntityRecord& record, double angle, ToolOutline& outline) {
  OutlineWriter w(outline, angle);
  WriteRoundedRectangle(w, Size(record, 1) / 2.0, Size(record, 2) / 2.0, Size(record, 4));
  return true;
}

bool BuildObroundOutline(const EntityRecord& record, double angle, ToolOutline& outline) {
  const double d = (Size(record, 1) - Size(record, 2)) / 2.0;  // half the straight side
  const double r = Size(record, 2) / 2.0;                      // radius of the ends
  OutlineWriter w(outline, angle);
  w.Line(-d, -r, d, -r);
  w.Arc(d, 0.0, r, 270.0, 90.0);
  w.Line(d, r, -d, r);
  w.Arc(-d, 0.0, r, 90.0, 270.0);
  w.End();
  return true;
}

bool BuildSingleDOutline(const EntityRecord& record, double angle, ToolOutline& outline) {
  const double r = Size(record, 1) / 2.0;
  const double f = Size(record, 2) - r;  // Y of the flat
  const double square = r * r - f * f;
  if (square < 0.0) return false;  // the flat misses the circle
  const double h = std::sqrt(square);
  // The arc runs from the flat's left end through (0, -R) to its right end.
  const double start = AngleOf(-h, f);
  const double end = AngleOf(h, f);
  OutlineWriter w(outline, angle);
  w.Line(h, f, -h, f);
  w.Arc(0.0, 0.0, r, start, end);
  w.End();
  return true;
}

bool BuildDoubleDOutline(const EntityRecord& record, double angle, ToolOutline& outline) {
  const double r = Size(record, 1) / 2.0;
  const double f = Size(record, 2) / 2.0;  // the flats lie at -f and f
  const double square = r * r - f * f;
  if (square < 0.0) return false;  // the flats miss the circle
  const double h = std::sqrt(square);
  OutlineWriter w(outline, angle);
  w.Line(-h, -f, h, -f);
  w.Arc(0.0, 0.0, r, AngleOf(h, -f), AngleOf(h, f));
  w.Line(h, f, -h, f);
  w.Arc(0.0, 0.0, r, AngleOf(-h, f), AngleOf(-h, -f));
  w.End();
  return true;
}

// Building blocks shared by the recomputations of lines, arcs, leads and
// rectangles: box helpers, the whole-degree and hit walks along an arc, and
// the named hit-count rules. Work is done in doubles; a box is stored into
// the record's float fields only at the end.
#pragma once

#include <cstdint>

#include "core/Box.h"
#include "core/EntityRecord.h"

namespace core {

// Helpers over the shared Box (core/Box.h).
inline Box BoxAtPoint(const PointXY& p) { return Box::At(p.X, p.Y); }
inline Box BoxOfTwo(const PointXY& a, const PointXY& b) {
  Box box = BoxAtPoint(a);
  box.Take(b);
  return box;
}
inline Box BoxOfCorners(const OneBased<PointXY, 2>& corners) {
  return Box{corners[1].X, corners[1].Y, corners[2].X, corners[2].Y};
}
inline void TakeBox(Box& box, const Box& other) {
  box.Take(other.MinX, other.MinY);
  box.Take(other.MaxX, other.MaxY);
}
// The X sides move outwards by mx, the Y sides by my.
inline void GrowBox(Box& box, double mx, double my) {
  box.MinX -= mx;
  box.MaxX += mx;
  box.MinY -= my;
  box.MaxY += my;
}

// The position c + PolarToXY(r, angle).
void PointOnCircle(double cx, double cy, double r, double angle, double& x, double& y);

// Adds to the box the whole-degree positions c + PolarToXY(r, a) for a from
// A rounded to A + S rounded, both included, stepping +1 for S >= 0 and -1
// otherwise. More than one turn adds nothing new, so the walk stops after
// 361 positions; a non-finite angle adds nothing.
void AddDegreeWalk(Box& box, double cx, double cy, double r, double A, double S);
// The same walk over the whole degrees that lie within the arc from A over
// S alone (none when it holds none): with the arc's ends it gives the box
// of the arc itself, however long its radius.
void AddDegreeWalkWithin(Box& box, double cx, double cy, double r, double A, double S);

// Adds to the box the hit positions c + PolarToXY(r, a) for a = a0, a0 + p,
// a0 + 2p ... (accumulated by addition) while a has not passed a0 + s. A
// pitch of the other sign than s adds nothing. Guards: the end test allows a
// small fraction of a pitch so that accumulated rounding never drops the last
// hit; a zero or non-finite pitch adds the two ends a0 and a0 + s; a walk of
// more than 32767 positions adds the whole-degree walk of the same span.
void AddHitWalk(Box& box, double cx, double cy, double r, double a0, double s, double p);

// Line hit count: the hits needed to cover a length at a pitch of at most
// pitch, Int(covered / pitch) + 1, one fewer when covered / pitch is whole.
// A pitch that is zero, negative or not finite gives 1; the count is kept
// within 1 to 32767.
std::int16_t LineHitCount(double covered, double pitch);

// Arc hit count: hits spread evenly over a span with the first and last at
// its ends, Int(span / pitch) + 1 (truncation, allowing float noise of a
// pitch read back from a record). A pitch that is zero, negative or not
// finite gives 1; the count is kept within 1 to 32767.
std::int16_t ArcHitCount(double span, double pitch);

// -1, 0 or +1.
int SignOf(double v);

// An angle rounded to 3 decimals and brought into 0 to below 360: the form
// in which tool and entity angles are compared.
double Round3Angle(double a);

// The angle in degrees that a micro-tag of the given length spans at radius
// r, turned to the direction of the sweep.
double TagAngle(double tag, double r, double sweep);

// Applies the micro-tags of an arc path of radius r (not 0): the start tag
// Params(8) moves the start a on by its angle and the end tag Params(9)
// shortens the sweep s; each shortens the length L by its own length. A tag
// longer than what is left of the path, turning the way of the sweep, is
// dropped (set to 0). startShift is the angle by which the start moved.
void ApplyArcTags(EntityRecord& r, double radius, double& a, double& s, double& L, double& startShift);

}  // namespace core

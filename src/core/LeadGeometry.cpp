/*
 * Works out where leads start and end and widens a profile's extents to hold them. A joint point
 * on the contour is found first, by JointPoint for profiles or ShapeStartPoint for closed shapes.
 * StraightLead or LeadArcGeometry then builds the lead from that point and rounds the results,
 * lengths to 4 decimals and angles to 3. Arc leads also need the direction of travel at the joint,
 * since their centre lies square to it.
 */
#include "core/LeadGeometry.h"

#include <cmath>
#include <cstdlib>

#include "core/Helpers.h"
#include "core/DerivedGeometry.h"
#include "core/Rounding.h"
#include "core/Settings.h"

namespace core {

namespace {

const LeadBlock& LeadOf(std::int16_t which, const EntityRecord& r) {
  return which == 1 ? r.LeadIn : r.LeadOut;
}

// The joint point of a profile: the cut start for the lead-in, the cut end
// for the lead-out, after the tags.
void JointPoint(std::int16_t which, const EntityRecord& r, double& x, double& y) {
  double dx = 0, dy = 0;
  if (r.Type == TypeArcProfile || r.Type == TypeCircle) {
    const double cx = r.Points[4].X, cy = r.Points[4].Y;
    if (which == 1) {
      x = r.Points[1].X;
      y = r.Points[1].Y;
      // With a start tag the cut begins at its own angle, Params[13], so the point is worked out
      // on the radius instead of taken from Points[1].
      if (r.Params[8] != 0) {
        PolarToXY(r.Params[1], r.Params[13], dx, dy);
        x = cx + dx;
        y = cy + dy;
      }
    } else {
      x = r.Points[3].X;
      y = r.Points[3].Y;
      if (r.Params[9] != 0) {
        // The cut end is start angle plus sweep: 300 and 90 give 390, brought back to 30.
        PolarToXY(r.Params[1], NormaliseAngle(static_cast<double>(r.Params[13]) + r.Params[14]), dx, dy);
        x = cx + dx;
        y = cy + dy;
      }
    }
    return;
  }
  if (which == 1) {
    x = r.Points[1].X;
    y = r.Points[1].Y;
    if (r.Params[3] != 0) {
      PolarToXY(r.Params[3], r.Params[10], dx, dy);
      x += dx;
      y += dy;
    }
  } else {
    x = r.Points[3].X;
    y = r.Points[3].Y;
    if (r.Params[4] != 0) {
      // The end tag is taken off backwards along the line: an end at (100, 0), angle 0 and a tag
      // of 5 put the joint at (95, 0).
      PolarToXY(r.Params[4], static_cast<double>(r.Params[10]) + 180, dx, dy);
      x += dx;
      y += dy;
    }
  }
}

// The direction of travel at the joint point. Lines and auto-cut lines run
// along their angle; an arc profile along the tangent of its cut; a circle,
// which keeps no cut angles of its own, along the tangent at its start angle
// (the end of a full circle is its start).
double TravelDirection(std::int16_t which, const EntityRecord& r) {
  if (r.Type == TypeArcProfile || r.Type == TypeCircle) {
    const bool circle = r.Type == TypeCircle;
    const double start = circle ? r.Params[10] : r.Params[13];
    const double sweep = circle ? r.Params[11] : r.Params[14];
    const double at = which == 1 ? start : start + sweep;
    // Anticlockwise travel runs 90 degrees ahead of the radius, clockwise 90 behind. A start at 0
    // with sweep 90 gives direction 90 at the lead-in and 180 at the lead-out.
    return NormaliseAngle(sweep >= 0 ? at + 90 : at - 90);
  }
  return r.Params[10];
}

// The straight-lead rule, from joint points S (lead-in) and E (lead-out).
void StraightLead(std::int16_t which, const EntityRecord& r, double sx, double sy, double ex,
                  double ey, double& x1, double& y1, double& x2, double& y2, double& length,
                  double& angle) {
  // The lead angle points from the joint outwards for both leads. Only the joint that belongs to
  // `which` is read. With zero length or a kind other than 1 both ends fall on the joint, though
  // length and angle are still returned.
  double dx = 0, dy = 0;
  if (which == 1) {
    const LeadBlock& lead = r.LeadIn;
    x1 = sx;
    y1 = sy;
    if (lead.Length != 0 && std::abs(lead.Kind) == 1) {
      PolarToXY(lead.Length, lead.Angle, dx, dy);
      x1 = sx + dx;
      y1 = sy + dy;
    }
    x2 = sx;
    y2 = sy;
    length = lead.Length;
    // A lead-in is travelled towards the joint, so its line runs opposite to the stored angle: 180
    // is returned as 0.
    angle = NormaliseAngle(static_cast<double>(lead.Angle) + 180);
  } else {
    const LeadBlock& lead = r.LeadOut;
    x1 = ex;
    y1 = ey;
    x2 = ex;
    y2 = ey;
    if (lead.Length != 0 && std::abs(lead.Kind) == 1) {
      PolarToXY(lead.Length, lead.Angle, dx, dy);
      x2 = ex + dx;
      y2 = ey + dy;
    }
    length = lead.Length;
    angle = lead.Angle;
  }
  x1 = RoundTo(x1, 4);
  y1 = RoundTo(y1, 4);
  x2 = RoundTo(x2, 4);
  y2 = RoundTo(y2, 4);
  length = RoundTo(length, 4);
  angle = RoundTo(angle, 3);
}

void Widen(OneBased<PointXY, 2>& extents, const Box& by) {
  Box b = BoxOfCorners(extents);
  TakeBox(b, by);
  b.StoreIn(extents);
}

}  // namespace

void ProfileLeadLine(std::int16_t which, const EntityRecord& profile, double& x1, double& y1,
                     double& x2, double& y2, double& length, double& angle) {
  // The pair not filled stays 0, which is harmless because StraightLead does not read it for this
  // `which`.
  double sx = 0, sy = 0, ex = 0, ey = 0;
  if (which == 1)
    JointPoint(1, profile, sx, sy);
  else
    JointPoint(2, profile, ex, ey);
  StraightLead(which, profile, sx, sy, ex, ey, x1, y1, x2, y2, length, angle);
}

void ShapeStartPoint(const EntityRecord& shape, double& x, double& y) {
  const double cx = shape.Points[4].X, cy = shape.Points[4].Y;
  const double p1 = shape.Params[1], p2 = shape.Params[2], angle = shape.Params[10];
  double dx = 0, dy = 0;
  switch (shape.Type) {
    case TypeCircle:
      PolarToXY(p1, angle, dx, dy);
      x = cx + dx;
      y = cy + dy;
      return;
    case TypeSingleD: {
      // The end of the flat; a flat beyond the diameter has no end, and the
      // point then falls on the axis instead of a root of a negative value.
      const double q = p1 * p1 - (p2 - p1) * (p2 - p1);
      // Half the chord at the flat's height above the centre: p1 10 and p2 16 put the flat at 6,
      // so q is 64 and the offset is (8, 6) before the turn by angle.
      x = cx + (q > 0 ? std::sqrt(q) : 0.0);
      y = cy + p2 - p1;
      RotatePoint(cx, cy, x, y, angle);
      return;
    }
    case TypeDoubleD: {
      const double q = p1 * p1 - (p2 / 2) * (p2 / 2);
      // The right-hand end of the lower flat: p1 10 and p2 12 give the offset (8, -6) before the
      // turn.
      x = cx + (q > 0 ? std::sqrt(q) : 0.0);
      y = cy - p2 / 2;
      RotatePoint(cx, cy, x, y, angle);
      return;
    }
    case TypeObround:
    case TypeRadRect:
    case TypeRectangle:
      PolarToXY(p1 / 2, angle, dx, dy);
      x = cx + dx;
      y = cy + dy;
      return;
    default:
      x = cx;
      y = cy;
      return;
  }
}

void ShapeLeadLine(std::int16_t which, const EntityRecord& shape, double& x1, double& y1,
                   double& x2, double& y2, double& length, double& angle) {
  double px = 0, py = 0;
  ShapeStartPoint(shape, px, py);
  // Both leads join at the same point, since a closed shape ends where it starts.
  StraightLead(which, shape, px, py, px, py, x1, y1, x2, y2, length, angle);
}

void LeadArcGeometry(std::int16_t mode, std::int16_t which, const EntityRecord& profile,
                     double& cx, double& cy, double& radius, double& startAngle,
                     double& sweep, double& x1, double& y1, double& x2, double& y2) {
  const LeadBlock& lead = LeadOf(which == 1 ? 1 : 2, profile);
  double jx = 0, jy = 0;
  JointPoint(which == 1 ? 1 : 2, profile, jx, jy);
  const int kind = std::abs(lead.Kind);
  if (kind != 2 && kind != 3) {
    // No arc (also a kind beyond the half circle): an empty arc at the joint.
    cx = x1 = x2 = RoundTo(jx, 4);
    cy = y1 = y2 = RoundTo(jy, 4);
    radius = startAngle = sweep = 0;
    return;
  }
  // Kind 2 is a quarter circle and kind 3 a half circle; the lead's Length serves as the radius.
  const double o = kind == 2 ? 90.0 : 180.0;
  const double R = lead.Length;
  int s = lead.Kind > 0 ? 1 : -1;
  const double d = TravelDirection(which == 1 ? 1 : 2, profile);
  // The sign of Kind picks the side the arc lies on. Mode 0 swaps it when Quadrant is 0; other
  // modes take the sign as stored.
  if (MachineSettings().Quadrant == 0 && mode == 0) s = -s;

  double dx = 0, dy = 0;
  // For positive s the centre is to the right of travel and the arc turns clockwise, otherwise
  // left and anticlockwise. This keeps the arc tangent to the profile at the joint.
  PolarToXY(R, s > 0 ? d - 90 : d + 90, dx, dy);
  cx = jx + dx;
  cy = jy + dy;
  if (which == 1) {
    // e is the joint's angle seen from the centre, where the lead-in must end, so the start lies
    // one sweep before it. Joint (0, 0), direction 0, radius 5, kind 2 and positive s give centre
    // (0, -5), e 90, start 180, sweep -90 and first point (-5, -5).
    const double e = NormaliseAngle(s > 0 ? d + 90 : d - 90);
    startAngle = NormaliseAngle(s > 0 ? e + o : e - o);
    sweep = s > 0 ? -o : o;
    PolarToXY(R, startAngle, dx, dy);
    x1 = cx + dx;
    y1 = cy + dy;
    x2 = jx;
    y2 = jy;
  } else {
    startAngle = NormaliseAngle(s > 0 ? d + 90 : d - 90);
    sweep = s > 0 ? -o : o;
    x1 = jx;
    y1 = jy;
    PolarToXY(R, startAngle + sweep, dx, dy);
    x2 = cx + dx;
    y2 = cy + dy;
  }
  // Rounding waits until here so that the end points are worked out from the unrounded centre and
  // start angle.
  cx = RoundTo(cx, 4);
  cy = RoundTo(cy, 4);
  radius = RoundTo(R, 4);
  startAngle = RoundTo(startAngle, 3);
  sweep = RoundTo(sweep, 3);
  x1 = RoundTo(x1, 4);
  y1 = RoundTo(y1, 4);
  x2 = RoundTo(x2, 4);
  y2 = RoundTo(y2, 4);
}

std::int16_t (*DxfExportFlagLink)() = nullptr;

// Without a linked function the flag is 0, which LeadArcGeometry takes as the drawing mode.
std::int16_t DxfExportFlag() { return DxfExportFlagLink != nullptr ? DxfExportFlagLink() : 0; }

// Points[5] and Points[6] receive the outer ends of the lead-in and lead-out. A straight lead adds
// its offset to what the point already holds, so the point must hold the joint beforehand, and a
// second call would move it again. Arc leads overwrite it.
void AddLeadsToExtents(EntityRecord& profile) {
  for (std::int16_t which = 1; which <= 2; ++which) {
    const LeadBlock& lead = LeadOf(which, profile);
    PointXY& end = which == 1 ? profile.Points[5] : profile.Points[6];
    const int kind = std::abs(lead.Kind);
    if (kind == 1) {
      double dx = 0, dy = 0;
      PolarToXY(lead.Length, lead.Angle, dx, dy);
      end.X = static_cast<float>(end.X + dx);
      end.Y = static_cast<float>(end.Y + dy);
      const Box b = BoxAtPoint(end);
      Widen(profile.Extents, b);
      Widen(profile.ToolExtents, b);
    } else if (kind == 2 || kind == 3) {
      double cx, cy, radius, startAngle, sweep, x1, y1, x2, y2;
      LeadArcGeometry(DxfExportFlag(), which, profile, cx, cy, radius, startAngle, sweep, x1,
                      y1, x2, y2);
      if (which == 1) {
        end.X = static_cast<float>(x1);
        end.Y = static_cast<float>(y1);
      } else {
        end.X = static_cast<float>(x2);
        end.Y = static_cast<float>(y2);
      }
      Box b = Box::At(x1, y1);
      b.Take(x2, y2);
      // The two ends alone are not enough, as an arc can bulge beyond the box they span.
      AddDegreeWalk(b, cx, cy, radius, startAngle, sweep);
      Widen(profile.Extents, b);
      Widen(profile.ToolExtents, b);
    }
  }
}

}  // namespace core

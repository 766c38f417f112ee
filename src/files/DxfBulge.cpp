// A polyline segment with a bulge, as a line or an arc profile. The bulge
// is tan(theta / 4) of the included angle theta, positive anticlockwise; of
// the two centres on the chord's perpendicular the one is taken whose sweep
// is at most a half circle for |bulge| <= 1 and more than one above. The
// arc runs from vertex to vertex; one whose sagitta is below the match
// tolerance is taken as the line it cannot be told from.

#include <algorithm>
#include <cmath>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "files/DxfReader.h"

using core::EntityRecord;

namespace {

struct Candidate {
  double X = 0.0, Y = 0.0;
  double Start = 0.0, Sweep = 0.0;
};

Candidate Centre(double mx, double my, double d, double direction, double x1, double y1, double x2, double y2,
                 bool anticlockwise) {
  Candidate c;
  double ox = 0.0, oy = 0.0;
  core::PolarToXY(d, direction, ox, oy);
  c.X = mx + ox;
  c.Y = my + oy;
  double length = 0.0, end = 0.0;
  core::XYToPolar(x1 - c.X, y1 - c.Y, length, c.Start);
  core::XYToPolar(x2 - c.X, y2 - c.Y, length, end);
  c.Sweep = end - c.Start;
  if (anticlockwise && c.Sweep < 0) c.Sweep += 360.0;
  if (!anticlockwise && c.Sweep >= 0) c.Sweep -= 360.0;
  return c;
}

}  // namespace

bool ConvertBulgeSegment(EntityRecord& record, double& x1, double& y1, double& x2, double& y2, double bulge,
                         std::vector<EntityRecord>& records) {
  return MakeBulgeSegment(record, x1, y1, x2, y2, bulge) && AppendDxfRecord(record, records);
}

bool MakeBulgeSegment(EntityRecord& record, double& x1, double& y1, double& x2, double& y2, double bulge) {
  const double theta = 4.0 * std::atan(bulge);
  const bool anticlockwise = bulge >= 0.0;
  double dx = x2 - x1;
  const double dy = y2 - y1;
  if (dx == 0.0) dx = 1e-15;
  const double phi = core::RadiansToDegrees(std::atan(dy / dx));
  const double h = std::sqrt(dx * dx + dy * dy) / 2.0;
  const double mx = (x1 + x2) / 2.0, my = (y1 + y2) / 2.0;
  const double radius = std::fabs(h / std::sin(theta / 2.0));
  // At a half circle the two are equal; rounding must not make the root fail.
  const double d = std::sqrt(std::max(0.0, radius * radius - h * h));
  const Candidate c1 = Centre(mx, my, d, phi + 90.0, x1, y1, x2, y2, anticlockwise);
  const Candidate c2 = Centre(mx, my, d, phi + 270.0, x1, y1, x2, y2, anticlockwise);
  const bool first = std::fabs(bulge) <= 1.0 ? std::fabs(c1.Sweep) <= 180.0 : std::fabs(c1.Sweep) > 180.0;
  const Candidate& c = first ? c1 : c2;
  double qx = 0.0, qy = 0.0;
  core::PolarToXY(radius, c.Start + c.Sweep / 2.0, qx, qy);
  qx += c.X;
  qy += c.Y;

  x1 = core::RoundTo(x1, 4);
  y1 = core::RoundTo(y1, 4);
  x2 = core::RoundTo(x2, 4);
  y2 = core::RoundTo(y2, 4);
  // The arc's ends come where the vertices are, as near as the record's
  // 32-bit numbers hold them: the centre is turned about the first vertex
  // to lie at a start angle a float holds (for a long radius a float's
  // step of the angle is a step along the arc), and the radius and angles
  // are those seen from the centre as held to the two vertices. The sweep
  // runs from the start as held, so the end angle is the second vertex's.
  float heldAngle = static_cast<float>(c.Start);
  if (heldAngle >= 360.0f) heldAngle = 0.0f;
  double ox = 0.0, oy = 0.0;
  core::PolarToXY(radius, heldAngle, ox, oy);
  const float centreX = static_cast<float>(core::RoundTo(x1 - ox, 4));
  const float centreY = static_cast<float>(core::RoundTo(y1 - oy, 4));
  double r1 = 0.0, r2 = 0.0, start = 0.0, end = 0.0;
  core::XYToPolar(x1 - centreX, y1 - centreY, r1, start);
  core::XYToPolar(x2 - centreX, y2 - centreY, r2, end);
  const double r = core::RoundTo((r1 + r2) / 2.0, 4);
  double heldStart = static_cast<float>(start);
  if (heldStart >= 360.0) heldStart = 0.0;
  double sweep = end - heldStart;
  while (sweep - c.Sweep > 180.0) sweep -= 360.0;
  while (sweep - c.Sweep < -180.0) sweep += 360.0;
  const double arcLength = sweep != 0.0 ? 2.0 * core::kPi * r * std::fabs(sweep) / 360.0 : 0.0;
  // An arc that keeps closer to its chord than the match tolerance cannot
  // be told from a line: the sagitta is half the chord times the bulge.
  const bool flat = h * std::fabs(bulge) < ToleranceSettings().MatchTolerance;

  core::ClearEntity(record);
  record.Points[1] = {static_cast<float>(x1), static_cast<float>(y1)};
  record.Points[3] = {static_cast<float>(x2), static_cast<float>(y2)};
  record.CompSide = 0;
  if (flat || core::RoundTo(sweep, 3) == 0.0 || arcLength < 1.0 || r < 0.2) {
    double length = 0.0, angle = 0.0;
    core::XYToPolar(x2 - x1, y2 - y1, length, angle);
    length = core::RoundTo(length, 4);
    record.Type = core::TypeLineProfile;
    record.Name = "Line Profile";
    record.Params[1] = static_cast<float>(length);
    record.Params[10] = static_cast<float>(core::RoundTo(angle, 3));
    if (!(length > 0.1)) return false;
    return true;
  }
  record.Type = core::TypeArcProfile;
  record.Name = "Arc Profile";
  record.Points[2] = {static_cast<float>(core::RoundTo(qx, 4)), static_cast<float>(core::RoundTo(qy, 4))};
  record.Points[4] = {centreX, centreY};
  record.Params[1] = static_cast<float>(r);
  record.Params[10] = static_cast<float>(heldStart);
  record.Params[11] = static_cast<float>(sweep);
  if (!(r > 0.01)) return false;
  return true;
}

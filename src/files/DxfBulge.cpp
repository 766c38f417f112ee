// A polyline segment with a bulge, as a line or an arc profile. The bulge
// is tan(theta / 4) of the included angle theta, positive anticlockwise; of
// the two centres on the chord's perpendicular the one is taken whose sweep
// is at most a half circle for |bulge| <= 1 and more than one above.

#include <algorithm>
#include <cmath>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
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
  const double r = core::RoundTo(radius, 4);
  const double start = core::RoundTo(c.Start, 3);
  const double sweep = core::RoundTo(c.Sweep, 3);
  const double arcLength = sweep != 0.0 ? 2.0 * core::kPi * r * std::fabs(sweep) / 360.0 : 0.0;

  core::ClearEntity(record);
  record.Points[1] = {static_cast<float>(x1), static_cast<float>(y1)};
  record.Points[3] = {static_cast<float>(x2), static_cast<float>(y2)};
  record.CompSide = 0;
  if (sweep == 0.0 || arcLength < 1.0 || r < 0.2) {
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
  record.Points[4] = {static_cast<float>(core::RoundTo(c.X, 4)), static_cast<float>(core::RoundTo(c.Y, 4))};
  record.Params[1] = static_cast<float>(r);
  record.Params[10] = static_cast<float>(start);
  record.Params[11] = static_cast<float>(sweep);
  if (!(r > 0.01)) return false;
  return true;
}

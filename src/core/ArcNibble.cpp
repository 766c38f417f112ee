// The punched branch of an arc profile: a row of overlapping hits of one
// tool whose centre runs along a path concentric with the arc (on it, inside
// or outside), shortened by end compensation and micro-tags. A cruciform
// tool on an outside quarter arc is one hit.

#include <algorithm>
#include <cmath>

#include "core/ArcData.h"
#include "core/DerivedGeometry.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"

namespace core {

namespace {

void CruciformQuarterArc(EntityRecord& r) {
  const double R = r.Params[1], A = r.Params[10], S = r.Params[11];
  const double offset = R + r.Tool.Sizes[3] / 2.0;
  const double radius = std::sqrt(2 * offset * offset);
  double hx, hy;
  PointOnCircle(r.Points[4].X, r.Points[4].Y, radius, NormaliseAngle(A + S / 2), hx, hy);
  const PointXY hit{static_cast<float>(hx), static_cast<float>(hy)};
  r.Points[5] = hit;
  r.Points[6] = hit;
  r.Params[5] = static_cast<float>(radius);
  r.Params[6] = r.Params[2];
  r.Params[12] = 0;
  r.Params[13] = static_cast<float>(A);
  r.Params[14] = static_cast<float>(S);
  r.Params[15] = r.Tool.IndexAngle;
  r.Extents[1] = hit;
  r.Extents[2] = hit;
  Box t = BoxAtPoint(hit);
  t.Grow(core::SecondToolSize(r.Tool) / 2.0);
  t.StoreIn(r.ToolExtents);
}

// The default pitch in mm along the path when no angular pitch is given.
double DefaultArcPitch(const ToolingBlock& tool) {
  double p;
  if (tool.Letter == "A") {
    const double increment = MaterialSettings().DefaultNibbleIncrement;
    p = increment > 0 ? increment : tool.Sizes[1] / 4.0;
    if (p < 0.1) p = 0.1;
    if (p > 4) p = 4;
    if (p > tool.Sizes[1] / 1.5) p = tool.Sizes[1] / 1.5;
  } else {
    p = tool.Sizes[1] / 4.0;
    if (p < 0.1) p = 0.1;
  }
  return p;
}

}  // namespace

void RecomputeNibbledArc(EntityRecord& r) {
  StoreArcDefiningPoints(r);
  const double cx = r.Points[4].X, cy = r.Points[4].Y;
  const double R = r.Params[1], A = r.Params[10], S = r.Params[11];
  r.Params[2] = static_cast<float>(ArcLength(R, S));

  if (std::fabs(r.Params[11]) == 90 && r.Tool.Letter == "M" && r.CompSide == 1) {
    CruciformQuarterArc(r);
    return;
  }

  double along, across;
  ArcToolSpans(r.Tool, A, along, across);
  const double q0 = SignOf(S) * std::fabs(r.Params[12]);
  double i = RoundTo(NormaliseAngle(r.Tool.IndexAngle), 3);

  double radius = R, a = A, s = S, q = q0;
  // A path of no sweep gets one hit; its box is that hit, not the centre.
  bool boxAtFirstHit = false;

  if (r.CompSide == 0 && r.Params[8] == 0 && r.Params[9] == 0 && r.EndComp == 0) {
    // The hits lie on the arc itself; the tooling dialog gave their count.
    r.Points[5] = r.Points[1];
    r.Points[6] = r.Points[3];
    r.Params[5] = static_cast<float>(R);
    r.Params[6] = r.Params[2];
    r.Params[12] = static_cast<float>(q0);
    r.Params[13] = static_cast<float>(A);
    r.Params[14] = static_cast<float>(S);
    r.Params[15] = r.Tool.IndexAngle;
  } else {
    radius = R;
    if (r.CompSide < 0) radius = R - across / 2;
    if (r.CompSide > 0) radius = R + across / 2;
    radius = RoundTo(radius, 4);
    if (radius < 0) {
      // The tool is wider than the inside of the arc: it is taken off.
      ClearToolingBlock(r.Tool);
      return;
    }
    double L = std::fabs(S) * 2 * kPi * radius / 360;
    const double fullL = L;
    const double i0 = i;
    const bool turnsWithArc = r.IntParams[2] != 0 && IsAutoIndexType(r.Tool.StationType) != 0;

    // On a path of radius 0 the angles of end compensation and tags are
    // undefined; all hits fall on the centre, so they are not applied.
    if (radius != 0) {
      if (r.EndComp != 0) {
        double te = std::fabs(360 * along / (2 * kPi * radius));
        const double le = 2 * kPi * radius * te / 360;
        if (s < 0) te = -te;
        if (std::fabs(le) > std::fabs(r.Params[2]) || std::fabs(te) > std::fabs(s)) {
          r.EndComp = 0;
        } else {
          a += te / 2;
          s -= te;
          L -= le;
          if (turnsWithArc) i += te / 2;
        }
      }
      double startShift;
      ApplyArcTags(r, radius, a, s, L, startShift);
      if (turnsWithArc && startShift != 0) i += startShift;
      if (L < 0) {
        r.EndComp = 0;
        r.Params[8] = 0;
        r.Params[9] = 0;
        a = A;
        s = S;
        L = fullL;
        i = i0;
      }
    }

    std::int16_t n;
    double fx, fy, lx, ly;
    if (radius == 0 && r.CompSide < 0) {
      // An inside tool exactly as wide as the arc's diameter: one hit at the centre.
      n = 1;
      q = 0;
      r.Params[3] = 0;
      fx = lx = cx;
      fy = ly = cy;
    } else {
      if (q0 == 0) {
        double p = DefaultArcPitch(r.Tool);
        if (p > L) p = L;
        n = ArcHitCount(L, p);
        q = n > 1 ? s / (n - 1) : s;
      }
      const double sweep4 = RoundTo(std::fabs(s), 4);
      if (sweep4 == 0) {
        // End compensation as long as the arc leaves no sweep: one hit.
        n = 1;
        q = 0;
        boxAtFirstHit = true;
      } else if (sweep4 <= RoundTo(std::fabs(q), 4)) {
        n = 2;
        q = s;
      } else {
        n = std::max<std::int16_t>(ArcHitCount(std::fabs(s), std::fabs(q)), 2);
        q = s / (n - 1);
      }
      PointOnCircle(cx, cy, radius, a, fx, fy);
      PointOnCircle(cx, cy, radius, a + s, lx, ly);
    }
    r.Points[5] = {static_cast<float>(fx), static_cast<float>(fy)};
    r.Points[6] = {static_cast<float>(lx), static_cast<float>(ly)};
    r.Params[5] = static_cast<float>(radius);
    r.Params[6] = static_cast<float>(ArcLength(radius, s));
    r.Params[12] = static_cast<float>(q);
    r.Params[13] = static_cast<float>(a);
    r.Params[14] = static_cast<float>(s);
    r.Params[15] = static_cast<float>(i);
    r.IntParams[1] = n;
  }

  // The pitch in mm and the box of the hit centres.
  if (boxAtFirstHit) {
    r.Extents[1] = r.Points[5];
    r.Extents[2] = r.Points[5];
  } else if (r.IntParams[1] == 1) {
    r.Extents[1] = r.Points[4];
    r.Extents[2] = r.Points[4];
  } else {
    if (r.Params[3] == 0 && r.Params[14] != 0)
      r.Params[3] = static_cast<float>(static_cast<double>(r.Params[12]) / r.Params[14] * r.Params[6]);
    Box e{10000, 10000, -10000, -10000};
    AddHitWalk(e, cx, cy, radius, a, s, q);
    e.StoreIn(r.Extents);
  }

  Box t = BoxAtPoint(r.Points[1]);
  t.Take(r.Points[3]);
  AddDegreeWalk(t, cx, cy, radius, A, S);
  t.Grow(std::max(along, across));
  t.WidenTo(5);
  t.StoreIn(r.ToolExtents);
}

}  // namespace core

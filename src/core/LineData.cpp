// Derived data of straight entities: bend lines and moves (105, 110), line
// profiles and auto-cut lines (120, 521, 522) and line patterns (220). For a
// punched line profile this is where the tooling becomes a hit line: first
// and last hit, hit count and actual pitch.

#include "core/EntityUpdate.h"

#include <cmath>

#include "core/DerivedGeometry.h"
#include "core/Helpers.h"
#include "core/LeadGeometry.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"

namespace core {

namespace {

void Midpoint(EntityRecord& r) {
  r.Points[2].X = static_cast<float>(RoundTo((static_cast<double>(r.Points[1].X) + r.Points[3].X) / 2, 4));
  r.Points[2].Y = static_cast<float>(RoundTo((static_cast<double>(r.Points[1].Y) + r.Points[3].Y) / 2, 4));
  r.Points[4] = r.Points[2];
}

// Each axis grows about its middle to at least a fifth of the reference
// length, then to at least 5.
void MinimumLineToolBox(Box& b, double length) {
  b.WidenTo(length / 5);
  b.WidenTo(5);
}

struct LineToolSpans {
  double along;
  double across;
  double corner;  // corner radius R
};

// The tool's sizes along and across the line at direction a (normalised).
LineToolSpans LineSpans(const ToolingBlock& tool, double a) {
  if (tool.Letter == "A") return {tool.Sizes[1], tool.Sizes[1], 0};
  const double t = Round3Angle(NormaliseAngle(static_cast<double>(tool.IndexAngle) + tool.ToolAngle));
  if (t == Round3Angle(a) || t == Round3Angle(NormaliseAngle(a + 180)))
    return {tool.Sizes[1], core::SecondToolSize(tool), tool.Sizes[4]};
  if (t == Round3Angle(NormaliseAngle(a + 90)) || t == Round3Angle(NormaliseAngle(a + 270)))
    return {core::SecondToolSize(tool), tool.Sizes[1], tool.Sizes[4]};
  return {10, 10, 0};
}

void PlainMoveOrBend(EntityRecord& r) {
  Midpoint(r);
  r.Points[5] = r.Points[1];
  r.Points[6] = r.Points[3];
  r.Params[5] = r.Params[1];
  const Box b = BoxOfTwo(r.Points[1], r.Points[3]);
  b.StoreIn(r.Extents);
  Box t = b;
  MinimumLineToolBox(t, r.Params[1]);
  t.StoreIn(r.ToolExtents);
}

void PlainLineProfile(EntityRecord& r) {
  Midpoint(r);
  r.Points[5] = r.Points[1];
  r.Points[6] = r.Points[3];
  double cut = r.Params[1];
  double dx = 0, dy = 0;
  // The angle is used as stored on this branch.
  if (r.Params[3] != 0) {
    PolarToXY(r.Params[3], r.Params[10], dx, dy);
    r.Points[5].X = static_cast<float>(r.Points[1].X + dx);
    r.Points[5].Y = static_cast<float>(r.Points[1].Y + dy);
    cut -= r.Params[3];
  }
  if (r.Params[4] != 0) {
    PolarToXY(r.Params[4], static_cast<double>(r.Params[10]) + 180, dx, dy);
    r.Points[6].X = static_cast<float>(r.Points[3].X + dx);
    r.Points[6].Y = static_cast<float>(r.Points[3].Y + dy);
    cut -= r.Params[4];
  }
  r.Params[5] = static_cast<float>(cut);
  Box b = BoxOfTwo(r.Points[5], r.Points[6]);
  b.StoreIn(r.Extents);
  b.Take(r.Points[1]);
  b.Take(r.Points[3]);
  MinimumLineToolBox(b, r.Params[1]);
  b.StoreIn(r.ToolExtents);
  AddLeadsToExtents(r);
}

void LinePattern(EntityRecord& r) {
  r.Points[1] = r.Points[5];
  r.Points[3] = r.Points[6];
  Midpoint(r);
  double length = 0, direction = 0;
  XYToPolar(static_cast<double>(r.Points[6].X) - r.Points[5].X,
            static_cast<double>(r.Points[6].Y) - r.Points[5].Y, length, direction);
  r.Params[1] = static_cast<float>(RoundTo(length, 4));
  r.Params[10] = static_cast<float>(RoundTo(direction, 3));
  r.Params[5] = r.Params[1];
  // The pitch takes the sign of the length; a pattern of length 0 so has its
  // pitch negated on each update, which is harmless as it has one place only.
  if (SignOf(r.Params[2]) != SignOf(r.Params[1])) r.Params[2] = -r.Params[2];
  Box b = BoxOfTwo(r.Points[5], r.Points[6]);
  b.StoreIn(r.Extents);
  double m = 5;
  if (IsPunchedRecord(r) && r.Tool.Sizes[1] > 5) m = r.Tool.Sizes[1];
  b.Grow(m);
  MinimumLineToolBox(b, r.Params[1]);
  b.StoreIn(r.ToolExtents);
}

// The requested pitch of a punched line. Where a tool shape leaves no
// positive pitch (a zero pitch typed for another letter, a rad-square whose
// side is twice its corner radius, an obround of equal sizes), one hit per
// tool length along the line is taken instead; LineHitCount handles a pitch
// that is still not positive.
double RequestedLinePitch(const EntityRecord& r, const LineToolSpans& spans) {
  const ToolingBlock& tool = r.Tool;
  double q;
  if (tool.Letter == "A") {
    if (r.Params[2] != 0) {
      q = std::fabs(r.Params[2]);
    } else if (MaterialSettings().DefaultNibbleIncrement != 0) {
      q = std::fabs(MaterialSettings().DefaultNibbleIncrement);
    } else {
      q = spans.along / 4;
      if (q < 0.1) q = 0.1;
      if (q > 4) q = 4;
      if (q > spans.along / 1.5) q = spans.along / 1.5;
    }
    return q;
  }
  if (tool.Letter == "B" || tool.Letter == "D")
    q = spans.along;
  else if (tool.Letter == "C" || tool.Letter == "E")
    q = spans.along - 2 * spans.corner;
  else if (tool.Letter == "F")
    q = spans.along - spans.across;
  else
    q = r.Params[2];  // in adjusted mode too: the pitch the dialog gave
  if (!(q > 0)) q = spans.along;
  return q;
}

void PunchedLineProfile(EntityRecord& r) {
  Midpoint(r);
  const double a = NormaliseAngle(r.Params[10]);
  r.Params[10] = static_cast<float>(a);
  const LineToolSpans spans = LineSpans(r.Tool, a);
  const bool simple = r.CompSide == 0 && r.Params[3] == 0 && r.Params[4] == 0 && r.EndComp == 0;

  double sx = r.Points[1].X, sy = r.Points[1].Y;
  double ex = r.Points[3].X, ey = r.Points[3].Y;
  double L = r.Params[1];
  double dx = 0, dy = 0;
  if (!simple) {
    const double t1 = r.Params[3], t2 = r.Params[4];
    if (t1 != 0) {
      PolarToXY(t1, a, dx, dy);
      sx += dx;
      sy += dy;
      L -= t1;
    }
    if (t2 != 0) {
      PolarToXY(t2, a, dx, dy);
      ex -= dx;
      ey -= dy;
      L -= t2;
    }
    if (r.EndComp != 0) {
      PolarToXY(spans.along / 2, a, dx, dy);
      sx += dx;
      sy += dy;
      ex -= dx;
      ey -= dy;
      L -= spans.along;
    }
    if (r.CompSide != 0) {
      const std::int16_t quadrant = MachineSettings().Quadrant;
      const bool towardsLeft = (r.CompSide < 0 && quadrant == 1) || (r.CompSide > 0 && quadrant != 1);
      PolarToXY(spans.across / 2, towardsLeft ? a + 90 : a - 90, dx, dy);
      sx += dx;
      sy += dy;
      ex += dx;
      ey += dy;
    }
  }

  const double q = RequestedLinePitch(r, spans);
  double covered;
  if (r.Tool.Letter == "A")
    covered = L;
  else if (r.Tool.Letter == "C" || r.Tool.Letter == "E")
    covered = L + spans.along - 2 * spans.corner;
  else if (r.Tool.Letter == "F")
    covered = L + spans.along - spans.across;
  else
    covered = L + spans.along;

  std::int16_t k = LineHitCount(covered, q);
  double p;
  if (k == 1) {
    p = 0;
    if (r.Tool.Letter == "A" && !simple && L > 0.1) {
      p = L;
      k = 2;
    }
  } else {
    p = RoundTo(L / (k - 1), 3);
  }
  // Compared as the record holds them: the actual pitch stored here becomes
  // the requested pitch of a circular tool on the next update, which must
  // then find the same count.
  if (q > 0 && static_cast<float>(p) > static_cast<float>(q) && k < 32767) {
    k = static_cast<std::int16_t>(k + 1);
    p = RoundTo(L / (k - 1), 3);
  }

  if (simple) {
    r.Points[5] = r.Points[1];
    r.Points[6] = r.Points[3];
    r.Params[5] = r.Params[1];
  } else {
    r.Points[5] = {static_cast<float>(sx), static_cast<float>(sy)};
    r.Points[6] = {static_cast<float>(ex), static_cast<float>(ey)};
    r.Params[5] = static_cast<float>(L);
  }
  r.Params[2] = static_cast<float>(p);
  r.IntParams[1] = k;

  BoxOfTwo(r.Points[5], r.Points[6]).StoreIn(r.Extents);
  Box t = BoxOfTwo(r.Points[1], r.Points[3]);
  t.Grow(r.Tool.Sizes[1] > 5 ? static_cast<double>(r.Tool.Sizes[1]) : 5.0);
  MinimumLineToolBox(t, r.Params[1]);
  t.StoreIn(r.ToolExtents);
}

}  // namespace

void RecomputeLineEntity(EntityRecord& record) {
  switch (record.Type) {
    case TypeBendLine:
    case TypeMove:
      if (!IsPunchedRecord(record)) PlainMoveOrBend(record);
      return;
    case TypeLineProfile:
    case TypeAutoCutLine1:
    case TypeAutoCutLine2:
      if (IsPunchedRecord(record))
        PunchedLineProfile(record);
      else
        PlainLineProfile(record);
      return;
    case TypeLinePattern:
      LinePattern(record);
      return;
    default:
      return;
  }
}

}  // namespace core

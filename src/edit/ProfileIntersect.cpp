#include "edit/ProfileIntersect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"

namespace {

using core::EntityRecord;

struct Point {
  double x = 0, y = 0;
};

struct Segment {
  Point from, to;
};

// An axis-aligned box.
struct Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool Overlaps(const Box& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
};

// The box test of a crossing allows this much (mm), and the rounding of the
// crossing to a record's single precision besides: a crossing worked out on
// a chord against a line along an axis, whose box has no width, must not
// miss it by the rounding of the arithmetic.
constexpr double kBoxTolerance = 1e-6;
constexpr double kSingleRounding = 1.2e-7;  // relative

Box BoxOf(const Point& a, const Point& b, double margin) {
  return {std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin, std::max(a.x, b.x) + margin,
          std::max(a.y, b.y) + margin};
}

// The box of a and b as the box test of a crossing takes it.
Box TestBox(const Point& a, const Point& b) {
  const double size = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)});
  return BoxOf(a, b, kBoxTolerance + kSingleRounding * size);
}

bool InBox(const Box& box, const core::PointXY& p) {
  return p.X >= box.x1 && p.X <= box.x2 && p.Y >= box.y1 && p.Y <= box.y2;
}

// Where a segment t may hold a crossing it counts as in range: from one
// length behind its start to its end, with room for rounding.
Box ReachOf(const Segment& t) {
  const Point back{2 * t.from.x - t.to.x, 2 * t.from.y - t.to.y};
  const double scale = std::fabs(t.from.x) + std::fabs(t.from.y) + std::fabs(t.to.x) + std::fabs(t.to.y);
  return BoxOf(back, t.to, kBoxTolerance + 1e-7 * scale);
}

// The crossing of segment s with segment t: 0 parallel (p = (-999, -999)),
// 1 out of range, 2 in range; p is the crossing point on s.
std::int16_t Cross(const Segment& s, const Segment& t, core::PointXY& p) {
  const double x1 = s.from.x, y1 = s.from.y, x2 = s.to.x, y2 = s.to.y;
  const double x3 = t.from.x, y3 = t.from.y, x4 = t.to.x, y4 = t.to.y;
  const double D = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
  if (D == 0) {
    p = {-999.0f, -999.0f};
    return kCrossingParallel;
  }
  const double u1 = ((x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3)) / D;
  const double u2 = ((x3 - x1) * (y2 - y1) - (y3 - y1) * (x2 - x1)) / D;
  p = {static_cast<float>(x1 + u1 * (x2 - x1)), static_cast<float>(y1 + u1 * (y2 - y1))};
  return std::fabs(u1) > 1 || std::fabs(u2) > 1 ? kCrossingOutside : kCrossingOnBoth;
}

Segment LineOf(const EntityRecord& r) { return {{r.Points[1].X, r.Points[1].Y}, {r.Points[3].X, r.Points[3].Y}}; }

// The chords of an arc in the order of its walk: from its start when
// `fromStart`, else from its end. `perDegree` chords for each whole degree
// of the sweep, at least one, so that an arc under one degree is crossed
// too; a sweep past a full turn counts as one turn. `lastOnly` gives the
// walk's last chord alone.
std::vector<Segment> Chords(const EntityRecord& arc, int perDegree, bool fromStart, bool lastOnly = false) {
  const double c0 = arc.Points[4].X, c1 = arc.Points[4].Y;
  const double r = arc.Params[1], a0 = arc.Params[10], w = arc.Params[11];
  if (!std::isfinite(w) || !std::isfinite(a0) || !std::isfinite(r)) return {};
  const int n = std::max(1, perDegree * static_cast<int>(std::min(std::trunc(std::fabs(w)), 360.0)));
  const double d = w / n;
  const auto at = [&](int k) {
    double x, y;
    core::PolarToXY(r, k == n ? a0 + w : a0 + k * d, x, y);
    return Point{c0 + x, c1 + y};
  };
  if (lastOnly) return {fromStart ? Segment{at(n - 1), at(n)} : Segment{at(1), at(0)}};
  std::vector<Point> points(static_cast<std::size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) points[static_cast<std::size_t>(fromStart ? k : n - k)] = at(k);
  std::vector<Segment> chords(static_cast<std::size_t>(n));
  for (std::size_t k = 0; k < chords.size(); ++k) chords[k] = {points[k], points[k + 1]};
  return chords;
}

// A box that holds every chord of an arc and the stretch one chord length
// behind each: the circle's box widened by the longest chord.
Box ArcReach(const EntityRecord& arc, int perDegree) {
  const double c0 = arc.Points[4].X, c1 = arc.Points[4].Y;
  const double r = std::fabs(static_cast<double>(arc.Params[1])), w = arc.Params[11];
  const int n = std::max(1, perDegree * static_cast<int>(std::min(std::trunc(std::fabs(w)), 360.0)));
  const double chord = r * std::min(std::fabs(w) / n, 360.0) * 3.14159265358979 / 180;
  const double margin = chord + kBoxTolerance + 1e-6 * (std::fabs(c0) + std::fabs(c1) + r);
  return {c0 - r - margin, c1 - r - margin, c0 + r + margin, c1 + r + margin};
}

// One walk: each segment of `first` (in order) against each segment of
// `second` (in order); a crossing counts when it is in range and inside
// the box of `boxOf(i)` for the first walk's segment i. Pairs that cannot
// give such a crossing are passed over unless `every` is set; without a
// counted crossing the answer is that of the last pair, as the full walk
// gives it.
template <class BoxOfFirst>
std::int16_t Walk(const std::vector<Segment>& first, const std::vector<Segment>& second, const BoxOfFirst& boxOf,
                  bool every, core::PointXY& p) {
  if (first.empty() || second.empty()) {
    p = {-999.0f, -999.0f};
    return kCrossingParallel;
  }
  std::vector<Box> reach;
  Box whole{};
  if (!every) {
    reach.reserve(second.size());
    for (const Segment& t : second) reach.push_back(ReachOf(t));
    whole = reach.front();
    for (const Box& b : reach)
      whole = {std::min(whole.x1, b.x1), std::min(whole.y1, b.y1), std::max(whole.x2, b.x2), std::max(whole.y2, b.y2)};
  }
  std::int16_t last = kCrossingParallel;
  for (std::size_t i = 0; i < first.size(); ++i) {
    const auto [a, b] = boxOf(i);
    const Box target = TestBox(a, b);
    if (!every && !target.Overlaps(whole)) continue;
    for (std::size_t j = 0; j < second.size(); ++j) {
      if (!every && !target.Overlaps(reach[j])) continue;
      const std::int16_t result = Cross(first[i], second[j], p);
      if (result == kCrossingOnBoth && InBox(target, p)) return kCrossingOnBoth;
      last = result == kCrossingParallel ? kCrossingParallel : kCrossingOutside;
    }
  }
  if (every) return last;
  // The last pair's crossing, which the full walk ends with.
  const std::int16_t result = Cross(first.back(), second.back(), p);
  return result == kCrossingParallel ? kCrossingParallel : kCrossingOutside;
}

// The answer of a walk whose profiles lie too far apart to cross in range:
// that of its last pair.
std::int16_t LastPair(const Segment& first, const Segment& second, const Box& test, core::PointXY& p) {
  const std::int16_t result = Cross(first, second, p);
  if (result == kCrossingOnBoth && InBox(test, p)) return kCrossingOnBoth;
  return result == kCrossingParallel ? kCrossingParallel : kCrossingOutside;
}

bool Finite(const EntityRecord& arc) {
  return std::isfinite(arc.Params[11]) && std::isfinite(arc.Params[10]) && std::isfinite(arc.Params[1]);
}

std::int16_t Intersect(const EntityRecord& a, const EntityRecord& b, core::PointXY& p, bool every) {
  const bool lineA = a.Type == core::TypeLineProfile, arcA = a.Type == core::TypeArcProfile;
  const bool lineB = b.Type == core::TypeLineProfile, arcB = b.Type == core::TypeArcProfile;
  if (lineA && lineB) return Cross(LineOf(a), LineOf(b), p);
  if ((arcA && !Finite(a)) || (arcB && !Finite(b))) {
    if ((arcA || lineA) && (arcB || lineB)) {
      p = {-999.0f, -999.0f};
    }
    return kCrossingParallel;
  }
  if (lineA && arcB) {
    const std::vector<Segment> line{LineOf(a)};
    const Box test = TestBox(line[0].from, line[0].to);
    if (!every && !test.Overlaps(ArcReach(b, 10)))
      return LastPair(line[0], Chords(b, 10, false, true)[0], test, p);
    return Walk(line, Chords(b, 10, false), [&](std::size_t) { return std::pair{line[0].from, line[0].to}; }, every,
                p);
  }
  if (arcA && lineB) {
    const Segment line = LineOf(b);
    const Box test = TestBox(line.from, line.to);
    if (!every && !test.Overlaps(ArcReach(a, 10))) return LastPair(Chords(a, 10, true, true)[0], line, test, p);
    const std::vector<Segment> chords = Chords(a, 10, true);
    return Walk(chords, {line}, [&](std::size_t) { return std::pair{line.from, line.to}; }, every, p);
  }
  if (arcA && arcB) {
    if (!every && !ArcReach(a, 1).Overlaps(ArcReach(b, 1))) {
      const Segment last = Chords(a, 1, true, true)[0];
      return LastPair(last, Chords(b, 1, false, true)[0], TestBox(last.from, last.to), p);
    }
    const std::vector<Segment> chords = Chords(a, 1, true);
    return Walk(chords, Chords(b, 1, false), [&](std::size_t i) { return std::pair{chords[i].from, chords[i].to}; },
                every, p);
  }
  return kCrossingParallel;
}

}  // namespace

std::int16_t IntersectProfiles(const EntityRecord& a, const EntityRecord& b, core::PointXY& p) {
  return Intersect(a, b, p, false);
}

std::int16_t IntersectProfilesByWalk(const EntityRecord& a, const EntityRecord& b, core::PointXY& p) {
  return Intersect(a, b, p, true);
}

std::int16_t IntersectLineLine(const EntityRecord& a, const EntityRecord& b, core::PointXY& p) {
  return Cross(LineOf(a), LineOf(b), p);
}
std::int16_t IntersectLineArc(const EntityRecord& a, const EntityRecord& b, core::PointXY& p) {
  return Intersect(a, b, p, false);
}
std::int16_t IntersectArcLine(const EntityRecord& a, const EntityRecord& b, core::PointXY& p) {
  return Intersect(a, b, p, false);
}
std::int16_t IntersectArcArc(const EntityRecord& a, const EntityRecord& b, core::PointXY& p) {
  return Intersect(a, b, p, false);
}

void MoveLineEnd(EntityRecord& line, const core::PointXY& p, std::int16_t which) {
  if (which == 1) line.Points[1] = p;
  if (which == 3) line.Points[3] = p;
  double length, angle;
  core::XYToPolar(static_cast<double>(line.Points[3].X) - line.Points[1].X,
                  static_cast<double>(line.Points[3].Y) - line.Points[1].Y, length, angle);
  line.Params[1] = static_cast<float>(core::RoundTo(length, 4));
  line.Params[10] = static_cast<float>(core::RoundTo(angle, 3));
  core::UpdateEntity(line);
}

void MoveArcEnd(EntityRecord& arc, const core::PointXY& p, std::int16_t which) {
  const core::PointXY c = arc.Points[4];
  const double radius = arc.Params[1], w = arc.Params[11];
  double start = arc.Params[10];
  double end = core::NormaliseAngle(start + w);
  core::PointXY from = arc.Points[1], to = arc.Points[3];
  double length;
  if (which == 1) {
    from = p;
    core::XYToPolar(static_cast<double>(p.X) - c.X, static_cast<double>(p.Y) - c.Y, length, start);
  } else if (which == 3) {
    to = p;
    core::XYToPolar(static_cast<double>(p.X) - c.X, static_cast<double>(p.Y) - c.Y, length, end);
  }
  double sweep = end - start;
  // The arc keeps its direction of travel.
  if (w < 0 && sweep > 0) sweep -= 360;
  if (w >= 0 && sweep < 0) sweep += 360;
  arc.Type = core::TypeArcProfile;
  arc.Name = "Arc Profile";
  arc.Points[1] = from;
  arc.Points[3] = to;
  arc.Points[5] = from;
  arc.Points[6] = to;
  arc.Params[1] = static_cast<float>(radius);
  arc.Params[10] = static_cast<float>(start);
  arc.Params[11] = static_cast<float>(sweep);
  core::UpdateEntity(arc);
}

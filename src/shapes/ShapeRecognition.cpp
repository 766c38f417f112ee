// The recognition passes and the shape builders. Every pass scans the
// records in file order; a base that completes a group is replaced by its
// shape and the scan goes on after it. Tolerances: ShapeTolerance for
// distances, AngleTolerance for angles; a value lies within a tolerance
// when the absolute difference is at most the tolerance.
#include "shapes/ShapeRecognition.h"

#include <cmath>
#include <string>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "shapes/ShapeLibrary.h"
#include "tooling/ToolAngles.h"
#include "workfiles/SessionState.h"

using core::EntityRecord;
using core::PointXY;

// Records, From and Gone run in parallel and must keep equal lengths. From holds the record number
// each entry had in its file, where the header is record 1, so index 0 starts as number 2.
FoundDrawing::FoundDrawing(std::vector<EntityRecord> records) : Records(std::move(records)) {
  From.resize(Records.size());
  Gone.assign(Records.size(), 0);
  for (std::size_t k = 0; k < Records.size(); ++k) From[k] = static_cast<std::int32_t>(k) + 2;
}

// Closes the gaps and keeps the order of the survivors. With From {2, 3, 4} and the middle entry
// gone, 3 goes to Dropped and From becomes {2, 4}. Indices taken before the call, such as those in
// a member list, no longer fit afterwards.
void FoundDrawing::Compact() {
  std::size_t out = 0;
  for (std::size_t k = 0; k < Records.size(); ++k) {
    if (Gone[k]) {
      if (From[k] > 0) Dropped.push_back(From[k]);
      continue;
    }
    // While nothing has been dropped yet an entry is already in its place; skipping it avoids
    // moving a record onto itself.
    if (out != k) {
      Records[out] = std::move(Records[k]);
      From[out] = From[k];
    }
    ++out;
  }
  Records.resize(out);
  From.resize(out);
  Gone.assign(out, 0);
}

namespace {

double ShapeTol() { return Tolerances.ShapeTolerance; }
double AngleTol() { return Tolerances.AngleTolerance; }

bool Within(double a, double b, double t) { return std::fabs(a - b) <= t; }

double Distance(const PointXY& a, const PointXY& b) {
  double length, angle;
  // Widened to double before subtracting, so the difference is not rounded to float.
  core::XYToPolar(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y, length, angle);
  return length;
}

double Direction(const PointXY& from, const PointXY& to) {
  double length, angle;
  core::XYToPolar(static_cast<double>(to.X) - from.X, static_cast<double>(to.Y) - from.Y, length, angle);
  return angle;
}

// Points farther apart than the tolerance along one axis are farther apart
// in all; only the others need the distance.
bool Near(const PointXY& a, const PointXY& b) {
  const double t = ShapeTol();
  // With a tolerance of 0.01, an offset of (0.008, 0.008) passes this quick test but is about
  // 0.0113 long and fails the distance below.
  if (std::fabs(static_cast<double>(a.X) - b.X) > t || std::fabs(static_cast<double>(a.Y) - b.Y) > t) return false;
  return Distance(a, b) <= t;
}

bool Untooled(const EntityRecord& r) { return r.Tool.Tooled == 0; }
bool IsLine(const EntityRecord& r) { return r.Type == core::TypeLineProfile && Untooled(r); }
bool IsArc(const EntityRecord& r) { return r.Type == core::TypeArcProfile && Untooled(r); }

bool Alive(const FoundDrawing& d, std::size_t k) { return !d.Gone[k]; }

double Round3(double v) { return core::RoundTo(v, 3); }
double Round4(double v) { return core::RoundTo(v, 4); }

// The sign of the sweep is dropped, so -180 counts as well as 180.
bool IsHalfCircle(const EntityRecord& arc) { return Within(180, std::fabs(Round3(arc.Params[11])), AngleTol()); }

// Within AngleTolerance of 90 or of 270.
bool Square(double v) { return Within(v, 90, AngleTol()) || Within(v, 270, AngleTol()); }

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Turns a copy, so lines drawn in opposite directions can be compared while the stored record,
// which the builders read, keeps the direction it was drawn in.
EntityRecord Normalised(const EntityRecord& line) {
  EntityRecord copy = line;
  NormaliseLineDirection(copy);
  return copy;
}

}  // namespace

// Two half circles close into a circle when centre and radius agree, their angles fit their sweep
// directions, and their ends meet.
bool IsHalfCirclePair(const EntityRecord& p, const EntityRecord& q) {
  if (!Near(p.Points[4], q.Points[4]) || !Within(p.Params[1], q.Params[1], ShapeTol())) return false;
  const double ps = Round3(p.Params[10]), qs = Round3(q.Params[10]);
  const int pSign = Sign(Round3(p.Params[11])), qSign = Sign(Round3(q.Params[11]));
  // Halves swept the same way must stand 180 apart, such as angles 180 and 0; halves swept
  // opposite ways must have the same angle, one running round each side.
  const bool angles = pSign == qSign ? Within(ps, core::NormaliseAngle(qs + 180), AngleTol()) : Within(ps, qs, AngleTol());
  if (!angles) return false;
  // The ends meet crosswise for halves swept the same way, and start to start for halves swept
  // opposite ways; either pairing is accepted.
  return (Near(p.Points[1], q.Points[3]) && Near(p.Points[3], q.Points[1])) ||
         (Near(p.Points[1], q.Points[1]) && Near(p.Points[3], q.Points[3]));
}

namespace {

// A line joining a to b, drawn either way.
bool Joins(const EntityRecord& line, const PointXY& a, const PointXY& b) {
  return (Near(line.Points[1], a) && Near(line.Points[3], b)) || (Near(line.Points[1], b) && Near(line.Points[3], a));
}

bool IsSingleDFlat(const EntityRecord& line, const EntityRecord& arc) {
  return Joins(line, arc.Points[1], arc.Points[3]);
}

// The arcs of a double-D share centre, radius and signed sweep. Their angles stand 180 apart, such
// as 30 and 210 with a sweep of 120 each, or are equal.
bool IsDoubleDArcPair(const EntityRecord& p, const EntityRecord& q) {
  const double t = ShapeTol();
  return Within(p.Points[4].X, q.Points[4].X, t) && Within(p.Points[4].Y, q.Points[4].Y, t) &&
         Within(p.Params[1], q.Params[1], t) && Within(p.Params[11], q.Params[11], t) &&
         (Within(p.Params[10], core::NormaliseAngle(static_cast<double>(q.Params[10]) + 180), t) ||
          Within(p.Params[10], q.Params[10], t));
}

// found: which flats are known ("", "1", "2", "12"); just: the flat matched.
bool MatchDoubleDFlat(const EntityRecord& arc1, const EntityRecord& arc2, const EntityRecord& line, std::string& found,
                      char& just) {
  bool matched = false;
  // Flat 1 runs from the end of arc1 to the start of arc2, flat 2 from the end of arc2 to the
  // start of arc1. A flat already in found is not tested again, so a duplicate line does not
  // replace the first one.
  if (found.find('1') == std::string::npos && Joins(line, arc1.Points[3], arc2.Points[1])) {
    found = found.find('2') != std::string::npos ? "12" : "1";
    just = '1';
    matched = true;
  }
  // Tested even when flat 1 has just matched. One line fitting both gives found "12" with just '2'
  // from a single call, which the caller tells apart by counting its matches.
  if (found.find('2') == std::string::npos && Joins(line, arc2.Points[3], arc1.Points[1])) {
    found = found.find('1') != std::string::npos ? "12" : "2";
    just = '2';
    return true;
  }
  return matched;
}

bool TouchesEnds(const EntityRecord& a, const EntityRecord& b) {
  return Near(a.Points[1], b.Points[1]) || Near(a.Points[1], b.Points[3]) || Near(a.Points[3], b.Points[1]) ||
         Near(a.Points[3], b.Points[3]);
}

bool IsObroundEndArc(const EntityRecord& arc, const EntityRecord& base) {
  if (!IsHalfCircle(arc)) return false;
  const double chord = Direction(arc.Points[1], arc.Points[3]);
  // Both 90 and 270 mean square here because the difference is not normalised: a base at 30 with a
  // chord at 300 gives 270.
  if (!Square(Round3(std::fabs(chord - base.Params[10])))) return false;
  return TouchesEnds(arc, base);
}

bool NearAnyEnd(const PointXY& p, const EntityRecord& a, const EntityRecord& b) {
  return Near(p, a.Points[1]) || Near(p, a.Points[3]) || Near(p, b.Points[1]) || Near(p, b.Points[3]);
}

// The base and candidate must come in normalised direction; a and b are the end arcs already
// found, and both ends of the candidate must lie on ends of those arcs.
bool IsObroundOppositeSide(const EntityRecord& cand, const EntityRecord& base, const EntityRecord& a,
                           const EntityRecord& b) {
  // The stored lengths must be equal; ShapeTolerance is not applied to them.
  if (cand.Params[1] != base.Params[1]) return false;
  // The end of the candidate that should face the start of the base. For a base (0,0) to (10,0), a
  // candidate (0,5) to (10,5) gives its first point; drawn as (10,5) to (0,5), at 180, it gives
  // its last. Both are (0,5), square to the base at 90.
  PointXY ref;
  if (Within(cand.Params[10], base.Params[10], AngleTol()))
    ref = cand.Points[1];
  else if (Within(core::NormaliseAngle(static_cast<double>(cand.Params[10]) - 180), base.Params[10], AngleTol()))
    ref = cand.Points[3];
  else
    return false;
  if (!Square(Round3(std::fabs(Direction(base.Points[1], ref) - base.Params[10])))) return false;
  return NearAnyEnd(cand.Points[3], a, b) && NearAnyEnd(cand.Points[1], a, b);
}

bool IsRectangleSide(const EntityRecord& cand, const EntityRecord& base) {
  // Equal length and angle mean a possible opposite side, judged by whether its start lies square
  // across from the base's start. Such a line is not tried as an adjoining side.
  if (Within(cand.Params[1], base.Params[1], ShapeTol()) && Within(cand.Params[10], base.Params[10], AngleTol()))
    return Square(Round3(std::fabs(Direction(base.Points[1], cand.Points[1]) - base.Params[10])));
  // An adjoining side may have any length, but it must be square to the base and share an end with
  // it.
  if (!Square(Round3(std::fabs(static_cast<double>(cand.Params[10]) - base.Params[10])))) return false;
  return TouchesEnds(cand, base);
}

// Slot 0 holds the number of members and the members follow from slot 1, the base first: records 4
// and 7 give {2, 4, 7}. Members are indices into Records, not file record numbers.
ShapeMemberList Group(std::initializer_list<std::int32_t> members) {
  ShapeMemberList m{static_cast<std::int32_t>(members.size())};
  m.insert(m.end(), members);
  return m;
}

void Add(ShapeMemberList& m, std::int32_t k) {
  m.push_back(k);
  // The count leaves out its own slot, so it must be renewed after each push.
  m[0] = static_cast<std::int32_t>(m.size()) - 1;
}

// The reference points into Records, and member 1 is overwritten by Finish, so a builder reads
// what it needs from it before that call.
const EntityRecord& Member(const FoundDrawing& d, const ShapeMemberList& m, std::size_t i) {
  return d.Records[static_cast<std::size_t>(m[i])];
}

PointXY Rounded(double x, double y) { return {static_cast<float>(Round4(x)), static_cast<float>(Round4(y))}; }

EntityRecord NewShape(std::int16_t type, const char* name) {
  // Clearing comes first, as it would wipe a type and name set earlier.
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Name = name;
  return r;
}

// Sets the side by the sheet-edge test, writes the shape in member 1's
// place and takes the removed members out.
void Finish(FoundDrawing& d, const ShapeMemberList& m, EntityRecord shape, const std::vector<std::int32_t>& removed) {
  shape.CompSide = -1;
  // This update gives the Extents the sheet test below reads; the second one recomputes the record
  // with the side that test chose.
  core::UpdateEntity(shape);
  shape.CompSide = OutlineReachesSheetEdge({Drawing.SheetX, Drawing.SheetY}, shape.Extents[1], shape.Extents[2]) ? 1 : -1;
  core::UpdateEntity(shape);
  // Member 1 keeps its index and its From number. The removed members are flagged but stay in
  // Records, so the indices of a scan in progress remain valid until Compact.
  d.Records[static_cast<std::size_t>(m[1])] = shape;
  for (std::int32_t k : removed) d.Gone[static_cast<std::size_t>(k)] = 1;
}

// Half the flat of a circle cut at distance d from its centre: 0 when the
// tolerances let the flat lie just beyond the circle.
double HalfChord(double r, double dist) {
  // For r 5 and dist 3 this is 25 - 9 = 16, giving 4.
  const double s = r * r - dist * dist;
  return s > 0 ? std::sqrt(s) : 0.0;
}

// Puts members 2 .. n after member 1 in outline order; gives the ordered
// members (fewer than four when they do not chain) and the corner K.
std::vector<std::int32_t> ChainMembers(const FoundDrawing& d, const ShapeMemberList& m, PointXY& corner) {
  std::vector<std::int32_t> ordered{m[1]};
  std::vector<char> taken(m.size(), 0);
  // The walk leaves from the base's last point. For a base (0,0) to (10,0) and a next side (10,0)
  // to (10,5), the corner becomes (10,5), diagonally opposite the base's first point, which is
  // what Centre needs.
  PointXY current = Member(d, m, 1).Points[3];
  for (int step = 0; step < 3; ++step) {
    for (std::size_t i = 2; i < m.size(); ++i) {
      if (taken[i]) continue;
      const EntityRecord& r = Member(d, m, i);
      // A member may be drawn either way; the walk goes on from whichever end does not touch. The
      // first member in list order that touches is taken, and members that do not join the chain
      // are passed over.
      const bool endTouches = Near(r.Points[3], current);
      if (!endTouches && !Near(r.Points[1], current)) continue;
      taken[i] = 1;
      ordered.push_back(m[i]);
      current = endTouches ? r.Points[1] : r.Points[3];
      break;
    }
    // Taken after the first step alone; later steps walk on round the outline and must not move
    // it.
    if (step == 0) corner = current;
  }
  return ordered;
}

}  // namespace

bool BuildFoundCircle(FoundDrawing& d, const ShapeMemberList& m) {
  const EntityRecord& arc = Member(d, m, 1);
  const double cx = arc.Points[4].X, cy = arc.Points[4].Y, r = arc.Params[1];
  EntityRecord s = NewShape(core::TypeCircle, "Circle");
  // The circle starts and ends at angle 0 with its middle point opposite: centre (10,10) and
  // radius 5 give (15,10), (5,10) and (15,10).
  const double angles[] = {0, 180, 360};
  for (int i = 0; i < 3; ++i) {
    double x, y;
    core::PolarToXY(r, angles[i], x, y);
    s.Points[i + 1] = Rounded(cx + x, cy + y);
  }
  s.Points[4] = arc.Points[4];
  s.Params[1] = static_cast<float>(r);
  s.Params[10] = 0;
  s.Params[11] = 360;
  Finish(d, m, s, {m[2]});
  return true;
}

bool BuildFoundSingleD(FoundDrawing& d, const ShapeMemberList& m) {
  const EntityRecord& arc = Member(d, m, 1);
  const EntityRecord& flat = Member(d, m, 2);
  const double cx = arc.Points[4].X, cy = arc.Points[4].Y, r = arc.Params[1];
  double dist, phi;
  // Measured from the flat's Points[2] towards the centre. The unturned shape has its flat at the
  // top, so a is 90 more than this direction: a flat on the right gives phi 180 and a 270, which
  // turns the top round to the right.
  core::XYToPolar(cx - flat.Points[2].X, cy - flat.Points[2].Y, dist, phi);
  const double a = core::NormaliseAngle(phi + 90);
  const double h = HalfChord(r, dist);
  double l, alpha, beta;
  core::XYToPolar(-h, dist, l, alpha);
  core::XYToPolar(h, dist, l, beta);
  // The arc runs anticlockwise from the flat's left end to its right end, so beta must be the
  // larger. For r 5 and dist 3, alpha is 143.13 and beta 36.87 becomes 396.87; the middle is 270,
  // the bottom opposite the flat.
  if (beta <= alpha) beta += 360;
  const double middle = core::NormaliseAngle(alpha + (beta - alpha) / 2);
  double p1x = cx, p1y = cy + dist, ox, oy;
  core::PolarToXY(r, middle, ox, oy);
  double p2x = cx + ox, p2y = cy + oy;
  core::RotatePoint(cx, cy, p1x, p1y, a);
  core::RotatePoint(cx, cy, p2x, p2y, a);
  EntityRecord s = NewShape(core::TypeSingleD, "Single-D");
  s.Points[1] = Rounded(p1x, p1y);
  s.Points[2] = Rounded(p2x, p2y);
  s.Points[3] = s.Points[1];
  s.Points[4] = arc.Points[4];
  s.Params[1] = static_cast<float>(r);
  // Height from the flat to the far side of the arc, 3 + 5 = 8 in that example. TrySingleD takes
  // arcs of more than 180 degrees, so the centre lies inside the shape and the two lengths add.
  s.Params[2] = static_cast<float>(dist + r);
  s.Params[10] = static_cast<float>(Round3(a));
  Finish(d, m, s, {m[2]});
  return true;
}

bool BuildFoundDoubleD(FoundDrawing& d, const ShapeMemberList& m) {
  const EntityRecord& arc = Member(d, m, 1);
  const EntityRecord& flat = Member(d, m, 4);
  const double cx = arc.Points[4].X, cy = arc.Points[4].Y, r = arc.Params[1];
  double dist, phi;
  core::XYToPolar(cx - flat.Points[2].X, cy - flat.Points[2].Y, dist, phi);
  const double a = core::NormaliseAngle(phi + 90);
  // One flat is measured and its distance doubled. For r 5 and dist 3 the flats are 6 apart and 8
  // long, and the unturned corners lie at (-4, -3) and (4, 3) from the centre.
  const double w = 2 * dist;
  const double h = HalfChord(r, w / 2);
  double p1x = cx - h, p1y = cy - w / 2, p2x = cx + h, p2y = cy + w / 2;
  core::RotatePoint(cx, cy, p1x, p1y, a);
  core::RotatePoint(cx, cy, p2x, p2y, a);
  EntityRecord s = NewShape(core::TypeDoubleD, "Double-D");
  s.Points[1] = Rounded(p1x, p1y);
  s.Points[2] = Rounded(p2x, p2y);
  s.Points[3] = s.Points[1];
  s.Points[4] = arc.Points[4];
  s.Params[1] = static_cast<float>(r);
  s.Params[2] = static_cast<float>(w);
  s.Params[10] = static_cast<float>(Round3(a));
  Finish(d, m, s, {m[2], m[3], m[4]});
  return true;
}

namespace {

// The corners of a box of x by y at angle a about c: (-x/2, -y/2) and the
// opposite one, rounded.
void BoxCorners(EntityRecord& s, const PointXY& c, double x, double y, double a) {
  double l, psi, ox, oy;
  core::XYToPolar(-x / 2, -y / 2, l, psi);
  // Adding a to the corner's polar angle turns it about c; the opposite corner is the same offset
  // subtracted.
  core::PolarToXY(l, a + psi, ox, oy);
  s.Points[1] = Rounded(c.X + ox, c.Y + oy);
  s.Points[2] = Rounded(c.X - ox, c.Y - oy);
  s.Points[3] = s.Points[1];
  s.Points[4] = c;
}

PointXY Centre(const EntityRecord& base, const PointXY& corner) {
  return Rounded((static_cast<double>(base.Points[1].X) + corner.X) / 2,
                 (static_cast<double>(base.Points[1].Y) + corner.Y) / 2);
}

}  // namespace

bool BuildFoundObround(FoundDrawing& d, const ShapeMemberList& m) {
  if (m[0] < 4) return false;
  int lines = 0, arcs = 0;
  // Of the first four members two must be lines and two arcs. Further members can be present when
  // several lines passed as opposite side; ChainMembers settles which of them joins up.
  for (std::size_t i = 1; i <= 4; ++i) {
    const std::int16_t type = Member(d, m, i).Type;
    lines += type == core::TypeLineProfile;
    arcs += type == core::TypeArcProfile;
  }
  if (lines < 2 || arcs < 2) return false;
  PointXY corner;
  const std::vector<std::int32_t> ordered = ChainMembers(d, m, corner);
  if (ordered.size() < 4) return false;
  const EntityRecord& base = Member(d, m, 1);
  const PointXY c = Centre(base, corner);
  const double length = base.Params[1], theta = base.Params[10];
  // The member chained straight after the base is taken as an end arc, and twice its radius is the
  // width.
  const float width = 2 * d.Records[static_cast<std::size_t>(ordered[1])].Params[1];
  EntityRecord s = NewShape(core::TypeObround, "Obround");
  // The stored length is overall, ends included: a base of 20 with end radius 5 gives width 10,
  // overall 30 and straight part 20. The corners are those of the 20 by 10 box between the arc
  // centres.
  s.Params[1] = static_cast<float>(Round4(width + length));
  s.Params[2] = static_cast<float>(Round4(width));
  const double a = core::NormaliseAngle(Round3(theta));
  const double overall = s.Params[1], across = s.Params[2];
  const double straight = Sign(overall) * Sign(across) < 0 ? Round4(overall + across) : Round4(overall - across);
  s.Params[5] = static_cast<float>(straight);
  BoxCorners(s, c, straight, across, a);
  s.Params[10] = static_cast<float>(a);
  Finish(d, m, s, {ordered[1], ordered[2], ordered[3]});
  return true;
}

bool BuildFoundRectangle(FoundDrawing& d, const ShapeMemberList& m) {
  PointXY corner;
  const std::vector<std::int32_t> ordered = ChainMembers(d, m, corner);
  if (ordered.size() < 4) return false;
  const EntityRecord& base = Member(d, m, 1);
  const PointXY c = Centre(base, corner);
  double x = Round4(base.Params[1]);
  double y = Round4(d.Records[static_cast<std::size_t>(ordered[1])].Params[1]);
  double a = core::NormaliseAngle(Round3(base.Params[10]));
  // The longer side becomes Params[1], with the angle turned to match: a base of 10 at 120 beside
  // a side of 30 becomes 30 by 10 at 30. Equal sides keep the base's angle.
  if (y > x) {
    std::swap(x, y);
    a = core::NormaliseAngle(Round3(a - 90));
  }
  EntityRecord s = NewShape(core::TypeRectangle, "Rectangle");
  BoxCorners(s, c, x, y, a);
  s.Params[1] = static_cast<float>(x);
  s.Params[2] = static_cast<float>(y);
  s.Params[10] = static_cast<float>(a);
  Finish(d, m, s, {ordered[1], ordered[2], ordered[3]});
  return true;
}

// ---- The passes ----

namespace {

using Tryer = bool (*)(FoundDrawing&, std::size_t);

// The common scan: every living record from the first is offered as a
// base; a build puts the shape in the base's place, so the scan goes on
// with the record after it either way.
void Scan(FoundDrawing& d, Tryer tryBase) {
  // Size stays the same during a scan because builds flag records instead of erasing them. The
  // result of tryBase is not used.
  for (std::size_t b = 0; b < d.Size(); ++b)
    if (Alive(d, b)) tryBase(d, b);
}

std::int32_t Index(std::size_t k) { return static_cast<std::int32_t>(k); }

bool TryCircle(FoundDrawing& d, std::size_t b) {
  EntityRecord& base = d.Records[b];
  if (!IsArc(base)) return false;
  // A full-sweep arc is retyped where it stands, keeping its geometry and CompSide; it does not go
  // through Finish.
  if (Within(360, std::fabs(Round3(base.Params[11])), AngleTol())) {
    base.Type = core::TypeCircle;
    base.Name = "Circle";
    core::UpdateEntity(base);
    return true;
  }
  if (!IsHalfCircle(base)) return false;
  for (std::size_t k = 0; k < d.Size(); ++k) {
    if (k == b || !Alive(d, k)) continue;
    const EntityRecord& p = d.Records[k];
    if (IsArc(p) && IsHalfCircle(p) && IsHalfCirclePair(p, base))
      return BuildFoundCircle(d, Group({Index(b), Index(k)}));
  }
  return false;
}

bool TrySingleD(FoundDrawing& d, std::size_t b) {
  const EntityRecord& base = d.Records[b];
  // The sign of the sweep does not matter, but a half circle or less is not taken as a single-D.
  if (!IsArc(base) || !(std::fabs(base.Params[11]) > 180)) return false;
  for (std::size_t k = 0; k < d.Size(); ++k) {
    if (!Alive(d, k) || k == b) continue;
    if (IsLine(d.Records[k]) && IsSingleDFlat(d.Records[k], base))
      return BuildFoundSingleD(d, Group({Index(b), Index(k)}));
  }
  return false;
}

bool TryDoubleD(FoundDrawing& d, std::size_t b) {
  const EntityRecord& base = d.Records[b];
  if (!IsArc(base)) return false;
  std::size_t second = d.Size();
  for (std::size_t k = b + 1; k < d.Size(); ++k)
    if (Alive(d, k) && IsArc(d.Records[k]) && IsDoubleDArcPair(d.Records[k], base)) {
      second = k;
      break;
    }
  if (second == d.Size()) return false;
  // Slots 3 and 4 wait for flats 1 and 2, with -1 for not found, because the lines may turn up in
  // either order.
  ShapeMemberList m = Group({Index(b), Index(second), -1, -1});
  std::string found;
  int matched = 0;
  for (std::size_t k = 0; k < d.Size() && found != "12"; ++k) {
    if (!Alive(d, k) || !IsLine(d.Records[k])) continue;
    char just = 0;
    if (!MatchDoubleDFlat(base, d.Records[second], d.Records[k], found, just)) continue;
    ++matched;
    m[just == '1' ? 3 : 4] = Index(k);
  }
  // Two separate lines are needed. A single line that matched both flats leaves matched at 1 and
  // slot 3 at -1.
  if (matched != 2 || m[3] < 0 || m[4] < 0) return false;
  return BuildFoundDoubleD(d, m);
}

bool TryObround(FoundDrawing& d, std::size_t b) {
  if (!IsLine(d.Records[b])) return false;
  const EntityRecord base = Normalised(d.Records[b]);
  ShapeMemberList m = Group({Index(b)});
  std::vector<EntityRecord> ends;
  // The first two fitting arcs in file order are used, and they go in ahead of any opposite side
  // so that slots 2 and 3 hold arcs.
  for (std::size_t k = 0; k < d.Size() && ends.size() < 2; ++k) {
    if (k == b || !Alive(d, k) || !IsArc(d.Records[k])) continue;
    if (IsObroundEndArc(d.Records[k], base)) {
      Add(m, Index(k));
      ends.push_back(d.Records[k]);
    }
  }
  if (ends.size() < 2) return false;
  for (std::size_t k = 0; k < d.Size(); ++k) {
    if (k == b || !Alive(d, k) || !IsLine(d.Records[k])) continue;
    if (IsObroundOppositeSide(Normalised(d.Records[k]), base, ends[0], ends[1])) Add(m, Index(k));
  }
  // More than 3 means the base, two arcs and at least one opposite side.
  return m[0] > 3 && BuildFoundObround(d, m);
}

bool TryRectangle(FoundDrawing& d, std::size_t b) {
  if (!IsLine(d.Records[b])) return false;
  const EntityRecord base = Normalised(d.Records[b]);
  ShapeMemberList m = Group({Index(b)});
  // Starts after the base, since earlier lines have already had their turn as base in this scan.
  for (std::size_t k = b + 1; k < d.Size(); ++k) {
    if (!Alive(d, k) || !IsLine(d.Records[k])) continue;
    if (IsRectangleSide(Normalised(d.Records[k]), base)) Add(m, Index(k));
  }
  // More than four members may pass, for example sides of a neighbouring outline; the builder
  // keeps those that chain from the base.
  return m[0] > 3 && BuildFoundRectangle(d, m);
}

}  // namespace

void FindCircles(FoundDrawing& d) { Scan(d, TryCircle); }
void FindSingleDs(FoundDrawing& d) { Scan(d, TrySingleD); }
void FindDoubleDs(FoundDrawing& d) { Scan(d, TryDoubleD); }
void FindObrounds(FoundDrawing& d) { Scan(d, TryObround); }
void FindRectangles(FoundDrawing& d) { Scan(d, TryRectangle); }

// The order decides who gets shared geometry, as each pass sees just the untooled lines and arcs
// the earlier ones left. Half circles that close into a circle are gone before obrounds look for
// ends, and an obround's sides are gone before rectangles are sought.
void RunShapeRecognisers(FoundDrawing& d) {
  FindCircles(d);
  FindSingleDs(d);
  FindDoubleDs(d);
  FindObrounds(d);
  FindRectangles(d);
}

// A stable regrouping: line and arc profiles, and shapes whose CompSide is positive (Finish sets 1
// for an outline reaching the sheet's edge), go behind everything else. Each record takes its From
// number along.
void PutProfilesLast(FoundDrawing& d) {
  // Flagged records must be out first, because the loops below copy without looking at Gone.
  d.Compact();
  const auto last = [](const EntityRecord& r) {
    if (r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile) return true;
    const bool shape = (r.Type >= core::TypeCircle && r.Type <= core::TypeRectangle) || r.Type == core::TypeCustomShape;
    return shape && r.CompSide > 0;
  };
  FoundDrawing out;
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t k = 0; k < d.Size(); ++k) {
      EntityRecord& r = d.Records[k];
      // The second pass also tests records the first has moved from, so last should read plain
      // number fields such as Type and CompSide and not the text.
      if (last(r) != (pass == 1)) continue;
      // Codes above 1000 lose that offset, 1003 becoming 3; 1000 itself stays.
      if (r.StatusCode > 1000) r.StatusCode = static_cast<std::int16_t>(r.StatusCode - 1000);
      out.Records.push_back(std::move(r));
      out.From.push_back(d.From[k]);
    }
  out.Gone.assign(out.Records.size(), 0);
  out.Dropped = std::move(d.Dropped);
  d = std::move(out);
}

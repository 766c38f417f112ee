// Rectangle cut-outs into their pieces: the outline of an untooled or
// profile-cut rectangle as line profiles, a rectangle punched to scrap as
// one punch, one line or one grid of hits, and a rectangle nibbled with
// punches as four tooled sides. The variant follows from the tooling, the
// second tool (held in the pierce block), the station and the compensation
// side.
#include <cmath>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"
#include "edit/SplitPieces.h"

namespace {

using core::EntityRecord;
using core::PointXY;

bool IsRound(const core::ToolingBlock& tool) { return tool.Letter == "A"; }

// 1 when both sizes are above 0 or both are 0 or below, else -1.
int SizesAgree(double sx, double sy) { return (sx > 0) == (sy > 0) ? 1 : -1; }

// The side code of a piece: the compensation side turned by the sense of
// travel and the quadrant; 0 without compensation.
std::int16_t SideCode(std::int16_t compSide, double sx, double sy) {
  if (compSide != 1 && compSide != -1) return 0;
  return static_cast<std::int16_t>(compSide * SizesAgree(sx, sy) * QuadrantSign());
}

// The four side directions, rounded to 3 decimals or as they are.
struct Directions {
  double d[4];
};

Directions SideDirections(double a, bool rounded) {
  Directions out{};
  for (int k = 0; k < 4; ++k) {
    const double d = rounded ? Round3(core::NormaliseAngle(a + 90.0 * k)) : a + 90.0 * k;
    out.d[k] = d;
  }
  return out;
}

// Equal as the record holds angles (3 decimals, as floats).
bool SameAngle(double a, double b) { return static_cast<float>(Round3(a)) == static_cast<float>(Round3(b)); }

// How far a tool reaches along size X (ex) and size Y (ey) by the angle it
// stands at; both 0 when it stands along neither side.
void ToolReach(double angle, const core::ToolingBlock& tool, double a, bool exact, double& ex, double& ey) {
  ex = ey = 0;
  const Directions r = SideDirections(a, !exact);
  const auto same = [exact](double x, double y) {
    return exact ? static_cast<float>(core::NormaliseAngle(x)) == static_cast<float>(core::NormaliseAngle(y))
                 : SameAngle(x, y);
  };
  if (same(angle, r.d[0]) || same(angle, r.d[2])) {
    ex = tool.Sizes[1];
    ey = core::SecondToolSize(tool);
  } else if (same(angle, r.d[1]) || same(angle, r.d[3])) {
    ex = core::SecondToolSize(tool);
    ey = tool.Sizes[1];
  }
}

double EffectiveAngle(const core::ToolingBlock& tool) {
  return Round3(core::NormaliseAngle(static_cast<double>(tool.IndexAngle) + tool.ToolAngle));
}

// The reach of one tool of a nibbled rectangle under the rule's angles.
void ToolReach(const NibbledSides& v, const core::ToolingBlock& first, const core::ToolingBlock& tool, double a,
               double& ex, double& ey) {
  switch (v.Reach) {
    case SideReach::ToolAngle: ToolReach(first.ToolAngle, tool, a, false, ex, ey); break;
    case SideReach::Effective: ToolReach(EffectiveAngle(tool), tool, a, false, ex, ey); break;
    case SideReach::EffectiveExact:
      ToolReach(static_cast<double>(tool.IndexAngle) + tool.ToolAngle, tool, a, true, ex, ey);
      break;
  }
}

double SignedAs(double value, double size) { return size < 0 ? -value : value; }

EntityRecord Side(const EntityRecord& source, const PointXY& p, const PointXY& q, std::int16_t side) {
  EntityRecord line = NewPiece(source, core::TypeLineProfile);
  SetLineEnds(line, p, q);
  line.CompSide = side;
  return line;
}

// ---- Outline variants ----

// The size Y that gives the outline the sense of the direction flag.
double DirectedSizeY(double sx, double sy, int flag) {
  if (flag < 0) return sx < 0 ? std::fabs(sy) : -std::fabs(sy);
  if (flag > 0) return sx < 0 ? -std::fabs(sy) : std::fabs(sy);
  return sy;
}

void CarryOutlineEnds(const EntityRecord& source, SplitPlan& plan) {
  CarryLeadIn(source, plan.Pieces.front());
  core::CopyLeadBlock(source.LeadOut, plan.Pieces.back().LeadOut);
  core::CopyAttachedFunction(source, plan.Pieces.back());
}

// Four sides from the start corner worked out from the centre.
SplitPlan SplitRectangleUntooled(const EntityRecord& source, int flag) {
  const PointXY c = source.Points[4];
  const double sx = source.Params[1], a = source.Params[10];
  const double sy = DirectedSizeY(sx, source.Params[2], flag);
  const std::int16_t g = SideCode(source.CompSide, sx, sy);
  const Directions d = SideDirections(a, true);
  double r0, t0, ox, oy;
  core::XYToPolar(-sx / 2, -sy / 2, r0, t0);
  core::PolarToXY(r0, t0 + a, ox, oy);
  const PointXY C0{static_cast<float>(c.X + ox), static_cast<float>(c.Y + oy)};
  const PointXY C1 = StepRounded(C0, sx, d.d[0]);
  const PointXY C2 = StepRounded(C1, sy, d.d[1]);
  const PointXY C3 = StepRounded(C2, sx, d.d[2]);
  SplitPlan plan = Replacement();
  plan.Pieces = {Side(source, C0, C1, g), Side(source, C1, C2, g), Side(source, C2, C3, g), Side(source, C3, C0, g)};
  CarryOutlineEnds(source, plan);
  return plan;
}

// Five pieces that start and end in the middle of the side at the end of
// size X, where the profile head's leads attach.
SplitPlan SplitRectangleProfileHead(const EntityRecord& source, int flag) {
  const PointXY c = source.Points[4];
  const double sx = source.Params[1], a = source.Params[10];
  const double sy = DirectedSizeY(sx, source.Params[2], flag);
  const std::int16_t g = SideCode(source.CompSide, sx, sy);
  const PointXY P0 = StepRounded(c, static_cast<double>(source.Params[1]) / 2, a);
  const PointXY P1 = StepRounded(P0, sy / 2, a + 90);
  const PointXY P2 = StepRounded(P1, sx, a + 180);
  const PointXY P3 = StepRounded(P2, sy, a + 270);
  const PointXY P4 = StepRounded(P3, sx, a);
  SplitPlan plan = Replacement();
  plan.Pieces = {Side(source, P0, P1, g), Side(source, P1, P2, g), Side(source, P2, P3, g), Side(source, P3, P4, g),
                 Side(source, P4, P0, g)};
  CarryOutlineEnds(source, plan);
  return plan;
}

// ---- Punch to scrap ----

EntityRecord ScrapLine(const EntityRecord& source, const PointXY& c, double length, double angle) {
  EntityRecord line = NewPiece(source, core::TypeLineProfile);
  PlaceCentreLine(line, c, length, angle);
  return line;
}

// Hits of a tool of reach `reach` that tile a size: the quotient rounded up.
// 0 when there is no such count within 16 bits.
int TileCount(double size, double reach) {
  const double q = std::fabs(size) / std::fabs(reach);
  if (!std::isfinite(q) || q >= 32767) return 0;
  const double whole = std::trunc(q);
  return static_cast<int>(whole == q ? whole : whole + 1);
}

SplitPlan SplitRectanglePunchToScrap(const EntityRecord& source) {
  const PointXY c = source.Points[4];
  double sx = source.Params[1], sy = source.Params[2], a = source.Params[10];
  double tx, ty;
  ToolReach(EffectiveAngle(source.Tool), source.Tool, a, false, tx, ty);
  // A tool along neither side has no reach to tile with: the rectangle is
  // kept as it is rather than divided by zero.
  if (tx == 0 || ty == 0) return KeepWhole(source);
  tx = SignedAs(tx, sx);
  ty = SignedAs(ty, sy);

  EntityRecord piece;
  if (std::fabs(tx) >= std::fabs(sx) && std::fabs(ty) >= std::fabs(sy)) {
    piece = NewPiece(source, core::TypePunch);
    piece.Points[4] = c;
  } else if (std::fabs(tx) >= std::fabs(sx)) {
    if (sy < 0) {
      sy = -sy;
      a = core::NormaliseAngle(a + 180);
    }
    piece = ScrapLine(source, c, sy, a + 90);
  } else if (std::fabs(ty) >= std::fabs(sy)) {
    if (sx < 0) {
      sx = -sx;
      a = core::NormaliseAngle(a + 180);
    }
    piece = ScrapLine(source, c, sx, a);
  } else {
    const int nx = TileCount(sx, tx), ny = TileCount(sy, ty);
    if (nx < 2 || ny < 2) return KeepWhole(source);
    const double px = (sx - tx) / (nx - 1), py = (sy - ty) / (ny - 1);
    double x1, y1, x2, y2;
    core::PolarToXY((sx - tx) / 2, a + 180, x1, y1);
    core::PolarToXY((sy - ty) / 2, a - 90, x2, y2);
    piece = NewPiece(source, core::TypeGridPattern);
    piece.Points[1] = {static_cast<float>(c.X + x1 + x2), static_cast<float>(c.Y + y1 + y2)};
    piece.Params[1] = static_cast<float>((nx - 1) * px);
    piece.Params[2] = static_cast<float>(px);
    piece.Params[3] = static_cast<float>((ny - 1) * py);
    piece.Params[4] = static_cast<float>(py);
    piece.Params[10] = source.Params[10];
    piece.IntParams[1] = static_cast<std::int16_t>(nx);
    piece.IntParams[2] = static_cast<std::int16_t>(ny);
  }
  core::CopyAttachedFunction(source, piece);
  SplitPlan plan = Replacement();
  plan.Pieces.push_back(piece);
  return plan;
}

// ---- Nibbled sides ----

}  // namespace

SplitPlan SplitNibbledSides(const EntityRecord& source, const NibbledSides& v) {
  const double sx = source.Params[1], sy = source.Params[2], a = source.Params[10];
  const Directions d = SideDirections(a, v.RoundedDirections);
  const core::ToolingBlock& first = source.Tool;
  const core::ToolingBlock& second = v.TwoTools ? source.Pierce : source.Tool;
  const core::ToolingBlock& reachSecond = v.TwoTools || v.PierceReach ? source.Pierce : source.Tool;

  const PointXY C0 = source.Points[1];
  const PointXY C1 = StepRounded(C0, sx, d.d[0]);
  const PointXY C2 = StepRounded(C1, sy, d.d[1]);
  const PointXY C3 = StepRounded(C2, sx, d.d[2]);
  PointXY E0 = C1, E1 = C2, E2 = C3, E3 = C0;
  if (v.Runs != SideRuns::CornerToCorner) {
    double ex1, ey1, ex2, ey2;
    double Lx, Ly;
    if (v.Runs == SideRuns::ShortenedAutoIndex) {
      // The tool turns with each side: its first size runs along the side,
      // its second across it.
      const double along = first.Sizes[1], across = core::SecondToolSize(first);
      Lx = sx - SignedAs(across, sx);
      if (std::fabs(Lx) < std::fabs(along)) Lx = SignedAs(along, sx);
      Ly = sy - SignedAs(across, sy);
      if (std::fabs(Ly) < std::fabs(along)) Ly = SignedAs(along, sy);
    } else {
      ToolReach(v, first, first, a, ex1, ey1);
      ToolReach(v, first, reachSecond, a, ex2, ey2);
      ex1 = SignedAs(ex1, sx);
      ex2 = SignedAs(ex2, sx);
      ey1 = SignedAs(ey1, sy);
      ey2 = SignedAs(ey2, sy);
      Lx = std::fabs(sx - ex2) < std::fabs(ex1) ? ex1 : sx - ex2;
      Ly = std::fabs(sy - ey1) < std::fabs(ey2) ? ey2 : sy - ey1;
    }
    E0 = StepRounded(C0, Lx, d.d[0]);
    E1 = StepRounded(C1, Ly, d.d[1]);
    E2 = StepRounded(C2, Lx, d.d[2]);
    E3 = StepRounded(C3, Ly, d.d[3]);
  }

  const std::int16_t g = static_cast<std::int16_t>((v.Outside ? 1 : -1) * SizesAgree(sx, sy) * QuadrantSign());
  const PointXY starts[4] = {C0, C1, C2, C3};
  const PointXY ends[4] = {E0, E1, E2, E3};
  SplitPlan plan = Replacement();
  for (int k = 0; k < 4; ++k) {
    const bool odd = k % 2 == 1;  // sides 2 and 4
    const core::ToolingBlock& tool = odd ? second : first;
    EntityRecord piece = Side(source, starts[k], ends[k], g);
    core::CopyToolingBlock(tool, piece.Tool);
    if (v.Increment == SideIncrement::FirstPitch) {
      piece.Params[2] = source.Params[4];
    } else if (v.Increment == SideIncrement::RoundToolPitch && IsRound(tool)) {
      piece.Params[2] = odd ? source.Params[5] : source.Params[4];
    }
    if (v.StartTag) piece.Params[3] = source.Params[3];
    if (v.EndTag) piece.Params[4] = source.Params[3];
    piece.EndComp = static_cast<std::int16_t>(v.RoundEndsFree && IsRound(tool) ? 0 : -1);
    if (v.AutoIndex)
      piece.Tool.IndexAngle = static_cast<float>(core::NormaliseAngle(piece.Params[10] - piece.Tool.ToolAngle));
    if (k == 3) core::CopyAttachedFunction(source, piece);
    plan.Pieces.push_back(piece);
  }
  return plan;
}

namespace {

NibbledSides Inside() {
  NibbledSides v;
  v.Runs = SideRuns::Shortened;
  v.Reach = SideReach::ToolAngle;
  v.EndTag = true;
  return v;
}

NibbledSides InsideAutoIndex() {
  NibbledSides v;
  v.Runs = SideRuns::ShortenedAutoIndex;
  v.AutoIndex = true;
  v.EndTag = true;
  return v;
}

NibbledSides InsideTwoTools() {
  NibbledSides v;
  v.Runs = SideRuns::Shortened;
  v.TwoTools = true;
  v.EndTag = true;
  return v;
}

NibbledSides InsideRound() {
  NibbledSides v;
  v.RoundedDirections = false;
  v.Increment = SideIncrement::FirstPitch;
  return v;
}

NibbledSides InsideTwoToolsRound() {
  NibbledSides v;
  v.TwoTools = true;
  v.Increment = SideIncrement::RoundToolPitch;
  return v;
}

NibbledSides Outside() {
  NibbledSides v;
  v.RoundedDirections = false;
  v.Outside = true;
  v.Increment = SideIncrement::FirstPitch;
  v.StartTag = v.EndTag = true;
  v.RoundEndsFree = true;
  return v;
}

NibbledSides OutsideAutoIndex() {
  NibbledSides v;
  v.RoundedDirections = false;
  v.Outside = true;
  v.AutoIndex = true;
  v.StartTag = v.EndTag = true;
  return v;
}

NibbledSides OutsideTwoTools() {
  NibbledSides v;
  v.Outside = true;
  v.TwoTools = true;
  v.Increment = SideIncrement::RoundToolPitch;
  v.StartTag = v.EndTag = true;
  v.RoundEndsFree = true;
  return v;
}

}  // namespace

void PlaceCentreLine(EntityRecord& line, const PointXY& c, double length, double angle) {
  double x1, y1, x2, y2;
  core::PolarToXY(length / 2, angle + 180, x1, y1);
  core::PolarToXY(length / 2, angle, x2, y2);
  line.Points[1] = {static_cast<float>(c.X + x1), static_cast<float>(c.Y + y1)};
  line.Points[3] = {static_cast<float>(c.X + x2), static_cast<float>(c.Y + y2)};
  line.Params[1] = static_cast<float>(length);
  line.Params[10] = static_cast<float>(core::NormaliseAngle(angle));
  line.EndComp = -1;
}

int OutlineDirectionFlag(std::int16_t compSide) {
  if (compSide != 1 && compSide != -1) return 0;
  return compSide * CutDirectionSign() * QuadrantSign();
}

SplitPlan SplitRectangle(const EntityRecord& source) {
  if (source.Tool.Tooled == 0)
    return SplitRectangleUntooled(source, MachineSettings().ProfilerPresent != 0 ? OutlineDirectionFlag(source.CompSide) : 0);
  if (source.Tool.StationType < 10) return SplitRectangleProfileHead(source, OutlineDirectionFlag(source.CompSide));
  const bool second = source.Pierce.Tooled != 0 && source.Pierce.StationType >= 10;
  const bool autoIndex = core::IsAutoIndexType(source.Tool.StationType) != 0;
  if (source.CompSide > 0) {
    if (second) return SplitNibbledSides(source, OutsideTwoTools());
    if (autoIndex) return SplitNibbledSides(source, OutsideAutoIndex());
    return SplitNibbledSides(source, Outside());
  }
  if (source.IntParams[1] != 0) return SplitRectanglePunchToScrap(source);
  if (second)
    return SplitNibbledSides(source, IsRound(source.Tool) || IsRound(source.Pierce) ? InsideTwoToolsRound()
                                                                                  : InsideTwoTools());
  if (autoIndex) return SplitNibbledSides(source, InsideAutoIndex());
  if (IsRound(source.Tool)) return SplitNibbledSides(source, InsideRound());
  return SplitNibbledSides(source, Inside());
}

// Rad-rect cut-outs into their pieces: the outline of four sides and four
// corner arcs (untooled, or nibbled with a round tool inside or outside),
// the profile head's outline that starts in the middle of a side, and the
// pieces of a rad-square or rad-rect tool: punched to scrap, or four
// nibbled sides whose corners the tool's own corners make.
#include <cmath>

#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"
#include "edit/SplitPieces.h"

namespace {

using core::EntityRecord;
using core::PointXY;

constexpr double kPi = 3.14159265358979;

double SignedAs(double value, double size) { return size < 0 ? -value : value; }

// The size Y that gives the outline the sense of the direction flag.
double DirectedSizeY(double W, double H, int flag) {
  if (flag > 0) return W < 0 ? -std::fabs(H) : std::fabs(H);
  if (flag < 0) return W < 0 ? std::fabs(H) : -std::fabs(H);
  return H;
}

std::int16_t LineSide(std::int16_t compSide, double sweep) {
  if (compSide != 1 && compSide != -1) return 0;
  return static_cast<std::int16_t>(compSide * (sweep > 0 ? 1 : -1) * QuadrantSign());
}

// A point of the shape's frame turned about the centre by A, rounded to 4
// decimals when asked.
PointXY Turned(const PointXY& c, double x, double y, double A, bool rounded) {
  double px = c.X + x, py = c.Y + y;
  core::RotatePoint(c.X, c.Y, px, py, A);
  if (rounded) return RoundedXY(px, py);
  return {static_cast<float>(px), static_cast<float>(py)};
}

EntityRecord LinePiece(const EntityRecord& source, const PointXY& p, const PointXY& q, std::int16_t side) {
  EntityRecord line = NewPiece(source, core::TypeLineProfile);
  SetLineEnds(line, p, q);
  line.CompSide = side;
  return line;
}

EntityRecord CornerPiece(const EntityRecord& source, const PointXY& from, const PointXY& to, const PointXY& c,
                         double R, double start, double sweep) {
  EntityRecord arc = ArcPiece(source, from, to, c, R, start, sweep);
  arc.CompSide = source.CompSide;
  return arc;
}

// Hits along a path at a pitch, first and last at its ends. A path shorter
// than the pitch takes one hit (the hit of the piece after it covers its
// end); -1 when there is no count within 16 bits (a pitch of 0 or below).
int PathHits(double length, double pitch) {
  if (!(pitch > 0) || !std::isfinite(length)) return -1;
  const double q = std::fabs(length) / pitch;
  if (!std::isfinite(q) || q >= 32766) return -1;
  return static_cast<int>(std::trunc(q)) + 1;
}

// ---- The outline of four sides and four corners ----

struct Outline {
  PointXY P[4], Q[4], C[4];
  double start[4] = {};
  double sweep = 90;
};

Outline CornerOutline(const EntityRecord& source, double H) {
  const PointXY c = source.Points[4];
  const double W = source.Params[1], R = source.Params[3], A = source.Params[10];
  const double dX = W < 0 ? -R : R, dY = H < 0 ? -R : R;
  const double sides[4][6] = {
      {-W / 2 + dX, -H / 2, W / 2 - dX, -H / 2, W / 2 - dX, -H / 2 + dY},
      {W / 2, -H / 2 + dY, W / 2, H / 2 - dY, W / 2 - dX, H / 2 - dY},
      {W / 2 - dX, H / 2, -W / 2 + dX, H / 2, -W / 2 + dX, H / 2 - dY},
      {-W / 2, H / 2 - dY, -W / 2, -H / 2 + dY, -W / 2 + dX, -H / 2 + dY},
  };
  Outline o;
  for (int k = 0; k < 4; ++k) {
    o.P[k] = Turned(c, sides[k][0], sides[k][1], A, true);
    o.Q[k] = Turned(c, sides[k][2], sides[k][3], A, true);
    o.C[k] = Turned(c, sides[k][4], sides[k][5], A, true);
  }
  static const double starts[4][4] = {{270, 0, 90, 180}, {90, 0, 270, 180}, {270, 180, 90, 0}, {90, 180, 270, 0}};
  const int row = W > 0 ? (H > 0 ? 0 : 1) : (H > 0 ? 2 : 3);
  o.sweep = row == 1 || row == 2 ? -90 : 90;
  for (int k = 0; k < 4; ++k) o.start[k] = core::AddAngles(starts[row][k], A);
  return o;
}

// Side i and corner i in turn; with `corners` false the sides only.
SplitPlan OutlinePieces(const EntityRecord& source, const Outline& o, bool corners) {
  const std::int16_t side = LineSide(source.CompSide, o.sweep);
  const double R = source.Params[3];
  SplitPlan plan = Replacement();
  for (int k = 0; k < 4; ++k) {
    plan.Pieces.push_back(LinePiece(source, o.P[k], o.Q[k], side));
    if (corners) plan.Pieces.push_back(CornerPiece(source, o.Q[k], o.P[(k + 1) % 4], o.C[k], R, o.start[k], o.sweep));
  }
  return plan;
}

SplitPlan SplitRadRectUntooled(const EntityRecord& source, int flag) {
  const Outline o = CornerOutline(source, DirectedSizeY(source.Params[1], source.Params[2], flag));
  SplitPlan plan = OutlinePieces(source, o, true);
  CarryLeadIn(source, plan.Pieces.front());
  core::CopyLeadBlock(source.LeadOut, plan.Pieces.back().LeadOut);
  core::CopyAttachedFunction(source, plan.Pieces.back());
  return plan;
}

// The outline nibbled with a round tool whose centre runs at `pathRadius`
// about the corners (none when `corners` is false).
SplitPlan SplitRadRectRound(const EntityRecord& source, bool corners, double pathRadius) {
  const Outline o = CornerOutline(source, source.Params[2]);
  const double p = source.Params[4];
  int G = 0;
  double angularPitch = 0;
  if (corners) {
    const double Lc = 2 * kPi * pathRadius / (360 / std::fabs(o.sweep));
    G = PathHits(Lc, p);
    if (G < 0) return KeepWhole(source);
    angularPitch = G > 1 ? Round3(o.sweep / (G - 1)) : 0;
  }
  SplitPlan plan = OutlinePieces(source, o, corners);
  for (EntityRecord& piece : plan.Pieces) {
    piece.EndComp = 0;
    if (piece.Type == core::TypeArcProfile) {
      piece.Params[12] = static_cast<float>(angularPitch);
      piece.IntParams[1] = static_cast<std::int16_t>(G);
      continue;
    }
    const double L = piece.Params[1];
    const int K = PathHits(L, p);
    if (K < 0) return KeepWhole(source);
    piece.Params[2] = static_cast<float>(K > 1 ? L / (K - 1) : 0);
    piece.Params[5] = static_cast<float>(L);
    piece.IntParams[1] = static_cast<std::int16_t>(K);
  }
  core::CopyAttachedFunction(source, plan.Pieces.back());
  return plan;
}

SplitPlan SplitRadRectRoundOutside(const EntityRecord& source) {
  return SplitRadRectRound(source, true, source.Params[3] + core::SecondToolSize(source.Tool) / 2);
}

SplitPlan SplitRadRectRoundInside(const EntityRecord& source) {
  const double R = source.Params[3], D = core::SecondToolSize(source.Tool);
  return SplitRadRectRound(source, R > D / 2 + 0.1, R - D / 2);
}

// ---- The profile head: nine pieces from the middle of the side at W/2 ----

SplitPlan SplitRadRectProfileHead(const EntityRecord& source, int flag) {
  const PointXY c = source.Points[4];
  const double W = source.Params[1], R = source.Params[3], A = source.Params[10];
  const double H = DirectedSizeY(W, source.Params[2], flag);
  const double dX = W < 0 ? -R : R, dY = H < 0 ? -R : R;
  const double lines[5][4] = {
      {W / 2, 0, W / 2, H / 2 - dY},
      {W / 2 - dX, H / 2, -W / 2 + dX, H / 2},
      {-W / 2, H / 2 - dY, -W / 2, -H / 2 + dY},
      {-W / 2 + dX, -H / 2, W / 2 - dX, -H / 2},
      {W / 2, -H / 2 + dY, W / 2, 0},
  };
  const double centres[4][2] = {
      {W / 2 - dX, H / 2 - dY}, {-W / 2 + dX, H / 2 - dY}, {-W / 2 + dX, -H / 2 + dY}, {W / 2 - dX, -H / 2 + dY}};
  static const double starts[4][4] = {{0, 90, 180, 270}, {0, 270, 180, 90}, {180, 90, 0, 270}, {180, 270, 0, 90}};
  const int row = W > 0 ? (H > 0 ? 0 : 1) : (H > 0 ? 2 : 3);
  const double sweep = row == 1 || row == 2 ? -90 : 90;
  const std::int16_t side = LineSide(source.CompSide, sweep);

  PointXY from[5], to[5];
  for (int k = 0; k < 5; ++k) {
    from[k] = Turned(c, lines[k][0], lines[k][1], A, true);
    to[k] = Turned(c, lines[k][2], lines[k][3], A, true);
  }
  SplitPlan plan = Replacement();
  for (int k = 0; k < 5; ++k) {
    plan.Pieces.push_back(LinePiece(source, from[k], to[k], side));
    if (k == 4) break;
    const PointXY centre = Turned(c, centres[k][0], centres[k][1], A, true);
    plan.Pieces.push_back(CornerPiece(source, to[k], from[k + 1], centre, R, core::AddAngles(starts[row][k], A), sweep));
  }
  CarryLeadIn(source, plan.Pieces.front());
  core::CopyLeadBlock(source.LeadOut, plan.Pieces.back().LeadOut);
  core::CopyAttachedFunction(source, plan.Pieces.back());
  return plan;
}

// ---- Rad-square and rad-rect tools ----

// The tool's lengths along the shape's x and y axes; both 0 when it stands
// along neither.
void ToolLengths(const EntityRecord& source, double& tx, double& ty) {
  const core::ToolingBlock& tool = source.Tool;
  const auto held = [](double angle) { return static_cast<float>(Round3(core::NormaliseAngle(angle))); };
  const float T = held(static_cast<double>(tool.ToolAngle) + tool.IndexAngle);
  const double A = source.Params[10];
  tx = ty = 0;
  if (T == held(A) || T == held(A + 180)) {
    tx = tool.Sizes[1];
    ty = core::SecondToolSize(tool);
  } else if (T == held(A + 90) || T == held(A + 270)) {
    tx = core::SecondToolSize(tool);
    ty = tool.Sizes[1];
  }
}

// Hits that tile a straight part q: q rounded up; 0 past 16 bits.
int RoundedUp(double q) {
  if (!std::isfinite(q) || q >= 32767) return 0;
  const double whole = std::trunc(q);
  return static_cast<int>(whole == q ? whole : whole + 1);
}

EntityRecord ScrapPiece(const EntityRecord& source, std::int16_t type) {
  EntityRecord piece = NewPiece(source, type);
  piece.StatusCode = 0;
  piece.MarkFlag = 0;
  core::CopyAttachedFunction(source, piece);
  return piece;
}

EntityRecord CentreLine(const EntityRecord& source, double length, double angle) {
  EntityRecord line = ScrapPiece(source, core::TypeLineProfile);
  PlaceCentreLine(line, source.Points[4], length, angle);
  return line;
}

SplitPlan SplitRadRectPunchToScrap(const EntityRecord& source) {
  const PointXY c = source.Points[4];
  double W = source.Params[1], H = source.Params[2], A = source.Params[10];
  const double t = source.Tool.Sizes[4];
  double tx, ty;
  ToolLengths(source, tx, ty);
  const double txs = SignedAs(tx, W), tys = SignedAs(ty, H);

  SplitPlan plan = Replacement();
  if (tx >= std::fabs(W) && ty >= std::fabs(H)) {
    EntityRecord punch = ScrapPiece(source, core::TypePunch);
    punch.Points[4] = c;
    plan.Pieces.push_back(punch);
  } else if (tx >= std::fabs(W)) {
    if (H < 0) {
      H = -H;
      A = core::NormaliseAngle(A + 180);
    }
    plan.Pieces.push_back(CentreLine(source, H, A + 90));
  } else if (ty >= std::fabs(H)) {
    if (W < 0) {
      W = -W;
      A = core::NormaliseAngle(A + 180);
    }
    plan.Pieces.push_back(CentreLine(source, W, A));
  } else {
    // The straight parts of the tool's sides divide the shape: a tool
    // without them (along neither axis, or no longer than its two corners)
    // leaves the shape as it is.
    if (!(tx - 2 * t > 0) || !(ty - 2 * t > 0)) return KeepWhole(source);
    const int nx = RoundedUp((std::fabs(W) - 2 * t) / (tx - 2 * t));
    const int ny = RoundedUp((std::fabs(H) - 2 * t) / (ty - 2 * t));
    if (nx < 2 || ny < 2) return KeepWhole(source);
    const double pitchX = (W - txs) / (nx - 1), pitchY = (H - tys) / (ny - 1);
    double x1, y1, x2, y2;
    core::PolarToXY(W / 2 - txs / 2, A + 180, x1, y1);
    core::PolarToXY(H / 2 - tys / 2, A - 90, x2, y2);
    EntityRecord grid = ScrapPiece(source, core::TypeGridPattern);
    grid.Points[1] = {static_cast<float>(c.X + x1 + x2), static_cast<float>(c.Y + y1 + y2)};
    grid.Params[1] = static_cast<float>((nx - 1) * pitchX);
    grid.Params[2] = static_cast<float>(pitchX);
    grid.Params[3] = static_cast<float>((ny - 1) * pitchY);
    grid.Params[4] = static_cast<float>(pitchY);
    grid.Params[10] = source.Params[10];
    grid.IntParams[1] = static_cast<std::int16_t>(nx);
    grid.IntParams[2] = static_cast<std::int16_t>(ny);
    plan.Pieces.push_back(grid);
  }
  return plan;
}

// Four sides from the corner (-W/2, -H/2); the sides along x stop short of
// the corners by `dx`, those along y run from corner to corner.
SplitPlan SplitRadRectSides(const EntityRecord& source, double dx, bool autoIndex) {
  const PointXY c = source.Points[4];
  const double W = source.Params[1], H = source.Params[2], A = source.Params[10];
  const double lines[4][4] = {
      {-W / 2 + dx, -H / 2, W / 2 - dx, -H / 2},
      {W / 2, -H / 2, W / 2, H / 2},
      {W / 2 - dx, H / 2, -W / 2 + dx, H / 2},
      {-W / 2, H / 2, -W / 2, -H / 2},
  };
  const bool increasing = (W > 0 && H > 0) || (W <= 0 && H <= 0);
  const std::int16_t side = static_cast<std::int16_t>((increasing ? -1 : 1) * QuadrantSign());
  SplitPlan plan = Replacement();
  for (int k = 0; k < 4; ++k) {
    EntityRecord line = LinePiece(source, Turned(c, lines[k][0], lines[k][1], A, false),
                                  Turned(c, lines[k][2], lines[k][3], A, false), side);
    line.MarkFlag = 0;
    line.EndComp = -1;
    if (autoIndex)
      line.Tool.IndexAngle = static_cast<float>(core::NormaliseAngle(line.Params[10] - line.Tool.ToolAngle));
    if (k == 3) core::CopyAttachedFunction(source, line);
    plan.Pieces.push_back(line);
  }
  return plan;
}

SplitPlan SplitRadRectRadTool(const EntityRecord& source) {
  double tx, ty;
  ToolLengths(source, tx, ty);
  // A tool along neither axis has no length to stop the sides by.
  if (tx == 0 && ty == 0) return KeepWhole(source);
  const double straight = tx - 2 * source.Tool.Sizes[4];
  return SplitRadRectSides(source, SignedAs(straight, source.Params[1]), false);
}

SplitPlan SplitRadRectAutoIndex(const EntityRecord& source) {
  const double straight = core::SecondToolSize(source.Tool) - 2 * source.Tool.Sizes[4];
  return SplitRadRectSides(source, SignedAs(straight, source.Params[1]), true);
}

}  // namespace

SplitPlan SplitRadRect(const EntityRecord& record) {
  EntityRecord source = record;
  if (source.Tool.Tooled == 0)
    return SplitRadRectUntooled(source, MachineSettings().ProfilerPresent != 0 ? OutlineDirectionFlag(source.CompSide) : 0);
  if (source.Tool.StationType < 10) return SplitRadRectProfileHead(source, OutlineDirectionFlag(source.CompSide));
  const char letter = source.Tool.Letter.chars[0];
  if (source.CompSide > 0) {
    if (letter == 'A') return SplitRadRectRoundOutside(source);
  } else {
    if (letter == 'A') return SplitRadRectRoundInside(source);
    if (letter == 'C') return source.IntParams[1] != 0 ? SplitRadRectPunchToScrap(source) : SplitRadRectRadTool(source);
    if (letter == 'E') {
      if (source.IntParams[1] != 0) return SplitRadRectPunchToScrap(source);
      return core::IsAutoIndexType(source.Tool.StationType) != 0 ? SplitRadRectAutoIndex(source)
                                                                  : SplitRadRectRadTool(source);
    }
  }
  // A punch that makes no rad-rect outline: untooled pieces.
  core::ClearToolingBlock(source.Tool);
  return SplitRadRectUntooled(source, 0);
}

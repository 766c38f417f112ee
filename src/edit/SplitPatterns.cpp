// Patterns and punched arcs into their hits: an arc pattern (or a nibbled
// arc) into one punch a hit, a line pattern likewise, a grid into one line
// pattern a row in serpentine order, so the hit order survives.
//
// Each routine reuses one piece record for all its pieces: a piece keeps
// what the recomputation derived for the one before it until it is derived
// again, as the pieces are written in turn.
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "edit/SplitPieces.h"

namespace {

// Adds the piece as it is now, then lets it carry what its recomputation
// derives into the next piece.
void AddReused(SplitPlan& plan, core::EntityRecord& piece) {
  plan.Pieces.push_back(piece);
  core::UpdateEntity(piece);
}

}  // namespace

SplitPlan SplitArcPattern(const core::EntityRecord& source) {
  const int n = source.IntParams[1];
  // No hits: nothing to split into, the pattern stays as it is.
  if (n < 1) return KeepWhole(source);
  const double cx = source.Points[4].X, cy = source.Points[4].Y;
  const double radius = source.Params[5], first = source.Params[13], pitch = source.Params[12];
  const bool turnsWithArc = source.IntParams[2] != 0;
  const double base = source.EndComp != 0 ? source.Params[15] : source.Tool.IndexAngle;

  SplitPlan plan = Replacement();
  plan.Pieces.reserve(static_cast<std::size_t>(n));
  core::EntityRecord piece = NewPiece(source, core::TypePunch);
  for (int i = 0; i < n; ++i) {
    double x, y;
    core::PolarToXY(radius, first + i * pitch, x, y);
    piece.Points[4] = {static_cast<float>(cx + x), static_cast<float>(cy + y)};
    piece.Tool.IndexAngle = static_cast<float>(turnsWithArc ? base + i * pitch : base);
    if (i == n - 1) core::CopyAttachedFunction(source, piece);
    AddReused(plan, piece);
  }
  return plan;
}

SplitPlan SplitLinePattern(const core::EntityRecord& source) {
  const int n = source.IntParams[1];
  if (n < 1) return KeepWhole(source);
  double dx, dy;
  core::PolarToXY(source.Params[2], source.Params[10], dx, dy);

  SplitPlan plan = Replacement();
  plan.Pieces.reserve(static_cast<std::size_t>(n));
  core::EntityRecord piece = NewPiece(source, core::TypePunch);
  double x = source.Points[5].X, y = source.Points[5].Y;
  piece.Points[4] = source.Points[5];
  if (n <= 1) core::CopyAttachedFunction(source, piece);
  AddReused(plan, piece);
  for (int i = 2; i <= n; ++i) {
    // A running sum, not rounded.
    x += dx;
    y += dy;
    piece.Points[4] = {static_cast<float>(x), static_cast<float>(y)};
    if (i == n) core::CopyAttachedFunction(source, piece);
    AddReused(plan, piece);
  }
  return plan;
}

SplitPlan SplitGridPattern(const core::EntityRecord& source) {
  double p = source.Params[2], r = source.Params[4], A = source.Params[10];
  int h = source.IntParams[1], m = source.IntParams[2];
  if (source.IntParams[3] != 0) {
    // Axes swapped: the grid is walked column by column.
    std::swap(p, r);
    std::swap(h, m);
    A = core::NormaliseAngle(A - 90);
    p = -p;
  }
  if (h < 1 || m < 1) return KeepWhole(source);
  double length = (h - 1) * p;
  const double rowStep = core::NormaliseAngle(A + 90);
  double along = A;
  if (length < 0) {
    length = -length;
    p = -p;
    along = core::NormaliseAngle(along + 180);
  }

  SplitPlan plan = Replacement();
  plan.Pieces.reserve(static_cast<std::size_t>(m));
  core::EntityRecord piece = NewPiece(source, core::TypeLinePattern);
  double ex, ey;
  piece.Points[5] = source.Points[5];
  core::PolarToXY(length, along, ex, ey);
  piece.Points[6] = {static_cast<float>(source.Points[5].X + ex), static_cast<float>(source.Points[5].Y + ey)};
  piece.Params[1] = static_cast<float>(length);
  piece.Params[2] = static_cast<float>(p);
  piece.Params[10] = static_cast<float>(along);
  piece.IntParams[1] = static_cast<std::int16_t>(h);
  if (m <= 1) core::CopyAttachedFunction(source, piece);
  AddReused(plan, piece);
  for (int row = 2; row <= m; ++row) {
    // The row starts one row step past the last hit of the row before and
    // runs back along it.
    double sx, sy;
    core::PolarToXY(r, rowStep, sx, sy);
    const double startX = piece.Points[6].X + sx, startY = piece.Points[6].Y + sy;
    along = core::NormaliseAngle(along + 180);
    core::PolarToXY(length, along, ex, ey);
    piece.Points[5] = {static_cast<float>(startX), static_cast<float>(startY)};
    piece.Points[6] = {static_cast<float>(startX + ex), static_cast<float>(startY + ey)};
    piece.Params[10] = static_cast<float>(along);
    if (row == m) core::CopyAttachedFunction(source, piece);
    AddReused(plan, piece);
  }
  return plan;
}

// Segmenting: a line profile into line profiles of equal length, an arc
// profile into arcs of equal sweep, so that the pieces can be tooled,
// reordered or given leads apart. The first piece keeps the start tag, the
// last the end tag and the attached function; an untooled or profile-cut
// profile also shares out its leads, a punch-tooled one its hit count.
#include <cmath>

#include "core/Helpers.h"
#include "edit/SplitPieces.h"

namespace {

SplitPlan SegmentLine(const core::EntityRecord& source, int N, bool punched) {
  const double ex = source.Points[3].X, ey = source.Points[3].Y;
  double sx = source.Points[1].X, sy = source.Points[1].Y;
  const double dx = (ex - sx) / N, dy = (ey - sy) / N;
  const float length = static_cast<float>(Round4(source.Params[1] / N));

  SplitPlan plan = Replacement();
  plan.Pieces.reserve(static_cast<std::size_t>(N));
  for (int i = 1; i <= N; ++i) {
    // Each end is the rounded running sum of the previous end and the step.
    const double px = Round4(sx + dx), py = Round4(sy + dy);
    core::EntityRecord piece = NewPiece(source, core::TypeLineProfile);
    piece.Points[1] = {static_cast<float>(sx), static_cast<float>(sy)};
    piece.Points[2] = RoundedXY((sx + px) / 2, (sy + py) / 2);
    piece.Points[3] = {static_cast<float>(px), static_cast<float>(py)};
    piece.Params[1] = length;
    piece.Params[10] = source.Params[10];
    piece.CompSide = source.CompSide;
    if (punched) piece.EndComp = source.EndComp;
    if (i == 1) {
      piece.Params[3] = source.Params[3];
      if (!punched) CarryLeadIn(source, piece);
    }
    if (i == N) {
      piece.Params[4] = source.Params[4];
      if (!punched) core::CopyLeadBlock(source.LeadOut, piece.LeadOut);
      core::CopyAttachedFunction(source, piece);
    }
    plan.Pieces.push_back(piece);
    sx = px;
    sy = py;
  }
  return plan;
}

SplitPlan SegmentArc(const core::EntityRecord& source, int N, bool punched) {
  const core::PointXY c = source.Points[4];
  const double R = source.Params[1];
  const double step = static_cast<double>(source.Params[11]) / N;
  double a = source.Params[10];
  // A punched arc's piece keeps the tool only where its hits need no
  // compensation of the cut ends: a round tool, or a path on the arc itself
  // that does not turn with it.
  const bool sameHits = source.CompSide == 0 && source.EndComp == 0 && source.IntParams[2] == 0;
  const bool keepsTool = !punched || source.Tool.Letter == "A" || sameHits;

  SplitPlan plan = Replacement();
  plan.Pieces.reserve(static_cast<std::size_t>(N));
  for (int i = 1; i <= N; ++i) {
    core::EntityRecord piece = NewPiece(source, core::TypeArcProfile);
    if (!keepsTool) core::ClearToolingBlock(piece.Tool);
    piece.Points[1] = StepRounded(c, R, a);
    piece.Points[2] = StepRounded(c, R, a + step / 2);
    piece.Points[3] = StepRounded(c, R, a + step);
    piece.Points[4] = c;
    piece.Params[1] = static_cast<float>(R);
    piece.Params[10] = static_cast<float>(a);
    piece.Params[11] = static_cast<float>(step);
    piece.CompSide = source.CompSide;
    if (punched) {
      piece.EndComp = source.EndComp;
      piece.Params[12] = source.Params[12];
      piece.IntParams[1] = static_cast<std::int16_t>((source.IntParams[1] + N - 1) / N);
      piece.IntParams[2] = 0;
      if (sameHits) piece.Params[15] = source.Tool.IndexAngle;
    } else {
      if (i == 1) {
        piece.Params[8] = source.Params[8];
        CarryLeadIn(source, piece);
      }
      if (i == N) {
        piece.Params[9] = source.Params[9];
        core::CopyLeadBlock(source.LeadOut, piece.LeadOut);
      }
    }
    if (i == N) core::CopyAttachedFunction(source, piece);
    plan.Pieces.push_back(piece);
    a = core::NormaliseAngle(a + step);
  }
  return plan;
}

}  // namespace

SplitPlan SegmentPlanOf(const core::EntityRecord& source, std::int16_t pieces) {
  if (source.Type < core::TypeHeader) return SplitPlan{};
  // Fewer than two pieces is no segmenting: the profile stays whole.
  const bool profile = source.Type == core::TypeLineProfile || source.Type == core::TypeArcProfile;
  if (!profile || pieces < 2) return KeepWhole(source);
  const bool punched = core::IsPunchedRecord(source);
  return source.Type == core::TypeLineProfile ? SegmentLine(source, pieces, punched)
                                              : SegmentArc(source, pieces, punched);
}

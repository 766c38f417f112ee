// Fitting a punched rectangle to its tool or tools: a side shorter than the
// tool, or longer by no more than the match tolerance (inside only), becomes
// exactly as long as the tool; the micro tag is limited by the room the hits
// leave; a rectangle too small to leave a slug is punched to scrap; one
// exactly as large as the tool is a single hit. Tests compare the values as
// the record holds them (32-bit floats).

#include <algorithm>
#include <cmath>

#include "core/DerivedGeometry.h"
#include "core/Helpers.h"
#include "core/RectData.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"

namespace core {

namespace {

enum class Side { X = 1, Y = 2 };

float& SizeOf(EntityRecord& r, Side side) { return side == Side::X ? r.Params[1] : r.Params[2]; }

float Tolerance() { return static_cast<float>(ToleranceSettings().MatchTolerance); }

// Inside compensation: within tolerance, or shorter. A rectangle anchored at
// its start corner has its centre moved so that the corner keeps its place.
void FitWithTolerance(EntityRecord& r, Side side, float target) {
  float& s = SizeOf(r, side);
  const float magnitude = std::fabs(s);
  if (!(magnitude < target || magnitude - target <= Tolerance())) return;
  const int sign = SignOf(s);
  if (r.IntParams[2] != 0) {
    const double d = side == Side::X ? r.Params[10] : r.Params[10] + 90.0;
    double dx = 0, dy = 0;
    PolarToXY(sign * (static_cast<double>(target) - magnitude) / 2, d, dx, dy);
    r.Points[4].X = static_cast<float>(r.Points[4].X + dx);
    r.Points[4].Y = static_cast<float>(r.Points[4].Y + dy);
  }
  s = static_cast<float>(sign) * target;
}

// Outside compensation: only a shorter side is raised; the centre stays.
void FitWithoutTolerance(EntityRecord& r, Side side, float target) {
  float& s = SizeOf(r, side);
  if (std::fabs(s) < target) s = static_cast<float>(SignOf(s)) * target;
}

void LimitMicroTag(EntityRecord& r, double a, double b) {
  r.Params[3] = static_cast<float>(std::min({static_cast<double>(r.Params[3]), a, b}));
}

double AbsX(const EntityRecord& r) { return std::fabs(r.Params[1]); }
double AbsY(const EntityRecord& r) { return std::fabs(r.Params[2]); }

void DropSecondTool(EntityRecord& r) {
  ClearToolingBlock(r.Pierce);
  r.Params[5] = 0;
}

}  // namespace

bool FitRectanglePunchToScrap(EntityRecord& r) {
  bool single = false;
  const RectToolSpans spans = RectangleToolSpans(r.Tool, r.Params[10]);
  if (spans.matched) {
    FitWithTolerance(r, Side::X, spans.x);
    FitWithTolerance(r, Side::Y, spans.y);
    single = std::fabs(r.Params[1]) == spans.x && std::fabs(r.Params[2]) == spans.y;
  }
  r.Params[3] = 0;
  r.Params[4] = 0;
  DropSecondTool(r);
  return single;
}

bool FitRectangleInsideOneTool(EntityRecord& r) {
  bool single = false;
  const float s1 = r.Tool.Sizes[1], s2 = core::SecondToolSize(r.Tool);
  if (IsAutoIndexType(r.Tool.StationType)) {
    // The tool turns to suit: its orientation is not consulted.
    const float ax = std::fabs(r.Params[1]), ay = std::fabs(r.Params[2]);
    if ((ax <= s1 && ay <= s2) || (ax - s1 <= Tolerance() && ay - s2 <= Tolerance())) {
      single = true;
      r.Params[3] = 0;
      r.IntParams[1] = -1;
    } else {
      FitWithTolerance(r, Side::X, s1);
      FitWithTolerance(r, Side::Y, s1);
      const double both = static_cast<double>(s1) + s2;
      LimitMicroTag(r, AbsX(r) - both, AbsY(r) - both);
    }
  } else {
    const RectToolSpans spans = RectangleToolSpans(r.Tool, r.Params[10]);
    if (spans.matched) {
      FitWithTolerance(r, Side::X, spans.x);
      FitWithTolerance(r, Side::Y, spans.y);
      // Hits along opposite sides that meet or overlap leave no slug.
      if (!(AbsX(r) > 2.0 * spans.x && AbsY(r) > 2.0 * spans.y)) {
        r.Params[3] = 0;
        r.IntParams[1] = -1;
      }
      LimitMicroTag(r, AbsX(r) - 2.0 * spans.x, AbsY(r) - 2.0 * spans.y);
      single = std::fabs(r.Params[1]) == spans.x && std::fabs(r.Params[2]) == spans.y;
    }
  }
  // A circular tool nibbles and leaves no micro tag; only it has a nibble pitch.
  if (r.Tool.Letter == "A")
    r.Params[3] = 0;
  else
    r.Params[4] = 0;
  DropSecondTool(r);
  return single;
}

void FitRectangleOutsideOneTool(EntityRecord& r) {
  const float s1 = r.Tool.Sizes[1];
  if (IsAutoIndexType(r.Tool.StationType)) {
    FitWithoutTolerance(r, Side::X, s1);
    FitWithoutTolerance(r, Side::Y, s1);
    LimitMicroTag(r, (AbsX(r) - s1) / 2, (AbsY(r) - s1) / 2);
    r.Params[4] = 0;
  } else if (r.Tool.Letter == "A") {
    r.Params[3] = 0;
  } else if (r.Tool.Letter == "B" || r.Tool.Letter == "D") {
    const RectToolSpans spans = RectangleToolSpans(r.Tool, r.Params[10]);
    if (spans.matched) {
      FitWithoutTolerance(r, Side::X, spans.x);
      FitWithoutTolerance(r, Side::Y, spans.y);
      LimitMicroTag(r, (AbsX(r) - spans.x) / 2, (AbsY(r) - spans.y) / 2);
    }
    r.Params[4] = 0;
  }
  // Punch to scrap does not apply outside.
  DropSecondTool(r);
  r.IntParams[1] = 0;
}

void FitRectangleInsideTwoTools(EntityRecord& r) {
  const RectToolSpans first = RectangleToolSpans(r.Tool, r.Params[10]);
  const RectToolSpans second = RectangleToolSpans(r.Pierce, r.Params[10]);
  // The first tool works along size X, the second along size Y.
  if (first.matched) FitWithTolerance(r, Side::X, first.x);
  if (second.matched) FitWithTolerance(r, Side::Y, second.y);
  LimitMicroTag(r, AbsX(r) - (static_cast<double>(first.x) + second.x),
                AbsY(r) - (static_cast<double>(first.y) + second.y));
}

void FitRectangleOutsideTwoTools(EntityRecord& r) {
  if (r.Tool.Letter == "A") {
    r.Params[3] = 0;
    r.IntParams[1] = 0;
  } else if (r.Tool.Letter == "B" || r.Tool.Letter == "D") {
    const RectToolSpans first = RectangleToolSpans(r.Tool, r.Params[10]);
    const RectToolSpans second = RectangleToolSpans(r.Pierce, r.Params[10]);
    if (first.matched) FitWithoutTolerance(r, Side::X, first.x);
    if (second.matched) FitWithoutTolerance(r, Side::Y, second.y);
    LimitMicroTag(r, (AbsX(r) - first.x) / 2, (AbsY(r) - second.y) / 2);
    r.Params[4] = 0;
    r.Params[5] = 0;
    r.IntParams[1] = 0;
  } else {
    r.IntParams[1] = 0;
  }
}

}  // namespace core

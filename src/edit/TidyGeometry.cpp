// Tidy geometry: every untooled line profile lying within another and every
// untooled arc profile equal to another leaves the main drawing, which is
// then compacted.
#include <algorithm>
#include <cmath>

#include "canvas/StepBack.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "edit/DoubleHits.h"
#include "edit/EditCommands.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

using core::EntityRecord;

namespace {

bool Eq(double a, double b, double t) { return std::fabs(a - b) <= t; }
double Norm(double a) { return core::NormaliseAngle(a); }

// A's angle within t of the direction from a point of B to A's start, or of
// its opposite; a point nearer than t to A's start says nothing.
bool InLineWith(double angle, const core::PointXY& from, const core::PointXY& aStart, double t) {
  double length = 0, direction = 0;
  core::XYToPolar(static_cast<double>(aStart.X) - from.X, static_cast<double>(aStart.Y) - from.Y, length, direction);
  if (length <= t) return true;
  return Eq(angle, Norm(direction + 180), t) || Eq(angle, Norm(direction), t);
}

}  // namespace

bool IsSameLineGeometry(const EntityRecord& a, const EntityRecord& b, double t) {
  const auto inside = [t](double a1, double a2, double b1, double b2) {
    return std::fmin(a1, a2) <= std::fmin(b1, b2) + t && std::fmax(a1, a2) >= std::fmax(b1, b2) - t;
  };
  if (!inside(a.Points[1].X, a.Points[3].X, b.Points[1].X, b.Points[3].X)) return false;
  if (!inside(a.Points[1].Y, a.Points[3].Y, b.Points[1].Y, b.Points[3].Y)) return false;
  const double angle = Norm(a.Params[10]);
  if (!Eq(angle, Norm(b.Params[10]), t) && !Eq(angle, Norm(static_cast<double>(b.Params[10]) + 180), t)) return false;
  return InLineWith(angle, b.Points[1], a.Points[1], t) && InLineWith(angle, b.Points[3], a.Points[1], t);
}

bool IsSameArcGeometry(const EntityRecord& a, const EntityRecord& b, double t) {
  // Both arcs taken counter-clockwise.
  const auto start = [](const EntityRecord& r) {
    return r.Params[11] < 0 ? Norm(static_cast<double>(r.Params[10]) + r.Params[11]) : static_cast<double>(r.Params[10]);
  };
  const auto sweep = [](const EntityRecord& r) { return std::fabs(static_cast<double>(r.Params[11])); };
  return Eq(a.Points[4].X, b.Points[4].X, t) && Eq(a.Points[4].Y, b.Points[4].Y, t) &&
         Eq(a.Params[1], b.Params[1], t) && Eq(start(a), start(b), t) && Eq(sweep(a), sweep(b), t);
}

double TidyTolerance() {
  const auto t = static_cast<float>(std::min(Tolerances.ShapeTolerance, Tolerances.ChainTolerance));
  return std::clamp(static_cast<double>(t), 0.01, 0.1);
}

void TidyGeometry() {
  const double t = TidyTolerance();
  UnmarkAll(CanvasWindow::Main, -1);
  HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
  SaveUndoState(-1);
  if (workfiles::LastSaveSucceeded()) {
    const std::vector<EntityRecord> records = MainEntities();
    CompactMainDrawing(records, FindTidyDuplicates(records, t), /*unmarkKept=*/false);
  }
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
}

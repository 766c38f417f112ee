#include "canvas/MouseSnap.h"

#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"

namespace {

// The best distance a snap starts from; a click this far or farther from
// every candidate stays where it is.
constexpr double kNoCandidate = 99999.0;
constexpr double kFarthestSnap = 99990.0;

SnapPass gPass = nullptr;

const StateRegistration kSnapPass("snap pass", kStateLayerCanvas, [] { gPass = nullptr; });

void Offer(double px, double py, double x, double y, double& best, double& bestX, double& bestY) {
  double d = 0.0, angle = 0.0;
  core::XYToPolar(px - x, py - y, d, angle);
  if (d < best) {
    best = d;
    bestX = px;
    bestY = py;
  }
}

}  // namespace

void SetSnapPass(SnapPass pass) { gPass = pass; }

void SnapMouseUp(EditSession& s, double& x, double& y) {
  double best = kNoCandidate, bestX = x, bestY = y;
  // The sheet's corners, edge middles and centre, in this order; the first
  // of equal candidates wins. The tooling window has no sheet: its origin.
  const double sx = Drawing.SheetX, sy = Drawing.SheetY;
  const double sheet[9][2] = {{0, 0},      {sx / 2, 0},      {sx, 0},      {0, sy / 2}, {sx / 2, sy / 2},
                              {sx, sy / 2}, {0, sy},         {sx / 2, sy}, {sx, sy}};
  const int keyPoints = s.Window == CanvasWindow::Tooling ? 1 : 9;
  for (int k = 0; k < keyPoints; ++k) Offer(sheet[k][0], sheet[k][1], x, y, best, bestX, bestY);
  if (gPass != nullptr) gPass(s, x, y, best, bestX, bestY);
  // The chain stands where the next input goes.
  BuildSheetTransformAt(s.PickedEntity > 1 ? s.PickedEntity - 1 : s.RecordCount);
  if (best < kFarthestSnap) {
    x = bestX;
    y = bestY;
  }
  const std::int16_t step = s.CommandStep;
  if (step < 1 || step > 6) return;
  StepPoint& point = s.StepPoints[static_cast<std::size_t>(step)];
  if (point.Set != 0) ShowSnapMarker(s.Window, step, point.X, point.Y, 0);
  s.StepPointsShown = -1;
  point = {static_cast<float>(x), static_cast<float>(y), -1};
  ShowSnapMarker(s.Window, step, x, y, -1);
}

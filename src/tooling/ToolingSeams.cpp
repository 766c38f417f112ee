// Least behaviour of the tool library side until it is built: there is no
// sort, turret or tooling dialog, and tooling turns and mirrors only where
// no tool library is needed.
#include "tooling/ToolingCommands.h"

#include <cmath>

#include "canvas/CommandKeys.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "canvas/Unbuilt.h"
#include "workfiles/EditSession.h"

void ShowSortForm() { ReachUnbuilt("SortForm"); }
// No turret is chosen.
void ShowTurretSelect() { ReachUnbuilt("TurretSelect"); }
void ShowTurretView() { ReachUnbuilt("TurretView"); }
// The picked entity stays as it is and its input ends.
void PopupToolEntity() {
  ReachUnbuilt("PopupToolEntity");
  MainSession.PickedEntity = 0;
  MainSession.EditingExisting = 0;
  MainSession.InputMode = 1;
  EndInput();
}
void BuildToolsInUse() {}

// The parts of the tooling turn that need no tool library: profile-head
// leads follow the turn, round, square, rad-square and cruciform tools keep
// their angles, and an auto-index station turns its index angle. A tool at
// a fixed station keeps its angle until the library can check it.
void RotateEntityTooling(core::EntityRecord& record, double angle) {
  angle = core::NormaliseAngle(angle);
  if (angle == 0 || record.Tool.Tooled == 0) return;
  const auto& letter = record.Tool.Letter;
  if (letter == "P") {
    for (core::LeadBlock* lead : {&record.LeadIn, &record.LeadOut})
      if (std::abs(lead->Kind) == 1) lead->Angle = core::AddAngles(lead->Angle, angle);
    return;
  }
  if (letter == "A" || letter == "B" || letter == "C" || letter == "M") return;
  if (core::IsAutoIndexType(record.Tool.StationType) != 0) {
    record.Tool.IndexAngle = core::AddAngles(record.Tool.IndexAngle, angle);
    return;
  }
  ReachUnbuilt("RotateEntityTooling");
}

// Axis 1 takes the angle from 360 degrees, the other axis from 180, to
// three places.
double MirrorToolAngle(double angle, std::int16_t axis) {
  const double a = core::RoundTo(angle, 3);
  const double m = axis == 1 ? 360.0 - a : 180.0 - a;
  return core::NormaliseAngle(core::RoundTo(m, 3));
}

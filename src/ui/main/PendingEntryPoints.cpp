#include "ui/main/PendingEntryPoints.h"

#include <cmath>

#include "canvas/CommandKeys.h"
#include "canvas/CommandMenus.h"
#include "core/Settings.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "input/Unbuilt.h"
#include "platform/Dialogs.h"
#include "workfiles/SessionState.h"

namespace {

void Pending(const std::string& name) { ReachUnbuilt(name); }

}  // namespace


void ShowSortForm() { Pending("SortForm"); }
// No turret is chosen.
void ShowTurretSelect() { Pending("TurretSelect"); }
void ShowTurretView() { Pending("TurretView"); }
void PopupToolEntity() {
  Pending("PopupToolEntity");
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
  Pending("RotateEntityTooling");
}

double MirrorToolAngle(double angle, std::int16_t axis) {
  const double a = core::RoundTo(angle, 3);
  const double m = axis == 1 ? 360.0 - a : 180.0 - a;
  return core::NormaliseAngle(core::RoundTo(m, 3));
}


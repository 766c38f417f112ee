#pragma once
// The tooling entry points that the main window calls: sorting the tools,
// choosing and viewing the turret, tooling a picked entity, the list of
// tools in use, and turning or mirroring an entity's tooling with the
// drawing.
//
// Until the tool library side is built their stand-ins do the least
// (ToolingSeams.cpp): the dialogs beep and tell the observer
// (canvas/Unbuilt.h), no turret is chosen, the tools-in-use list stays as it
// is, and an entity's tooling turns only where no tool library is needed.

#include <cstdint>

#include "core/EntityRecord.h"

void ShowSortForm();
void ShowTurretSelect();  // sets Drawing.ActiveTurret when one is chosen
void ShowTurretView();
// Tools the picked entity (MainSession.PickedEntity) and ends its input.
void PopupToolEntity();
void BuildToolsInUse();
// Turns the record's tooling with the record by the angle.
void RotateEntityTooling(core::EntityRecord& record, double angle);
// A tool angle mirrored for a sheet flip on the axis (1 or 2).
double MirrorToolAngle(double angle, std::int16_t axis);

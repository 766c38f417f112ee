#pragma once
// Entry points of the subsystems that the main window opens but that are
// built later: their dialogs and whole-drawing operations. Until a
// subsystem lands, each entry point here only beeps (and tells the
// observer); a modeless dialog that cannot open also does what its closing
// would do (the command ends and the menus are enabled again), so the
// window never stays locked. The subsystem then takes its definition over
// and its line here goes.

#include <cstdint>
#include <functional>
#include <string>

#include "core/EntityRecord.h"

// Tool library, sorting, turret, tooling.
void ShowSortForm();
void ShowTurretSelect();
void ShowTurretView();
void PopupToolEntity();
void BuildToolsInUse();
void RotateEntityTooling(core::EntityRecord& record, double angle);
double MirrorToolAngle(double angle, std::int16_t axis);

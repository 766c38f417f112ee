#pragma once
// The tooling entry points that the main window calls: sorting the tools,
// choosing and viewing the turret, tooling a picked entity, the list of
// tools in use, and turning or mirroring an entity's tooling with the
// drawing.

#include "tooling/ToolAngles.h"
#include "tooling/ToolsInUse.h"

// The Sort Tools dialog of the main drawing (modal); the associative tooling
// window's twin is ShowSortDialog(ToolingSession) (tooling/SortForm.h).
void ShowSortForm();
// Load Turret: sets Drawing.ActiveTurret when one is chosen, clears it
// otherwise (modal).
void ShowTurretSelect();
// View Active Turret (modal).
void ShowTurretView();
// Tools the picked entity (MainSession.PickedEntity) and ends its input.
void PopupToolEntity();

// Fills the tool library side's links of the lower layers.
void InstallToolingLinks();

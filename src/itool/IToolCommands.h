#pragma once
// The commands of the associative tooling window on its own drawing
// (ToolingSession): the Tooling menu and buttons, marking and unmarking,
// the commands on the marked entities of its Transform and Modify menus,
// and the pop-up menu on a picked record. Each tests its precondition,
// locks the window's commands, runs on the tooling work file and unlocks
// them again (or hands over to a dialog that does); none touches the main
// drawing but its tools in use.
//
//   RunToolingWindowCommand("ToolingItem", 2);  // Force Tooling (the menus'
//                                               // and buttons' way in)
//   ToolingMarkItem(1);                         // Mark All
//   OpenToolingPopupMenu();                     // the pop-up of a pick
//
// Every command that changes the tooling drawing takes one undo checkpoint
// of it (its "Untool" change files), so that one Undo takes the whole
// command back; marking takes none.

#include <cstdint>

namespace platform {
class Form;
}

// The Tooling menu (`ToolingItem` 0 to 2) and `ToolButton` 0 to 4: 0
// Remove, 1 Apply, 2 Force Tooling, 3 the micro-tag dialog, 4 nothing.
void RunToolingMenuCommand(std::int16_t index);

// Marking. `MarkItem` / `UnmarkItem` 1 All, 2 by Entity, 3 by Tooling, 4 by
// Settings, 5 by Window (the buttons use the same items).
void ToolingMarkItem(int index);
void ToolingUnmarkItem(int index);
void ToolingInvertMark();

// The Transform menu's commands on the marked records by item: 1 Move, 2
// Copy, 3 Grid, 4 Mirror, 5 Rotate, 11 Insert, 13 Segment, 14 Split, 15
// Delete.
void RunToolingEditCommand(std::int16_t item);
// 0 the marked lines and arcs, 1 grids and rectangles in X, 2 in Y.
void ReverseMarkedToolingEntities(std::int16_t mode);
// `TProfileCompItem` / `TShapeCompItem` 1 to 3: side index - 2.
void ToolingProfileCompensation(int index);
void ToolingShapeCompensation(int index);
void ToolingSplitAllShapes();
// The Modify menu's "&Double Hits".
void ToolingDoubleHits();
// "Punch Settings" (1) and "Profile Settings" (2) of the marked records.
void ToolingMarkedSettings(int index);
// "Machine Function" on the marked records and the lead dialog.
void ToolingMachineFunction();
void ToolingLeads();
// The Modify menu's and buttons' corners: 1 Chamfer, 2 Fillet, 3 Loop.
void ToolingCornerCommand(std::int16_t option);

// The window's pop-up menu "PopUpMenu" on its form, never in the menu bar:
// the items of the canvas's pick (canvas/EntityPopup.h sets which a record
// shows) with their commands below. There is no Break: it has no action in
// this window. OpenToolingPopupMenu (itool/ToolingPopup.h) opens it.
void BuildToolingPopupMenu(platform::Form& f);

// The pop-up items on ToolingSession.PickedEntity; each does nothing when
// nothing is picked.
void ToolingPUMark();
void ToolingPUEdit();
void ToolingPUEditCP(int index);
void ToolingPUTool();
void ToolingPUSettings(int index);
void ToolingPUReverse();
void ToolingPUReverseXY(int index);
void ToolingPUCompensation(int index);
void ToolingPUInsert();
void ToolingPUChain();
void ToolingPUSplit(int index);
void ToolingPUDelete();

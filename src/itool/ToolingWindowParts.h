#pragma once
// The steps of the associative tooling window that its set-up, its list of
// stored toolings and its buttons share (src/itool only).

#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "workfiles/SubsystemLinks.h"

// On a punching machine, the single-hit tooling of the shape's library
// folder (1.drw and its list line) when a single tool makes the cut-out.
void IToolSingleHit();
// The single tool of the full library that makes the shape in one hit: the
// record's Tool block gets it (Tooled -1) or stays cleared; its pierce and
// leads are always cleared. Only on a punching machine, for inside or no
// compensation.
void FindSingleHitTool(core::EntityRecord& record);
// The profiling head's tooling of one shape (DefaultProfileTool, the shape
// lead defaults with their straight leads set to the shape's angle), and a
// drawing copied with every profile and shape so tooled; false when a file
// cannot be read or written.
void ApplyShapeProfileTooling(core::EntityRecord& e);
bool CopyWithProfileTooling(const std::string& source, const std::string& target);
// Puts the drawing at the path (the untooled geometry when empty) into the
// window's work file and reads its record count; false on a file error.
bool IToolLoadDrawing(const std::string& drawing);
// Turns the work file by the angle about the origin.
void IToolTurnWorkFile(double angle);
// Fills the list of stored toolings that fit the shape's angle, newest
// first; true when an entry ends chosen and loaded.
bool IToolFillCombo();
std::string IToolComboText();
// Draws the work file on the window's canvas (through the session's link).
void IToolRedraw();
// The redraw itself: the view fitted to the sheet about the origin unless
// zoomed, then every record.
void RedrawToolingDrawing();
// Ok's storing: checks the description, stores the drawing as <n>.drw with
// its picture and list line, all three put in place together, and gives the
// shape its "U" block; false (the window stays open) when the description
// is refused, the list cannot be read or a file could not be written
// ("Disk Error !" said once; the library and the window's drawing are then
// as they were).
bool IToolStoreOnOk();
// The description Ok refuses: empty, "Untooled Geometry" in any case, more
// than 64 characters, or holding a comma or a control character (either
// would break the list line).
bool IToolDescriptionRefused(const std::string& trimmed);
// The first index from 2 on that no <n>.drw of the folder and no list line
// uses.
std::int16_t NextToolingIndex(const std::string& folder, const std::vector<ToolingEntry>& entries);
// The choice of a list entry (its item data the index): loads it turned to
// the shape's angle, unmarked, in place of the work file, whose undo and
// redo steps go. False when a file could not be read or written
// ("Disk Error !" said once): the work file, its undo steps, the chosen
// entry and the list's selection are then as they were.
bool IToolChooseEntry(long index);

// The frame's commands by the menu item or button that starts them (index
// as the item has it).
void IToolMoveItem(int index);
void IToolPunchItem(int index);
void IToolLinePatternItem(int index);
void IToolGridPatternItem(int index);
void IToolArcPatternItem(int index);
void IToolLineProfileItem(int index);
void IToolArcProfileItem(int index);
void IToolShapeItem(int index);
void IToolMachineItem(int index);
void IToolDoubleHitsItem(int index);
void IToolMachFunctionItem(int index);
void IToolRundoItem(int index);
void IToolPathItem(int index);
void IToolCreatePatternItem(int index);
void IToolCornerItem(int index);
void IToolSortToolsItem(int index);
void IToolReorderItem(int index);
void IToolRedrawItem(int index);
void IToolZoomItem(int index);
void IToolMeasureItem(int index);
void IToolViewButton(int index);
void IToolSnapItem(int index);
// Marks in the frame's tables: the row's command goes to
// RunToolingWindowCommand under its item's name (IToolWindowCommand) or
// the name the button row gives (IToolWindowCommandOf).
void IToolWindowCommand(int index);
void IToolWindowCommandOf(int index);
// Delete and Insert: the last entity stepped out of the tooling drawing
// and back in.
void StepBackLastToolingEntity();
void RestoreNextToolingEntity();
// Ends a view command or a window marking of the canvas as Esc or a right
// click does (zoom window, pan, measure, mark or unmark by window); false
// when none runs.
bool EndToolingViewCommand();
// Ends whatever runs in the window so that it can close: a view command, an
// open dialog of the window (as its Cancel), a step redraw (the rest is drawn
// at once), an automatic tooling run (as Pause). True when the window is
// idle afterwards.
bool EndToolingOperation();

#pragma once
// The steps of the associative tooling window that its set-up, its list of
// stored toolings and its buttons share (src/itool only).

#include <cstdint>
#include <string>
#include <vector>

#include "workfiles/SubsystemLinks.h"

// On a punching machine, the single-hit tooling of the shape's library
// folder (1.drw and its list line) when a single tool makes the cut-out.
void IToolSingleHit();
// Puts the drawing at the path (the untooled geometry when empty) into the
// window's work file and reads its record count; false on a file error.
bool IToolLoadDrawing(const std::string& drawing);
// Turns the work file by the angle about the origin.
void IToolTurnWorkFile(double angle);
// Fills the list of stored toolings that fit the shape's angle, newest
// first; true when an entry ends chosen (and loaded).
bool IToolFillCombo();
std::string IToolComboText();
// Draws the work file on the window's canvas (through the session's link).
void IToolRedraw();
// The redraw itself: the view fitted to the sheet about the origin unless
// zoomed, then every record.
void RedrawToolingDrawing();
// Ok's storing: checks the description, stores the work file as <n>.drw
// with its picture and list line and gives the shape its "U" block; false
// (the window stays open) when the description is refused or a file could
// not be written.
bool IToolStoreOnOk();
// The description Ok refuses: empty, "Untooled Geometry" in any case, more
// than 64 characters, or holding a comma or a control character (either
// would break the list line).
bool IToolDescriptionRefused(const std::string& trimmed);
// The first index from 2 on that no <n>.drw of the folder and no list line
// uses.
std::int16_t NextToolingIndex(const std::string& folder, const std::vector<ToolingEntry>& entries);
// The choice of a list entry (its item data the index): loads it turned to
// the shape's angle.
void IToolChooseEntry(long index);

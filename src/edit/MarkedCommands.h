#pragma once
// The commands on the marked entities of the main drawing that the
// Transform menu and its buttons run besides the transformations: insert,
// segment and split, delete, the conversions between bend lines and line
// profiles, and the reversal (ReverseMarkedEntities, edit/EditCommands.h).
// Each refuses an empty marking with a beep and "No Entities Are Currently
// Marked" / "For Transformation !"; each that changes the drawing takes an
// undo checkpoint first (a checkpoint that cannot be written stops it before
// any change) and ends with the restore copy, which rebuilds the snap files.

#include <cstdint>

#include "workfiles/EditSession.h"

// True when the window has marked entities; otherwise a beep and "No
// Entities Are Currently Marked" / "For Transformation !".
bool AnyEntitiesMarked(const EditSession& s);

// The Transform menu's items other than the transformations 1 to 6:
// 11 insert, 13 segment, 14 split, 18 delete, 31 bend lines to line
// profiles, 32 line profiles to bend lines; every other item only runs the
// common ending (the sheet scan, the tools in use and the current point at
// the end of the last record). The drawing counts as changed afterwards,
// whatever was answered.
void RunMarkedEntityCommand(std::int16_t item);

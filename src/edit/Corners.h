#pragma once
// The corner commands of the main drawing: chamfer, fillet and loop between
// two line profiles, picked on the canvas while the "Corner Modification"
// dialog ("CornerForm") is open.
//
//   ShowCornerForm();                 // modeless, canvas command 80 + option
//   PickCornerEntities(s, 1, x, y);   // a click near a corner makes it
//
// Each corner made is one undo checkpoint of the main drawing and one step
// of the dialog's Undo button; the new line or arc stands directly after
// the first line of the corner in the machining order.

#include <array>
#include <cstdint>
#include <string>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

// The two lines of a corner, entries 1 and 2 ([0] is unused): their record
// numbers, copies of their records and which end lies at the corner (1 the
// start, 3 the end). An operation may swap the two entries and raises the
// record number of entry 2 when it inserts a record before it.
struct CornerPicks {
  std::array<std::int32_t, 3> Records{};
  std::array<core::EntityRecord, 3> Entities{};
  std::array<std::int16_t, 3> Ends{};
};

// The operations on a window's drawing (the tooling window's twins are the
// same calls on ToolingSession: no restore copy, no sheet turns); the calls
// without a session are the main window's.
//
// A new line of `length` between the two lines cut back. Nothing happens
// for a length of 0 or one the lines are too short for.
void ChamferCorner(EditSession& s, CornerPicks& picks, float length);
void ChamferCorner(CornerPicks& picks, float length);
// An arc of `radius` tangent to both lines. With nested 0 it takes its own
// checkpoint, restore copy and Undo step; a loop's roundings pass nested
// -1. True when the arc was written.
bool FilletCorner(EditSession& s, CornerPicks& picks, float radius, std::int16_t nested);
bool FilletCorner(CornerPicks& picks, float radius, std::int16_t nested);
// Both lines run on past the corner by `extension` (their stored lengths
// taken anew), a new line joins their ends, and from 1.25 mm on the two new
// corners are rounded with a quarter of the extension. Two lines that both
// start or both end at the corner make no path through it: a beep, and
// nothing changes.
void LoopCorner(EditSession& s, CornerPicks& picks, float extension);
void LoopCorner(CornerPicks& picks, float extension);

// The prompt of the corner command: the option's name, and after a pick
// that made nothing the reason for it.
std::string CornerPrompt();

// The corner settings file of an option (1 "chm", 2 "flt", 3 "lop" after
// the machine-file prefix) and its default value (5, 3, 2).
std::string CornerSettingsFile(std::int16_t option);
double DefaultCornerValue(std::int16_t option);
// The option's remembered value: the file's first item made positive; the
// default when the file is missing, empty, unreadable or holds 0.
double ReadCornerValue(std::int16_t option);
void WriteCornerValue(std::int16_t option, double value);

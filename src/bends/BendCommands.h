#pragma once
// Bend lines in use: counting the active bends of a drawing, deactivating
// bends, and adjusting a drawing for the bend allowances.
//
// An active bend is a bend line (105) whose active flag IntParams(5) is set
// and which adjusts the sheet size in X or Y (IntParams(1), (2)), its own
// position (IntParams(3)) or has attached entities. The adjustment moves the
// entities attached to each bend of the bend list by the bend's shift
// vector (its allowance from the material's table in its adjust direction),
// stretches line profiles and moves that cross a horizontal or vertical bend
// line, cuts line and grid patterns that straddle one (BendPatterns.h),
// grows the sheet by the bends that adjust it and uses the bends up: their
// association files go and the bend lines stay deactivated and moved, or are
// left out.
//
//   AdjustForBendAllowances(0);              // the main window's Adjust for Bends
//   CopyDrawingWithBends(part, scratch, -1); // a part drawing as laid out

#include <cstdint>
#include <string>

#include "core/EntityRecord.h"

// The number of active bends of the job with the path stem; an empty stem
// or "INTERNAL" (blanks and case aside) is the work drawing; a named drawing
// that does not exist has none.
std::int16_t CountActiveBends(const std::string& stem);

// Clears a bend line's three adjust options and its active flag and deletes
// its association file of the work drawing; the caller writes it back.
// False when the association file could not be removed (a full disk).
bool DeactivateBend(core::EntityRecord& bend);
// Deactivates every bend line of the work drawing (one undo checkpoint).
void DeactivateAllBends();

// Adjusts the work drawing for its bends; with dropBendLines the bend lines
// are left out, else they stay, deactivated and moved. One undo step
// holds the drawing as it was, with its association files.
void AdjustForBendAllowances(std::int16_t dropBendLines);

// Copies the drawing <source>.drw to <target>.drw: adjusted for its bends
// when it has an active bend (bend lines left out with dropBendLines), else
// unchanged. No association file of the target is left. When both stems name
// the same file (the same file on disk), a drawing with active bends is
// adjusted in place and one without is left alone. Nothing of the work
// drawing is touched. False when the copy is not in place whole (a missing
// source, a write, rename or removal that failed): what it staged aside is
// removed again and no part of a copy is left under the target's name.
bool CopyDrawingWithBends(const std::string& sourceStem, const std::string& targetStem,
                          std::int16_t dropBendLines);

// The sum of the shift vectors of the active bends of the work drawing that
// a record is attached to (record 0: the sheet's growth, from the bends that
// adjust the sheet size), each rounded to 4 decimals.
void TotalBendShift(std::int32_t recordNumber, float& x, float& y);
// The same for the drawing file <stem>.drw; (0, 0) when it does not exist.
void TotalBendShiftOfFile(const std::string& stem, std::int32_t recordNumber, float& x, float& y);
